// ADManagerImpl: the ad manager's logic. It keeps the ad configuration (networks with their
// placements, and the game's named positions), asks the networks to load items ahead of time,
// follows each item's status, opens a ready item when the game asks for a position, and reports
// how an open ended.
//
// Rules of an open at a position: nothing before the position's start delay has passed since
// the manager started; then a draw against its show rate; then a weighted draw among its
// networks, falling back to the first network with a ready item. A banner that finds no ready
// item waits and opens as soon as an item of its kind changes status; any other kind reports
// failure (result 1). Rewarded videos are counted per calendar day ("VideoDay",
// "VideoDayOpenNum") against the configuration's daily limit.
//
// Every open keeps its own result callback, tied to the item it opened: it is called once, with
// the first result reported for that item, and a success is counted once even when a network
// reports it twice. Callbacks run on the main thread. Native reports may come from any thread;
// the lists are guarded by one lock that is never held while a network or a callback is called.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "kerapo/ADConfig.h"
#include "kerapo/ADSourceItem.h"
#include "kerapo/Worker.h"

namespace kerapo {

class ADManagerImpl : public std::enable_shared_from_this<ADManagerImpl> {
public:
    using ItemPtr = std::shared_ptr<ADSourceItem>;
    // How an open ended: the item (null when none was found) and 0 success, 1 failure.
    using OpenCallback = std::function<void(ItemPtr item, int result)>;
    using AdStatusChangedCallback = std::function<void(ItemPtr item)>;
    using AddGameCoinCallback = std::function<void(int id, int value1, int value2, const std::string& text)>;
    using AdReadyChangedCallback = std::function<void(bool ready)>;
    // Seconds of a monotonic clock (default: the director's virtual clock).
    using Clock = std::function<double()>;

    // The one manager, created on first use.
    static std::shared_ptr<ADManagerImpl> getInstance();
    // Stops the manager's workers and drops it, so the next getInstance starts afresh (tests,
    // and the services' shutdown).
    static void resetForTests();

    ~ADManagerImpl();

    // ---- Start ----
    // Day check, plug-ins, the networks' init, the configuration (saved net copy, else
    // "ConfigAD.xml") and, once per run, the initial loading; listens to the channel
    // configuration for the ad configuration service. Each call runs it all again.
    void init();
    bool isConfigLoaded() const;

    // ---- Asking for ads (main thread) ----
    bool isAdReady(const std::string& positionName);
    void openAd(const std::string& positionName, const std::string& openParam, OpenCallback callback, int width,
                int height, int x, int y);
    void closeAd(const std::string& positionName);
    std::string getAdPositionParam(const std::string& positionName, const std::string& key);
    // -1 without a daily limit; else the rewarded videos left today, never below 0.
    int getVideoLimitOpenNum();

    // ---- Callbacks and settings ----
    void setAdStatusChangedCallback(AdStatusChangedCallback callback);
    void setAddGameCoinCallback(AddGameCoinCallback callback);
    void addAdReadyChangedCallback(const std::string& positionName, AdReadyChangedCallback callback);
    void removeAdReadyChangedCallback(const std::string& positionName);
    void setBannerType(int type);
    int getBannerType() const;
    // The screen's size from the networks' side; 640 by 1136 when unknown.
    void getScreenSize(float& width, float& height);
    void setClock(Clock clock);
    // Replaces the draws of 0 to 99 (rate and network weights; default: the "ads" random source).
    void setDraw(std::function<int()> draw);

    // ---- Native reports (any thread) ----
    void setSourceItemStatus(int id, int status);
    void setSourceItemManualCheckStatus(int id);
    void openResult(int id, int result);
    void addGameCoin(int id, int value1, int value2, const std::string& text);
    void gameAwaken();
    int getClickLimitNum() const;

    // ---- The ad configuration service ----
    // A channel configuration came from the server: when it names "apiGet", the ad
    // configuration is asked for there on a worker.
    void onChannelConfig(const std::map<std::string, std::string>& channelValues);

    // ---- For tests ----
    std::vector<ItemPtr> items() const;
    int videosOpenedToday() const;

    ADManagerImpl(const ADManagerImpl&) = delete;
    ADManagerImpl& operator=(const ADManagerImpl&) = delete;

private:
    ADManagerImpl();

    struct PendingOpen {
        ItemPtr item;
        OpenCallback callback;
    };

    void dayCheck();
    void installPlugins();
    void loadConfiguration();
    void useConfiguration(ADConfig config);
    void loadAdInitial();
    void loadItem(const std::shared_ptr<ADSource>& source, const std::shared_ptr<ADSource::placement>& placement);
    void handleStatusChange(const ItemPtr& item);
    void handleOpenResult(int id, int result);
    void acceptNetConfig(const std::string& body);
    // With mutex_ held.
    std::shared_ptr<ADPosition> findPosition(const std::string& name) const;
    ItemPtr readyItem(const std::string& agent, const std::string& type, const std::string& positionName) const;
    ItemPtr findItem(int id) const;
    bool readyLocked(const std::string& positionName) const;
    double now() const;
    int draw();
    // Runs `task` on the main thread, unless the manager is gone by then.
    void onMainThread(std::function<void(ADManagerImpl&)> task);

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<ADSource>> sources_;
    std::vector<std::shared_ptr<ADPosition>> positions_;
    std::vector<ItemPtr> items_;
    std::vector<ItemPtr> manualCheck_;
    std::vector<ADCache> opened_;
    std::vector<std::string> pendingBanners_;
    std::map<int, PendingOpen> pendingOpens_;  // by item id: the callback waiting for its result
    int videoLimitNum_ = -1;
    int clickLimitNum_ = 0;
    int debug_ = 0;
    int videosToday_ = 0;
    bool configLoaded_ = false;
    double startTime_ = 0;
    int bannerType_ = 0;
    int nextItemId_ = 1;
    bool initialLoadingDone_ = false;
    bool checkThreadStarted_ = false;

    AdStatusChangedCallback statusCallback_;
    AddGameCoinCallback coinCallback_;
    std::map<std::string, AdReadyChangedCallback> readyCallbacks_;
    Clock clock_;
    std::function<int()> draw_;

    Worker checkLoop_;
    Worker netRequest_;
};

}  // namespace kerapo
