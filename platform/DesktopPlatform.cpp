/*
 * Stands in for the phone on a desktop: one object answers the core, ad and analytics calls with
 * the engine, the user's browser and files in a data folder. The agreement and activity pages both
 * go through openPage, which checks the address before the opener gets it. For an ad, loadAd sets
 * a timer that reports status 3, openAd puts an overlay on the running scene, and closing that
 * overlay reports status 9. The ad calls and the overlay callbacks share overlays_ on the main
 * thread, while analytics calls meet in appendEvent, where a mutex guards the file.
 */
#include "platform/DesktopPlatform.h"

#include <json/json.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "platform/ScriptedPlatform.h"

// POSIX leaves this declaration to the program. Passing it to posix_spawnp gives xdg-open the
// session's variables, such as DISPLAY.
extern char** environ;

namespace platform {

namespace {

constexpr const char* kTag = "platform";
// Higher than kOverlayZ, so a toast stays readable over an ad.
constexpr int kToastZ = 10000;
constexpr int kOverlayZ = 9000;

std::string dataFolder(const std::string& folder) {
    std::string path = folder.empty() ? engine::FileUtils::getInstance()->getWritablePath() : folder;
    // File names are appended directly to the result, so "saves" must become "saves/". An empty
    // path stays empty instead of turning into the root folder.
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// A missing or non-numeric id gives 0, so all such items count as the same item.
int itemId(const StringMap& item) {
    auto found = item.find("id");
    return found == item.end() ? 0 : std::atoi(found->second.c_str());
}

std::string valueOf(const StringMap& item, const std::string& key) {
    auto found = item.find(key);
    return found == item.end() ? std::string() : found->second;
}

// Hands `url` to xdg-open as its one argument and lets it run; a waiter reaps it.
bool spawnBrowser(const std::string& url) {
    std::string program = "xdg-open";
    std::string argument = url;
    // argv wants writable char pointers, hence the local strings, which outlive the spawn call.
    char* argv[] = {program.data(), argument.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // The error number is the return value; errno is not used. Success means only that the program
    // was started, not that a page appeared.
    const int failed = posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        engine::logWarn(kTag, "cannot start xdg-open to show a page (error %d)", failed);
        return false;
    }
    // An exited child stays a zombie until it is waited for. The detached thread does that without
    // blocking the game, and takes pid by value because this function returns first.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace

// Members initialise in the order the class declares them: folder_ has to stay declared ahead of
// settings_ and eventsPath_, which are built from it.
DesktopPlatform::DesktopPlatform(const std::string& folder)
    : folder_(dataFolder(folder)),
      settings_(folder_),
      eventsPath_(folder_ + "analytics.jsonl"),
      opener_(spawnBrowser),
      timers_(new Timers()) {
    timers_->release();  // the RefPtr holds the one reference
}

DesktopPlatform::~DesktopPlatform() {
    // Cancels loads still waiting on their delay, so they report no status once the platform is
    // gone.
    engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(timers_.get());
    for (auto& [id, overlay] : overlays_) {
        // The scene can keep an overlay alive longer than this object, and onClosed captures
        // `this`; without the reset, a later close would touch a destroyed map.
        overlay->onResult = nullptr;
        overlay->onClosed = nullptr;
    }
}

void DesktopPlatform::setOpener(Opener opener) { opener_ = std::move(opener); }

// The pointer is borrowed from overlays_: closing the ad drops that reference, so don't keep it
// across a close.
AdOverlay* DesktopPlatform::overlayFor(int id) const {
    auto found = overlays_.find(id);
    return found == overlays_.end() ? nullptr : found->second.get();
}

bool DesktopPlatform::isOpenableAddress(const std::string& url) {
    if (!(url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0 || url.rfind("file://", 0) == 0)) {
        return false;
    }
    // With a signed char, UTF-8 bytes from 0x80 up would be negative and fail the test below;
    // unsigned lets them through.
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) return false;
    }
    return true;
}

bool DesktopPlatform::openPage(const std::string& url) {
    if (!isOpenableAddress(url)) {
        engine::logWarn(kTag, "not opening a page at an address that is not http, https or file");
        return false;
    }
    // An empty opener gives false rather than a thrown bad_function_call.
    return opener_ && opener_(url);
}

// ---- CoreManagerNative ----------------------------------------------------------------------

void DesktopPlatform::makeText(const std::string& text) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // Without a running scene the text is dropped, not queued.
    if (!scene) return;
    auto* toast = engine::Node::create();
    auto* label = engine::Label::createWithSystemFont(text, "arial", 26, engine::Size(520, 0),
                                                      engine::TextHAlignment::CENTER);
    const engine::Size size = label->getContentSize();
    auto* back = engine::DrawNode::create();
    // The box is centred on the toast's origin with margins of 20 and 14: a 300 by 32 label gives
    // corners (-170, -30) and (170, 30). It is added before the label so that it lies behind the
    // text.
    back->drawSolidRect({-size.width / 2 - 20, -size.height / 2 - 14}, {size.width / 2 + 20, size.height / 2 + 14},
                        {0, 0, 0, 0.75f});
    toast->addChild(back);
    toast->addChild(label);
    toast->setPosition(AdOverlay::kWidth / 2, 220);
    scene->addChild(toast, kToastZ);
    // The timer belongs to the toast itself, so the platform keeps no list of toasts to clean up.
    toast->scheduleOnce([toast](float) { toast->removeFromParent(); }, 2.0f, "toast_end");
}

bool DesktopPlatform::openUserAgreement() {
    std::string url = settings_.text("agreementUrl");
    if (url.empty()) {
        const std::string page = engine::FileUtils::getInstance()->fullPathForFilename("pages/agreement.html");
        if (!page.empty() && page[0] == '/') url = "file://" + page;
    }
    return openPage(url);
}

bool DesktopPlatform::openActivity(const std::string& url) { return openPage(url); }

std::string DesktopPlatform::getSystemProperty(const std::string& name) {
    if (name == "ro.product.model") return settings_.text("model");
    if (name == "ro.build.version.sdk") return settings_.text("sdk");
    return {};
}

// ---- ADManagerNative ------------------------------------------------------------------------

void DesktopPlatform::setProperty(const std::string& key, const std::string& value) { properties_[key] = value; }

void DesktopPlatform::loadAd(const StringMap& item) {
    const int id = itemId(item);
    const float delay = static_cast<float>(settings_.number("adLoadSeconds", 1.0));
    // Called from the main thread or a network worker: the timer is set on the main thread.
    engine::Director* director = engine::Director::getInstance();
    // The lambda captures the timer handle and plain values instead of `this`, so it can run after
    // the platform is gone. The id in the key keeps loads of different items apart on the shared
    // target.
    director->runOnMainThread([director, timers = timers_, id, delay] {
        director->getScheduler()->schedule([id](float) { ADManagerNative::nativeSetSourceItemStatus(id, 3); },
                                           timers.get(), 0, 0, delay, false, "load_" + std::to_string(id));
    });
}

void DesktopPlatform::openAd(const StringMap& item) {
    const int id = itemId(item);
    const std::string type = valueOf(item, "type");
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene || overlays_.count(id)) {
        // Result 1 is the refusal, sent at once; an overlay already showing under this id is left
        // untouched.
        ADManagerNative::nativeOpenResult(id, 1);
        return;
    }
    // Any type other than "banner" or "video", including a missing one, is shown as an
    // interstitial.
    const AdOverlay::Kind kind = type == "banner"  ? AdOverlay::Kind::Banner
                                 : type == "video" ? AdOverlay::Kind::Video
                                                   : AdOverlay::Kind::Interstitial;
    // A missing value gives 5 seconds, "30" gives 30, and "0" or text that isn't a number gives 0
    // from atoi, raised to 1.
    const int seconds = std::max(1, std::atoi(valueOf(item, "seconds").empty() ? "5" : valueOf(item, "seconds").c_str()));
    AdOverlay* overlay = AdOverlay::create(kind, id, seconds);
    if (kind != AdOverlay::Kind::Banner) {
        overlay->onResult = [](int shown, int result) { ADManagerNative::nativeOpenResult(shown, result); };
    }
    overlay->onClosed = [this](int shown) {
        // The entry goes before status 9 is reported, so a listener that opens the same item again
        // at once isn't refused as a duplicate.
        overlays_.erase(shown);
        ADManagerNative::nativeSetSourceItemStatus(shown, 9);
    };
    // Registered before status 7 goes out, so a listener calling closeAd or overlayFor already
    // finds it.
    overlays_[id] = overlay;
    scene->addChild(overlay, kOverlayZ);
    ADManagerNative::nativeSetSourceItemStatus(id, 7);
    if (kind == AdOverlay::Kind::Banner) {
        ADManagerNative::nativeOpenResult(id, 0);  // a banner on show has done its work
    }
}

void DesktopPlatform::closeAd(const StringMap& item) {
    const int id = itemId(item);
    auto found = overlays_.find(id);
    if (found == overlays_.end()) return;
    // onClosed erases the map's reference; this one keeps the node alive until dismiss has
    // returned.
    engine::RefPtr<AdOverlay> overlay = found->second;
    // A close asked for by the game must not count as an outcome of the ad, so no open result is
    // sent; onClosed stays set.
    overlay->onResult = nullptr;
    overlay->dismiss();
}

void DesktopPlatform::checkAd(const StringMap&) {}

StringMap DesktopPlatform::getScreenSize() {
    const engine::Size size = engine::Director::getInstance()->getWinSize();
    // An empty map means the size isn't known yet, so the caller gets no zero sizes.
    if (size.width <= 0 || size.height <= 0) return {};
    return {{"width", std::to_string(size.width)}, {"height", std::to_string(size.height)}};
}

void DesktopPlatform::copyAndInstall(const std::string& fileName, const std::string& bytes) {
    engine::logInfo(kTag, "plug-in %s (%zu bytes): the desktop installs no plug-ins", fileName.c_str(), bytes.size());
}

// ---- DataTJManagerNative --------------------------------------------------------------------

void DesktopPlatform::appendEvent(const std::string& call, std::initializer_list<Json::Value> args) {
    Json::Value line(Json::objectValue);
    line["t"] = static_cast<Json::Int64>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                             std::chrono::system_clock::now().time_since_epoch())
                                             .count());
    line["call"] = call;
    Json::Value list(Json::arrayValue);
    for (const Json::Value& arg : args) list.append(arg);
    line["args"] = list;
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    writer["emitUTF8"] = false;
    const std::string text = Json::writeString(writer, line) + "\n";
    // Taken only after the text is built, so threads wait for one another just during the write,
    // and lines can't interleave.
    std::lock_guard<std::mutex> lock(eventsMutex_);
    std::ofstream out(eventsPath_, std::ios::app | std::ios::binary);
    out << text;
    if (!out) engine::logWarn(kTag, "cannot append to %s", eventsPath_.c_str());
}

void DesktopPlatform::startLevel(const std::string& id) { appendEvent("startLevel", {id}); }
void DesktopPlatform::finishLevel(const std::string& id, const std::string& reason) {
    appendEvent("finishLevel", {id, reason});
}
void DesktopPlatform::failLevel(const std::string& id, const std::string& reason) {
    appendEvent("failLevel", {id, reason});
}
void DesktopPlatform::event(const std::string& id, const std::optional<std::string>& value) {
    // A missing value is written as null, as in ["tap_map",null], which keeps it distinct from an
    // empty text.
    appendEvent("event", {id, value ? Json::Value(*value) : Json::Value(Json::nullValue)});
}
void DesktopPlatform::event(const std::string& id, const Attributes& attributes) {
    appendEvent("event", {id, toJson(attributes)});
}
void DesktopPlatform::eventValue(const std::string& id, const Attributes& attributes, int number) {
    // Logged under the call name "event" too; the third argument is what tells it from the
    // map-only form.
    appendEvent("event", {id, toJson(attributes), number});
}
void DesktopPlatform::use(const std::string& item, int count, double price) { appendEvent("use", {item, count, price}); }
void DesktopPlatform::buy(const std::string& item, int count, double price) { appendEvent("buy", {item, count, price}); }
void DesktopPlatform::bonus(double amount, int source) { appendEvent("bonus", {amount, source}); }
void DesktopPlatform::bonus(const std::string& item, int count, double price, int source) {
    appendEvent("bonus", {item, count, price, source});
}
void DesktopPlatform::profileSignIn(const std::string& id, const std::string& provider) {
    appendEvent("profileSignIn", {id, provider});
}
void DesktopPlatform::profileSignOff() { appendEvent("profileSignOff", {}); }

}  // namespace platform
