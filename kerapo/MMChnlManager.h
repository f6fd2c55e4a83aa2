// MMChnlManager: the channel configuration of the run. At start it takes the local one (the
// packaged file or the saved server copy) and announces it, then, unless the packaged file is
// in debug mode or no channel service is set, asks the server on a worker. An accepted reply
// is saved in the preference "MMChnl" (the next start's local configuration) and announced.
// Listeners run on the main thread, in the order added, each time a configuration is
// announced; one added late hears the current ones at once.
//
// Example (the level map's activity button):
//   MMChnlManager::getInstance()->addMMChnlChangedListener([this](const kerapo::MMChnl& c) {
//       showActivityButton(!c.getFields().activity.empty());
//   });
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "kerapo/MMChnlLocal.h"
#include "kerapo/MMChnlNet.h"
#include "kerapo/Worker.h"

namespace kerapo {

class MMChnlManager {
public:
    using Listener = std::function<void(const MMChnl& config)>;

    // The one manager, created on first use.
    static MMChnlManager* getInstance();
    // Stops the worker and drops the manager (tests, and the services' shutdown).
    static void resetForTests();

    ~MMChnlManager();

    // The first call starts the local and then the net configuration; later calls do nothing.
    void init();
    // The net configuration once accepted, else the local one (started first if needed).
    std::shared_ptr<MMChnl> getMMChnl();
    // Adds a listener; tells it at once (on the main thread) of the accepted local and net
    // configurations, in that order.
    void addMMChnlChangedListener(Listener listener);
    // 1 when the packaged file is in debug mode (no server request), else 0.
    int getDebugMode() const;
    // How many times a configuration was announced.
    int getChangeCount() const;
    // The wait between two requests when the server does not answer 200 (120 s; tests shorten it).
    void setRetryInterval(std::chrono::milliseconds interval);

    MMChnlManager(const MMChnlManager&) = delete;
    MMChnlManager& operator=(const MMChnlManager&) = delete;

private:
    MMChnlManager() = default;
    void initLocal();
    void initNet();
    void announce(const std::shared_ptr<MMChnl>& config);

    mutable std::mutex mutex_;
    std::shared_ptr<MMChnlLocal> local_;
    std::shared_ptr<MMChnlNet> net_;
    int debug_ = 0;
    std::vector<Listener> listeners_;
    int changes_ = 0;
    bool localAnnounced_ = false;
    bool netAnnounced_ = false;
    bool started_ = false;
    std::chrono::milliseconds retryInterval_{std::chrono::seconds(120)};
    // Main-thread tasks of the worker hold it weakly: they do nothing once the manager is gone.
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
    Worker worker_;  // last: it ends before anything it uses
};

}  // namespace kerapo
