/*
 * Loads ad items from the configured networks, hands a ready one to a position that opens, and
 * counts rewarded videos against a daily limit. init registers the native entries and then loads a
 * configuration, which starts the first loading. Networks report status and results by item id,
 * and the work that follows a report is moved to the main thread. mutex_ guards the shared lists
 * and settings and is not recursive, so platform calls and callbacks are made after it is released
 * and may call back into the manager.
 */
#include "kerapo/ADManagerImpl.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Random.h"
#include "engine/XmlNesting.h"
#include "kerapo/FileUtils.h"
#include "kerapo/Log.h"
#include "kerapo/MMChnlManager.h"
#include "kerapo/Preferences.h"
#include "kerapo/ServiceAddresses.h"
#include "kerapo/SysConfig.h"
#include "kerapo/Thread.h"
#include "kerapo/base64.h"
#include "kerapo/http.h"
#include "kerapo/lexical.h"
#include "kerapo/utils.h"
#include "platform/Platform.h"
#include "zp/FileUtils.h"

namespace kerapo {

namespace {

constexpr const char* kTag = "ADLog";
constexpr const char* kPluginArchive = "res/plugins.zpk";
constexpr int kHttpTimeout = 120;

std::mutex g_instanceMutex;
std::shared_ptr<ADManagerImpl> g_instance;

// The size test comes first because std::equal reads as many characters of b as a has. The casts
// are needed since std::tolower is undefined for negative char values other than EOF.
bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The lines of the plug-in list: cut at CR or LF, empty lines skipped, at most 128 characters of
// a line counted, and a last line without its line end left out.
std::vector<std::string> pluginNames(const std::string& list) {
    std::vector<std::string> names;
    std::string line;
    for (char c : list) {
        // CR LF ends a line at the CR; the LF then finds an empty line and adds nothing. So
        // "a\r\nb\nc" gives a and b, and c is dropped for want of a line end.
        if (c == '\r' || c == '\n') {
            if (!line.empty()) names.push_back(line.substr(0, 128));
            line.clear();
        } else {
            line += c;
        }
    }
    return names;
}

// The text of <ConfigKerapo><SupportAdPositions> in "ConfigKerapo.xml"; empty when absent.
std::string supportAdPositions() {
    const std::string text = FileUtils::getInstance()->getFileData("ConfigKerapo.xml");
    if (text.empty()) return {};
    try {
        if (!engine::isXmlNestingWithin(text)) throw std::runtime_error("nested deeper than any configuration");
        boost::property_tree::ptree tree;
        std::istringstream in(text);
        boost::property_tree::read_xml(in, tree);
        // A missing path gives the default empty text instead of throwing, so a file without this
        // element is not logged as one that does not parse.
        return tree.get<std::string>("ConfigKerapo.SupportAdPositions", "");
    } catch (const std::exception& e) {
        log2(kTag, "ConfigKerapo.xml does not parse: %s", e.what());
    }
    return {};
}

}  // namespace

// Creation is locked, so two threads asking at once get the same manager. The returned pointer
// keeps the manager alive during the caller's use even if resetForTests drops the global one.
std::shared_ptr<ADManagerImpl> ADManagerImpl::getInstance() {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (!g_instance) {
        g_instance.reset(new ADManagerImpl());
    }
    return g_instance;
}

// Takes the instance out under the lock but ends it outside, so the destructor never runs with
// g_instanceMutex held. The native entries are cleared before the workers stop, and the next
// getInstance builds a fresh manager.
void ADManagerImpl::resetForTests() {
    std::shared_ptr<ADManagerImpl> ending;
    {
        std::lock_guard<std::mutex> lock(g_instanceMutex);
        ending = std::move(g_instance);
    }
    platform::ADManagerNative::setNatives({});
    if (ending) {
        ending->checkLoop_.stop();
        ending->netRequest_.stop();
    }
}

ADManagerImpl::ADManagerImpl() {
    clock_ = [] { return engine::Director::getInstance()->getTotalTime(); };
}

ADManagerImpl::~ADManagerImpl() {
    checkLoop_.stop();
    netRequest_.stop();
}

// Copies the clock under the lock and calls it afterwards, so a clock set from outside may use the
// manager. An empty clock reads as 0. Callers must not hold mutex_.
double ADManagerImpl::now() const {
    Clock clock;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        clock = clock_;
    }
    return clock ? clock() : 0.0;
}

// Gives a number from 0 to 99 for the percentage rules in openAd, unless a custom draw is set.
// Like now, it locks mutex_ itself and calls the custom function after release.
int ADManagerImpl::draw() {
    std::function<int()> custom;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        custom = draw_;
    }
    return custom ? custom() : engine::Random::source("ads").uniform(0, 99);
}

void ADManagerImpl::setDraw(std::function<int()> draw) {
    std::lock_guard<std::mutex> lock(mutex_);
    draw_ = std::move(draw);
}

void ADManagerImpl::setClock(Clock clock) {
    std::lock_guard<std::mutex> lock(mutex_);
    clock_ = std::move(clock);
}

// The queued task holds the manager weakly: it does not prolong the manager's life and does
// nothing once the manager is gone. While the task runs, the locked pointer keeps the manager
// alive.
void ADManagerImpl::onMainThread(std::function<void(ADManagerImpl&)> task) {
    std::weak_ptr<ADManagerImpl> weak = weak_from_this();
    Thread::runOnAppMainThread([weak, task = std::move(task)] {
        if (auto self = weak.lock()) task(*self);
    });
}

// ---- Start ----------------------------------------------------------------------------------

void ADManagerImpl::init() {
    // now locks mutex_ itself, so the time is read before the lock below; calling it inside would
    // lock the same mutex twice.
    const double start = now();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        startTime_ = start;
    }
    dayCheck();
    installPlugins();

    // The networks report through these entries; they reach this manager while it lives.
    std::weak_ptr<ADManagerImpl> weak = weak_from_this();
    platform::ADManagerNative::Natives natives;
    natives.setSourceItemStatus = [weak](int id, int status) {
        if (auto self = weak.lock()) self->setSourceItemStatus(id, status);
    };
    natives.setSourceItemManualCheckStatus = [weak](int id) {
        if (auto self = weak.lock()) self->setSourceItemManualCheckStatus(id);
    };
    natives.openResult = [weak](int id, int result) {
        if (auto self = weak.lock()) self->openResult(id, result);
    };
    natives.addGameCoin = [weak](int id, int value1, int value2, const std::string& text) {
        if (auto self = weak.lock()) self->addGameCoin(id, value1, value2, text);
    };
    natives.gameAwaken = [weak] {
        if (auto self = weak.lock()) self->gameAwaken();
    };
    // Answers directly on the calling thread, because the network needs the value back at once; 0
    // stands in when the manager is gone.
    natives.getClickLimitNum = [weak] {
        auto self = weak.lock();
        return self ? self->getClickLimitNum() : 0;
    };
    // The entries are in place before the platform's ad manager starts and before loading begins,
    // so a report made during either one already reaches this manager.
    platform::ADManagerNative::setNatives(std::move(natives));
    platform::current()->adManager().init();

    loadConfiguration();
    // Every start listens again (a second start hears each configuration twice; the request
    // it makes runs once at a time).
    MMChnlManager::getInstance()->addMMChnlChangedListener([weak](const MMChnl& config) {
        auto self = weak.lock();
        if (self && config.isNet()) self->onChannelConfig(config.getValues());
    });
}

// Compares for inequality, not for a later date, so a device clock set back also starts a new
// count. The count in memory is then replaced by the stored one, so whoever raises videosToday_
// must store it too or the next call undoes the change. Locks mutex_, so callers must not hold it.
void ADManagerImpl::dayCheck() {
    Preferences* prefs = Preferences::getInstance();
    const int today = lexical::toInt(utils::getDate());
    if (today != prefs->getValue("VideoDay", 0)) {
        prefs->setValue("VideoDay", today);
        prefs->setValue("VideoDayOpenNum", 0);
        prefs->flush();
    }
    const int opened = prefs->getValue("VideoDayOpenNum", 0);
    std::lock_guard<std::mutex> lock(mutex_);
    videosToday_ = opened;
}

void ADManagerImpl::installPlugins() {
    // Most builds ship no plug-ins; only an archive that is there is mounted.
    if (!engine::FileUtils::getInstance()->isFileExist(kPluginArchive) ||
        !zp::FileUtils::getInstance()->addZpkFile(kPluginArchive)) {
        return;
    }
    // The list and the files it names are read only after the archive is mounted, since they may
    // come from it.
    const std::vector<std::string> names = pluginNames(FileUtils::getInstance()->getFileData("plugins/list.txt"));
    log2(kTag, "===>loadPlugins:fileName.size=%d", static_cast<int>(names.size()));
    for (const std::string& name : names) {
        const std::string bytes = FileUtils::getInstance()->getFileData("plugins/" + name);
        platform::current()->adManager().copyAndInstall(name, bytes);
    }
}

// Prefers the saved network copy and falls back to the shipped file when the saved text is empty
// or does not parse. With neither usable, configLoaded_ stays false and acceptNetConfig can still
// supply a configuration later. A repeated init keeps the configuration already in use.
void ADManagerImpl::loadConfiguration() {
    if (!isConfigLoaded()) {
        const std::string saved = Preferences::getInstance()->getValue("ConfigAD", std::string());
        std::optional<ADConfig> config;
        if (!saved.empty() && (config = ADConfig::parse(saved))) {
            log2(kTag, "ADConfig Use Local Saved");
        } else if ((config = ADConfig::parse(FileUtils::getInstance()->getFileData("ConfigAD.xml")))) {
            log2(kTag, "ADConfig Use Local Default");
        }
        if (config) useConfiguration(std::move(*config));
    }
    if (isConfigLoaded()) {
        loadAdInitial();
    }
}

// Swaps all values under one lock, so a reader never sees new positions beside old limits. Loaded
// items hold their source and placement by shared pointer and do not depend on these lists.
void ADManagerImpl::useConfiguration(ADConfig config) {
    std::lock_guard<std::mutex> lock(mutex_);
    sources_ = std::move(config.sources);
    positions_ = std::move(config.positions);
    videoLimitNum_ = config.videoLimitNum;
    clickLimitNum_ = config.clickLimitNum;
    debug_ = config.debug;
    configLoaded_ = true;
}

bool ADManagerImpl::isConfigLoaded() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return configLoaded_;
}

// Runs its work once per manager: the flag is tested and set under the same lock. The lists are
// copied out, because loadItem locks mutex_ again and the platform must be called without it.
void ADManagerImpl::loadAdInitial() {
    std::vector<std::shared_ptr<ADSource>> sources;
    std::vector<std::string> types;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (initialLoadingDone_) return;
        initialLoadingDone_ = true;
        sources = sources_;
        // Collects the distinct types in the order positions first name them. A placement whose
        // type no position uses is therefore not loaded here.
        for (const auto& position : positions_) {
            if (std::find(types.begin(), types.end(), position->type) == types.end()) types.push_back(position->type);
        }
        log2(kTag, "loadAdInitial SourceListSize = %d, PositionListSize = %d", static_cast<int>(sources_.size()),
             static_cast<int>(positions_.size()));
    }
    auto phone = platform::current();
    for (const auto& source : sources) {
        log2(kTag, "loadAdInitial loadAdSource Agent = %s", source->agent.c_str());
        platform::StringMap map{{"agent", source->agent}, {"appid", source->appid}, {"appkey", source->appkey}};
        if (equalsIgnoringCase(source->agent, "Tolv")) {
            // The channel's own "api" value wins; the configured service address is the fallback.
            // When both are empty the map goes out without an ApiUrl key.
            std::string api = MMChnlManager::getInstance()->getMMChnl()->getValueForKey("api").value_or("");
            if (api.empty()) {
                const std::string own = ServiceAddresses::get(ServiceAddresses::AdNetwork);
                if (!own.empty()) api = own + "/a/adb.jsp";
            }
            if (!api.empty()) map["ApiUrl"] = api;
        }
        phone->adManager().loadAdSource(map);
    }
    for (const std::string& type : types) {
        std::vector<std::shared_ptr<ADSource>> serving;
        for (const auto& source : sources) {
            for (const auto& placement : source->placements) {
                if (placement->type == type) {
                    // One matching placement is enough; without the break a source with two
                    // placements of this type would be listed twice and change the counts chosen
                    // below.
                    serving.push_back(source);
                    break;
                }
            }
        }
        auto loadSource = [&](const std::shared_ptr<ADSource>& source) {
            for (const auto& placement : source->placements) {
                if (placement->type == type) loadItem(source, placement);
            }
        };
        if (serving.size() == 1) {
            // A single source is loaded several times to keep spare items. The number is per
            // placement: a lone banner source with two banner placements gets 2 x 2 = 4 items.
            const int times = type == "plaque" ? 3 : type == "banner" ? 2 : 1;
            for (int i = 0; i < times; ++i) loadSource(serving[0]);
        } else if (serving.size() == 2 && type == "plaque") {
            // Two plaque sources share the same stock of three: with one placement each, the first
            // gets two items and the second one.
            loadSource(serving[0]);
            loadSource(serving[0]);
            loadSource(serving[1]);
        } else {
            for (const auto& source : serving) loadSource(source);
        }
    }
}

void ADManagerImpl::loadItem(const std::shared_ptr<ADSource>& source,
                             const std::shared_ptr<ADSource::placement>& placement) {
    auto item = std::make_shared<ADSourceItem>();
    platform::StringMap map;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        item->id = nextItemId_++;
        item->source = source;
        item->placement = placement;
        item->status = ADSourceItem::Loading;
        // The item joins items_ under its new id before the network is asked, so a report that
        // arrives during loadAd can be found by that id.
        items_.push_back(item);
        map = item->toMap();
    }
    log2(kTag, "loadAd Agent = %s, Type = %s", source->agent.c_str(), placement->type.c_str());
    bool stillLoading;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The lock was released for the log line, so the status is read again; an item that has
        // already moved on from Loading is not requested.
        stillLoading = item->status == ADSourceItem::Loading;
    }
    if (stillLoading) {
        platform::current()->adManager().loadAd(map);
    }
}

// ---- Asking for ads -------------------------------------------------------------------------

std::shared_ptr<ADPosition> ADManagerImpl::findPosition(const std::string& name) const {
    // The caller must hold mutex_. When two positions share a name, the first in the configuration
    // wins.
    for (const auto& position : positions_) {
        if (position->name == name) return position;
    }
    return nullptr;
}

ADManagerImpl::ItemPtr ADManagerImpl::readyItem(const std::string& agent, const std::string& type,
                                               const std::string& positionName) const {
    // The caller must hold mutex_. Items are searched in the order they were loaded, so the oldest
    // fitting one goes first. The used test keeps an item from being handed out twice, even if its
    // network reports Ready for it again after opening.
    for (const auto& item : items_) {
        if (!item->used && item->status == ADSourceItem::Ready && item->source->agent == agent &&
            item->placement->type == type && item->placement->admits(positionName)) {
            return item;
        }
    }
    return nullptr;
}

ADManagerImpl::ItemPtr ADManagerImpl::findItem(int id) const {
    for (const auto& item : items_) {
        if (item->id == id) return item;
    }
    return nullptr;
}

// The caller must hold mutex_. The start delay and the rate draw are not considered, so a position
// that is ready here may still decline to open.
bool ADManagerImpl::readyLocked(const std::string& positionName) const {
    const auto position = findPosition(positionName);
    if (!position) return false;
    for (const std::string& agent : position->agents) {
        if (readyItem(agent, position->type, positionName)) return true;
    }
    return false;
}

bool ADManagerImpl::isAdReady(const std::string& positionName) {
    std::lock_guard<std::mutex> lock(mutex_);
    return readyLocked(positionName);
}

void ADManagerImpl::openAd(const std::string& positionName, const std::string& openParam, OpenCallback callback,
                           int width, int height, int x, int y) {
    // The shared pointer keeps the position valid after the lock is released, for the checks and
    // for the record in opened_.
    std::shared_ptr<ADPosition> position;
    double startTime;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        position = findPosition(positionName);
        startTime = startTime_;
    }
    if (!position) {
        return;
    }
    // With delaytime 30 and a start at 5, a clock reading of 20 gives 15 and is refused; a reading
    // of 35 gives 30 and passes.
    if (now() - startTime < position->delaytime) {
        log2(kTag, "time not allow, delaytime = %d", position->delaytime);
        return;
    }
    // Rate 30 lets draws 0 to 29 through, rate 100 lets all of 0 to 99 through, and rate 0 none.
    if (draw() >= position->rate) {
        return;
    }
    // Clears what the position still shows and its place among the waiting banners, so that the
    // new ad does not join an old one. Must run before the lock below, as closeAd takes mutex_
    // itself.
    closeAd(positionName);

    // A second draw, separate from the rate draw, chooses the network by running sum. With
    // percents 30 and 70, a draw of 29 picks the first (30 > 29) and a draw of 30 picks the second
    // (100 > 30).
    const int drawn = draw();
    ItemPtr item;
    platform::StringMap map;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        int sum = 0;
        for (size_t i = 0; i < position->percents.size(); ++i) {
            sum += position->percents[i];
            if (sum > drawn) {
                // There may be more percents than agents; a share without an agent picks nothing
                // and leaves the choice to the fallback below.
                if (i < position->agents.size()) {
                    item = readyItem(position->agents[i], position->type, positionName);
                    log2(kTag, "open by percent, percent = %d, agent = %s, type = %s, positonname = %s", drawn + 1,
                         position->agents[i].c_str(), position->type.c_str(), positionName.c_str());
                }
                break;
            }
        }
        // Reached when the chosen network has nothing ready, or when the percents add up to no
        // more than the draw. Any agent of the position will do then, in configuration order.
        if (!item) {
            log2(kTag, "open by percent fail, not ready");
            for (const std::string& agent : position->agents) {
                if ((item = readyItem(agent, position->type, positionName))) {
                    log2(kTag, "open use a ready item, agent = %s, type = %s, positonname = %s", agent.c_str(),
                         position->type.c_str(), positionName.c_str());
                    break;
                }
            }
        }
        if (item) {
            log2(kTag, "openAd Agent = %s, Type = %s", item->source->agent.c_str(), item->placement->type.c_str());
            // Marked under the same lock as the search, so two opens at once cannot take the same
            // item.
            item->used = true;
            item->status = ADSourceItem::Opening;
            opened_.push_back({item, position});
            // The pending entry keeps the item itself, because closeAd may remove it from items_
            // before the result arrives; the callback can still be answered with it.
            if (callback) pendingOpens_[item->id] = {item, std::move(callback)};
            map = item->toMap();
        } else if (position->type == "banner") {
            // A banner waits for a later item instead of failing: handleStatusChange opens it when
            // an item of its type reports. The search keeps a position from waiting twice.
            if (std::find(pendingBanners_.begin(), pendingBanners_.end(), positionName) == pendingBanners_.end()) {
                pendingBanners_.push_back(positionName);
            }
            return;
        }
    }
    if (!item) {
        log2(kTag, "OpenAd Fail, Not Find Ready Ad");
        if (callback) {
            // Posted rather than called here, so the callback runs on the main thread whichever
            // thread called openAd.
            Thread::runOnAppMainThread([callback] { callback(nullptr, 1); });
        }
        return;
    }
    map["openParam"] = openParam;
    map["width"] = std::to_string(width);
    map["height"] = std::to_string(height);
    map["x"] = std::to_string(x);
    map["y"] = std::to_string(y);
    platform::current()->adManager().openAd(map);
    // Orders a replacement from the same placement straight away, so the stock does not shrink
    // with each ad opened. The new item gets its own id.
    loadItem(item->source, item->placement);
}

// Updates the lists under the lock and collects the requests, then calls the platform with the
// lock released, since a network may report back during closeAd.
void ADManagerImpl::closeAd(const std::string& positionName) {
    std::vector<platform::StringMap> closing;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pendingBanners_.erase(std::remove(pendingBanners_.begin(), pendingBanners_.end(), positionName),
                              pendingBanners_.end());
        for (auto record = opened_.begin(); record != opened_.end();) {
            if (record->position->name != positionName) {
                ++record;
                continue;
            }
            // A copy, not a reference: erasing the record below would destroy the pointer it
            // refers to while it is still in use.
            const ItemPtr item = record->item;
            if (item->status == ADSourceItem::Opening || item->status == ADSourceItem::Opened) {
                // After this the item is in neither items_ nor opened_, so later status reports
                // for its id are ignored. A result callback still waiting in pendingOpens_ is
                // kept.
                item->status = ADSourceItem::Closing;
                closing.push_back(item->toMap());
                items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
                record = opened_.erase(record);
            } else if (item->status == ADSourceItem::Closed) {
                items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
                record = opened_.erase(record);  // closed by the network already: nothing to ask
            } else {
                ++record;
            }
        }
    }
    for (const auto& map : closing) {
        platform::current()->adManager().closeAd(map);
    }
}

std::string ADManagerImpl::getAdPositionParam(const std::string& positionName, const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto position = findPosition(positionName);
    if (!position) return {};
    auto found = position->values.find(key);
    return found == position->values.end() ? std::string() : found->second;
}

// Locks twice because dayCheck takes mutex_ in between. With a limit of 5 and 3 opened it gives 2;
// with 6 opened the difference of -1 is raised to 0, so it cannot be mistaken for the -1 that
// means no limit.
int ADManagerImpl::getVideoLimitOpenNum() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (videoLimitNum_ == -1) return -1;
    }
    dayCheck();  // a run that passes midnight starts the new day's count
    std::lock_guard<std::mutex> lock(mutex_);
    return std::max(0, videoLimitNum_ - videosToday_);
}

// ---- Callbacks and settings -----------------------------------------------------------------

void ADManagerImpl::setAdStatusChangedCallback(AdStatusChangedCallback callback) {
    std::lock_guard<std::mutex> lock(mutex_);
    statusCallback_ = std::move(callback);
}

void ADManagerImpl::setAddGameCoinCallback(AddGameCoinCallback callback) {
    std::lock_guard<std::mutex> lock(mutex_);
    coinCallback_ = std::move(callback);
}

// Holds one callback per position: a second call for the same name replaces the first. The name
// need not be known yet, since it is looked up when a status changes.
void ADManagerImpl::addAdReadyChangedCallback(const std::string& positionName, AdReadyChangedCallback callback) {
    std::lock_guard<std::mutex> lock(mutex_);
    readyCallbacks_[positionName] = std::move(callback);
}

void ADManagerImpl::removeAdReadyChangedCallback(const std::string& positionName) {
    std::lock_guard<std::mutex> lock(mutex_);
    readyCallbacks_.erase(positionName);
}

// The value is kept for getBannerType and also sent to the platform, outside the lock.
void ADManagerImpl::setBannerType(int type) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        bannerType_ = type;
    }
    platform::current()->adManager().setProperty("BannerType", std::to_string(type));
}

int ADManagerImpl::getBannerType() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return bannerType_;
}

void ADManagerImpl::getScreenSize(float& width, float& height) {
    const platform::StringMap size = platform::current()->adManager().getScreenSize();
    auto w = size.find("width");
    auto h = size.find("height");
    // Both sizes must be present; with only one, the fixed pair is used for both, so a reported
    // width is never mixed with a default height.
    if (w == size.end() || h == size.end()) {
        width = 640;
        height = 1136;
        return;
    }
    width = lexical::toFloat(w->second);
    height = lexical::toFloat(h->second);
}

// ---- Native reports -------------------------------------------------------------------------

void ADManagerImpl::setSourceItemStatus(int id, int status) {
    ItemPtr item;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        item = findItem(id);
        if (!item) return;
        // Set at once on the reporting thread, so isAdReady sees it before the main thread gets to
        // the callbacks. An unknown id, such as that of an item already closed, was dropped above.
        item->status = status;
    }
    // The task carries the item, not its id, so the change is still handled if closeAd removes the
    // item in the meantime.
    onMainThread([item](ADManagerImpl& self) { self.handleStatusChange(item); });
}

void ADManagerImpl::handleStatusChange(const ItemPtr& item) {
    // Callbacks are copied under the lock and run after it, so they may open ads or remove
    // themselves without a deadlock or a broken iteration.
    std::vector<std::pair<AdReadyChangedCallback, bool>> readyCalls;
    std::string pendingToOpen;
    AdStatusChangedCallback statusCallback;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const std::string& type = item->placement->type;
        // Positions of the item's type hear their present readiness on each report, even when it
        // has not changed; listeners must accept the same value twice.
        for (const auto& [name, callback] : readyCallbacks_) {
            const auto position = findPosition(name);
            if (position && position->type == type && callback) {
                readyCalls.emplace_back(callback, readyLocked(name));
            }
        }
        // Takes at most one waiting banner per report, and the break is needed because the erase
        // invalidates the iterator. The status need not be Ready: openAd searches again and can
        // put the name back in the queue.
        for (auto pending = pendingBanners_.begin(); pending != pendingBanners_.end(); ++pending) {
            const auto position = findPosition(*pending);
            if (position && position->type == type) {
                pendingToOpen = *pending;
                pendingBanners_.erase(pending);
                break;
            }
        }
        statusCallback = statusCallback_;
    }
    for (auto& [callback, ready] : readyCalls) callback(ready);
    if (!pendingToOpen.empty()) {
        log2(kTag, "new Ready, Open PrePositon");
        openAd(pendingToOpen, "", nullptr, 0, 0, 0, 0);
        // A report that opens a waiting banner ends here, so the status callback does not run for
        // it.
        return;
    }
    if (statusCallback) statusCallback(item);
}

void ADManagerImpl::setSourceItemManualCheckStatus(int id) {
    bool startLoop = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const ItemPtr item = findItem(id);
        if (!item) return;
        if (std::find(manualCheck_.begin(), manualCheck_.end(), item) == manualCheck_.end()) {
            manualCheck_.push_back(item);
        }
        // Tested and set under one lock, so two reports at once cannot both start the loop. Later
        // items only join manualCheck_, which the running loop reads on its next round.
        startLoop = !checkThreadStarted_;
        checkThreadStarted_ = true;
    }
    if (!startLoop) return;
    // The loop holds the manager weakly: once the manager is gone it has nothing to check.
    std::weak_ptr<ADManagerImpl> weak = weak_from_this();
    checkLoop_.start([weak](Worker& self) {
        while (self.sleepFor(std::chrono::seconds(3))) {
            // The strong pointer lives for one round only and is released before the next sleep,
            // so the loop does not hold the manager for the whole wait.
            auto manager = weak.lock();
            if (!manager) return;
            std::vector<platform::StringMap> checking;
            {
                std::lock_guard<std::mutex> lock(manager->mutex_);
                auto& list = manager->manualCheck_;
                for (auto item = list.begin(); item != list.end();) {
                    // Items with a status from 1 to 5 are asked about again; any other status
                    // takes the item off the list, and a new manual-check report is needed to put
                    // it back.
                    if ((*item)->status >= 1 && (*item)->status <= 5) {
                        checking.push_back((*item)->toMap());
                        ++item;
                    } else {
                        item = list.erase(item);
                    }
                }
            }
            // Works from the copied maps without the lock, because a check may lead to a status
            // report that needs mutex_.
            for (const auto& map : checking) platform::current()->adManager().checkAd(map);
        }
    });
}

void ADManagerImpl::openResult(int id, int result) {
    onMainThread([id, result](ADManagerImpl& self) { self.handleOpenResult(id, result); });
}

void ADManagerImpl::handleOpenResult(int id, int result) {
    OpenCallback callback;
    ItemPtr item;
    bool countVideo = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // An open with a callback is found here and its entry erased, so the callback runs once.
        // Opens without a callback, and repeated reports, go to items_ instead.
        auto pending = pendingOpens_.find(id);
        if (pending != pendingOpens_.end()) {
            item = pending->second.item;
            callback = std::move(pending->second.callback);
            pendingOpens_.erase(pending);
        } else {
            item = findItem(id);
        }
        if (!item) {
            return;  // an id we never had, or a result reported again after the first
        }
        // resultReported makes a video count once however often success is reported. A failure
        // does not set it, so a later success for the same item still counts.
        if (result == 0 && !item->resultReported) {
            item->resultReported = true;
            countVideo = item->placement->type == "video";
        } else if (result == 0) {
            log2(kTag, "open result 0 reported again for item %d; counted once", id);
        }
    }
    if (countVideo) {
        // Runs before the increment so a video finished after midnight counts for the new day: a
        // stored 4 becomes 0 and then 1. It also locks mutex_, which is why it stands outside the
        // lock.
        dayCheck();
        Preferences* prefs = Preferences::getInstance();
        int opened;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            opened = ++videosToday_;
        }
        // Stored at once because dayCheck reloads videosToday_ from this preference; an unsaved
        // increment would be lost at the next check.
        prefs->setValue("VideoDayOpenNum", opened);
        prefs->flush();
    }
    if (callback) callback(item, result);
}

void ADManagerImpl::addGameCoin(int id, int value1, int value2, const std::string& text) {
    onMainThread([id, value1, value2, text](ADManagerImpl& self) {
        // Read when the task runs, not when the report arrives, so a callback set in between is
        // the one called.
        AddGameCoinCallback callback;
        {
            std::lock_guard<std::mutex> lock(self.mutex_);
            callback = self.coinCallback_;
        }
        if (callback) callback(id, value1, value2, text);
    });
}

void ADManagerImpl::gameAwaken() {
    onMainThread([](ADManagerImpl& self) {
        // openAd closes the position too, but only after its delay and rate checks. Closing here
        // first removes the old ad even when the new one is declined.
        self.closeAd("game_awaken");
        self.openAd("game_awaken", "", nullptr, 0, 0, 0, 0);
    });
}

int ADManagerImpl::getClickLimitNum() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return clickLimitNum_;
}

// ---- The ad configuration service -----------------------------------------------------------

void ADManagerImpl::onChannelConfig(const std::map<std::string, std::string>& channelValues) {
    // Without an address from the channel there is nowhere to ask, and the configuration in use
    // stays as it is.
    auto apiGet = channelValues.find("apiGet");
    if (apiGet == channelValues.end() || apiGet->second.empty()) {
        return;
    }
    SysConfig* config = SysConfig::getInstance();
    std::string query = "appid=" + config->getAppid() + "&pid=" + config->getPrjid() + "&lsn=" + config->getLsn() +
                        "&imei=" + config->getImei() + "&imsi=" + config->getImsi() + "&child=" + config->getMmid() +
                        "&mmappid=" + config->getMmAppid();
    const std::string agents = platform::current()->adManager().getSupportAgents();
    if (!agents.empty()) query += "&adagents=" + agents;
    const std::string adNames = supportAdPositions();
    if (!adNames.empty()) query += "&adnames=" + adNames;
    // The query carries device and subscriber identifiers, so the log gets only what redactQuery
    // returns.
    log2(kTag, "ad configuration request %s", redactQuery(query).c_str());

    const std::string url = apiGet->second;
    const std::string body = base64_encode(query);
    std::weak_ptr<ADManagerImpl> weak = weak_from_this();
    // The post runs on the worker, so the caller does not wait for the network. url and body are
    // captured by value because these locals are gone by then. A request made while another runs
    // is logged and dropped, not queued.
    if (!netRequest_.start([weak, url, body](Worker& self) {
            http::options options;
            options.timeout = kHttpTimeout;
            options.followRedirects = true;
            options.cacheResolved = false;
            const http::response reply = http::post(url, body, options);
            // stopping is tested after the post, so a reply that comes in while the manager is
            // ending is discarded instead of being passed on.
            if (self.stopping() || reply.status != 200) {
                if (reply.status != 200) log2(kTag, "ad configuration request: status %d, dropped", reply.status);
                return;
            }
            Thread::runOnAppMainThread([weak, text = reply.body] {
                if (auto manager = weak.lock()) manager->acceptNetConfig(text);
            });
        })) {
        log2(kTag, "ad configuration request already running");
    }
}

void ADManagerImpl::acceptNetConfig(const std::string& body) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (debug_ == 1) return;
    }
    // Parsed before anything is stored, so a bad reply cannot overwrite a usable saved copy.
    std::optional<ADConfig> config = ADConfig::parse(body);
    if (!config) {
        // Only a reply that is a configuration replaces the saved one.
        log2(kTag, "ADConfig Net reply is not a configuration; the saved one stays");
        return;
    }
    Preferences* prefs = Preferences::getInstance();
    // The text is saved as received, and loadConfiguration parses it again at a later start.
    prefs->setValue("ConfigAD", body);
    prefs->flush();
    log2(kTag, "ADConfig Save Net %s", body.c_str());
    // A configuration already in use is not replaced during the run; the new one then waits for a
    // later start. Only a manager that found none takes it now and does its first loading.
    if (!isConfigLoaded()) {
        log2(kTag, "ADConfig Use Net");
        useConfiguration(std::move(*config));
        loadAdInitial();
    }
}

// ---- For tests ------------------------------------------------------------------------------

std::vector<ADManagerImpl::ItemPtr> ADManagerImpl::items() const {
    // The list is a copy but the items are shared, so their status can still change after the
    // call.
    std::lock_guard<std::mutex> lock(mutex_);
    return items_;
}

int ADManagerImpl::videosOpenedToday() const {
    // Gives the count in memory without a dayCheck, so it does not notice a new day by itself.
    std::lock_guard<std::mutex> lock(mutex_);
    return videosToday_;
}

}  // namespace kerapo
