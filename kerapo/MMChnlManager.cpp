/*
 * Runs the start-up sequence of the channel configuration and passes the results to listeners.
 * init loads the local configuration and announces it, then starts a worker that asks the server;
 * an accepted reply comes back to the main thread to be saved and announced. One mutex guards the
 * manager's state and is released before files are read, requests made or listeners called, since
 * those can take long or call back into the manager.
 */
#include "kerapo/MMChnlManager.h"

#include "kerapo/Log.h"
#include "kerapo/Preferences.h"
#include "kerapo/Thread.h"
#include "platform/MmChnlManager.h"

namespace kerapo {

namespace {
constexpr const char* kTag = "MMChannelLog";
std::mutex g_instanceMutex;
std::unique_ptr<MMChnlManager> g_instance;
}  // namespace

MMChnlManager* MMChnlManager::getInstance() {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (!g_instance) {
        g_instance.reset(new MMChnlManager());
        // The phone side asks for values of the configuration in force.
        platform::MmChnlManager::setValueHandler([](const std::string& name) -> std::optional<std::string> {
            // Held while answering, so the manager can't be dropped halfway. The mutex is not
            // recursive: nothing reached from here may call getInstance.
            std::lock_guard<std::mutex> instanceLock(g_instanceMutex);
            if (!g_instance) return std::nullopt;
            return g_instance->getMMChnl()->getValueForKey(name);
        });
    }
    return g_instance.get();
}

void MMChnlManager::resetForTests() {
    std::unique_ptr<MMChnlManager> ending;
    {
        std::lock_guard<std::mutex> lock(g_instanceMutex);
        // Moved out under the lock but torn down outside it, so a value request arriving meanwhile
        // finds no instance and answers none instead of waiting for the worker to end.
        ending = std::move(g_instance);
    }
    platform::MmChnlManager::setValueHandler(nullptr);
    // The worker ends (its request cancelled) before the manager goes.
    if (ending) ending->worker_.stop();
}

MMChnlManager::~MMChnlManager() { worker_.stop(); }

void MMChnlManager::init() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (started_) return;
        started_ = true;
    }
    // Local comes first because it sets debug_, which decides whether initNet asks the server.
    initLocal();
    initNet();
}

void MMChnlManager::initLocal() {
    std::shared_ptr<MMChnlLocal> local;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!local_) local_ = std::make_shared<MMChnlLocal>();
        local = local_;
    }
    if (!local->isInited() && local->genMMChnl()) {
        const int debug = local->getValueForKey("Debug").value_or("0") == "1" ? 1 : 0;
        std::lock_guard<std::mutex> lock(mutex_);
        debug_ = debug;
    } else if (local->getValueForKey("Debug").value_or("0") == "1") {
        // Reached when getMMChnl had loaded the local configuration before init, so genMMChnl was
        // not called again above.
        std::lock_guard<std::mutex> lock(mutex_);
        debug_ = 1;
    }
    announce(local);  // even when nothing was accepted
}

void MMChnlManager::initNet() {
    std::shared_ptr<MMChnlNet> net;
    std::chrono::milliseconds retry;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (debug_ == 1) {
            log2(kTag, "debug mode: the packaged channel configuration is used as it is");
            return;
        }
        if (!net_) net_ = std::make_shared<MMChnlNet>();
        net = net_;
        retry = retryInterval_;
    }
    // Built before the worker starts, since the worker reads the address without a lock.
    net->buildAddress();
    if (net->isInited() || net->getAddress().empty()) {
        return;
    }
    std::weak_ptr<char> alive = alive_;
    worker_.start([this, alive, net, retry](Worker& self) {
        if (!net->genMMChnl(&self, retry) || self.stopping()) {
            return;
        }
        // On the main thread, where the manager is dropped too: it is alive or the task does nothing.
        Thread::postToAppMainThread([this, alive, net] {
            if (alive.expired()) return;
            log2(kTag, "initNet  %s", net->getMMChnl().c_str());
            // The raw text is saved, not the parsed values, so the next start can put it through
            // initParam again.
            Preferences::getInstance()->setValue("MMChnl", net->getMMChnl());
            Preferences::getInstance()->flush();
            announce(net);
        });
    });
}

std::shared_ptr<MMChnl> MMChnlManager::getMMChnl() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (net_ && net_->isInited()) return net_;
        if (local_) return local_;
    }
    // Loaded without the lock, so two threads may both get here; the first to store its copy wins
    // and both return that one. It is not announced until init does so.
    std::shared_ptr<MMChnlLocal> local = std::make_shared<MMChnlLocal>();
    local->genMMChnl();
    std::lock_guard<std::mutex> lock(mutex_);
    if (!local_) local_ = local;
    return local_;
}

void MMChnlManager::addMMChnlChangedListener(Listener listener) {
    std::shared_ptr<MMChnl> local, net;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Adding the listener and reading the flags under one lock pairs with announce, which sets
        // a flag and copies the list under the same lock: a configuration reaches the listener by
        // one way or the other, not both.
        listeners_.push_back(listener);
        // Only what was announced already: a configuration on its way is announced to this
        // listener with the others.
        if (local_ && local_->isInited() && localAnnounced_) local = local_;
        if (net_ && net_->isInited() && netAnnounced_) net = net_;
    }
    for (const auto& config : {local, net}) {
        if (config) Thread::runOnAppMainThread([listener, config] { listener(*config); });
    }
}

void MMChnlManager::announce(const std::shared_ptr<MMChnl>& config) {
    std::vector<Listener> listeners;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Counts announcements, heard or not: a start with an accepted server reply gives 2, one
        // in debug mode 1.
        ++changes_;
        (config->isNet() ? netAnnounced_ : localAnnounced_) = true;
        listeners = listeners_;
    }
    for (const auto& listener : listeners) {
        Thread::runOnAppMainThread([listener, config] { listener(*config); });
    }
}

int MMChnlManager::getDebugMode() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return debug_;
}

int MMChnlManager::getChangeCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return changes_;
}

// initNet reads the interval once, so a change counts only when made before init.
void MMChnlManager::setRetryInterval(std::chrono::milliseconds interval) {
    std::lock_guard<std::mutex> lock(mutex_);
    retryInterval_ = interval;
}

}  // namespace kerapo
