#include "common/SoundPreload.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "common/FileList.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "kerapo/FileUtils.h"
#include "zp/FileUtils.h"

namespace {

constexpr const char* kTag = "sound";

// Counts the workers. A worker may still be reading when the program ends; the counter is made
// after every singleton a worker uses, so it is destroyed before them, and its destructor lets a
// worker finish (briefly) before those go away.
struct Workers {
    std::mutex mutex;
    std::condition_variable done;
    int running = 0;
    ~Workers() {
        std::unique_lock<std::mutex> lock(mutex);
        done.wait_for(lock, std::chrono::seconds(2), [this] { return running == 0; });
    }
};

Workers& workers() {
    SoundPreload::lists();
    engine::AudioEngine::getInstance();
    engine::FileUtils::getInstance();
    kerapo::FileUtils::getInstance();
    zp::FileUtils::getInstance();
    engine::Director::getInstance();
    engine::logDebug(kTag, "sound preload workers ready");
    static Workers instance;
    return instance;
}

}  // namespace

const std::vector<std::string>& SoundPreload::lists() {
    static const std::vector<std::string> kLists{"sounds/SFX/list.txt", "sounds/list.txt", "sounds/Vocal/list.txt"};
    return kLists;
}

std::vector<std::string> SoundPreload::readNames() {
    std::vector<std::string> names;
    for (const std::string& list : lists())
        for (const std::string& name : getFileListFrom(list)) names.push_back(kFolder + name);
    return names;
}

void SoundPreload::start() {
    Workers& w = workers();
    {
        std::lock_guard<std::mutex> lock(w.mutex);
        ++w.running;
    }
    std::thread([&w] {
        std::vector<std::string> names = readNames();
        engine::Director::getInstance()->runOnMainThread([names = std::move(names)] {
            engine::AudioEngine* audio = engine::AudioEngine::getInstance();
            for (const std::string& name : names) audio->preloadEffect(name);
            engine::logInfo(kTag, "preloaded %zu sounds", names.size());
        });
        std::lock_guard<std::mutex> lock(w.mutex);
        --w.running;
        w.done.notify_all();
    }).detach();
}

int SoundPreload::running() {
    Workers& w = workers();
    std::lock_guard<std::mutex> lock(w.mutex);
    return w.running;
}

bool SoundPreload::waitForWorkers(std::chrono::milliseconds limit) {
    Workers& w = workers();
    std::unique_lock<std::mutex> lock(w.mutex);
    return w.done.wait_for(lock, limit, [&w] { return w.running == 0; });
}
