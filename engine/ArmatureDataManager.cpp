/*
 * Keeps parsed armature files and a by-name table of their armatures, filled either at once or
 * through one background thread. Both routes read with readFile, which touches no member, and
 * store with registerFile. In the asynchronous route workerLoop takes a queued job and posts its
 * result to the main thread, where finishAsync registers it and calls the waiting callback. The
 * job queue and stop flag are shared with the thread under jobMutex_; the tables have no lock, so
 * they must stay on the main thread. An epoch number carried by each job ties its result to the
 * manager that asked.
 */
#include "engine/ArmatureDataManager.h"

#include <algorithm>
#include <atomic>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

namespace {

constexpr const char* kTag = "armature";

std::unique_ptr<ArmatureDataManager>& instanceSlot() {
    static std::unique_ptr<ArmatureDataManager> instance;
    return instance;
}

// Bumped by destroyInstance so that loads finishing after a reset are dropped.
std::atomic<uint64_t> gEpoch{1};

}  // namespace

// ---- The manager ----------------------------------------------------------------------------

ArmatureDataManager* ArmatureDataManager::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) {
        slot.reset(new ArmatureDataManager());
        slot->epoch_ = gEpoch.load();
    }
    return slot.get();
}

void ArmatureDataManager::destroyInstance() {
    // Raised before the reset, because the destructor waits for a read in progress and that read
    // still posts its result. With the epoch going from 1 to 2 first, the result carrying 1 is
    // dropped and the next manager starts at 2.
    ++gEpoch;
    instanceSlot().reset();
}

ArmatureDataManager::~ArmatureDataManager() {
    {
        std::lock_guard<std::mutex> lock(jobMutex_);
        // Set under the mutex so the worker can't check the flag, miss the notification and then
        // sleep forever.
        stopping_ = true;
    }
    jobReady_.notify_all();
    // Not joinable when no job was ever queued. The join lasts as long as the file being read;
    // jobs still queued are abandoned.
    if (worker_.joinable()) worker_.join();
}

void ArmatureDataManager::logMissingOnce(const std::string& key, const std::string& message) {
    if (logged_.insert(key).second) logWarn(kTag, "%s", message.c_str());
}

// ---- Files ----------------------------------------------------------------------------------

ArmatureDataManager::Parsed ArmatureDataManager::readFile(const std::string& path) {
    Parsed parsed;
    FileUtils* files = FileUtils::getInstance();
    if (!files->isFileExist(path)) {
        // registerFile compares against this exact text to choose its message, so the two must
        // change together.
        parsed.error = "missing";
        return parsed;
    }
    std::string text = files->getStringFromFile(path);
    parsed.ok = parseArmatureFile(text, path, parsed.armatures, parsed.error);
    return parsed;
}

bool ArmatureDataManager::registerFile(const std::string& path, Parsed parsed) {
    // Two requests made before the first finishes both read the file; the second result is
    // discarded here.
    if (files_.count(path)) return true;
    // A failed file is not entered in files_, so asking again reads it again, though its message
    // is logged only once.
    if (!parsed.ok) {
        if (parsed.error == "missing")
            logMissingOnce("file:" + path, "animation file \"" + path + "\" not found; its armatures play as empty");
        else
            logMissingOnce("file:" + path, "animation file \"" + path + "\" is malformed (" + parsed.error +
                                                "); its armatures play as empty");
        return false;
    }
    std::vector<std::string> names;
    for (ArmatureData& armature : parsed.armatures) {
        auto it = armatures_.find(armature.name);
        if (it != armatures_.end() && it->second->sourceFile != path)
            logInfo(kTag, "armature \"%s\" of \"%s\" replaces the one of \"%s\"", armature.name.c_str(), path.c_str(),
                    it->second->sourceFile.c_str());
        names.push_back(armature.name);
        // Copied first because the move below empties the record, its name included.
        std::string name = armature.name;
        armatures_[name] = std::make_shared<const ArmatureData>(std::move(armature));
    }
    files_[path] = std::move(names);
    return true;
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& exportJsonPath) {
    if (files_.count(exportJsonPath)) return true;
    return registerFile(exportJsonPath, readFile(exportJsonPath));
}

void ArmatureDataManager::addArmatureFileInfoAsync(const std::string& exportJsonPath, AsyncCallback callback) {
    // Queued before either route is taken, since finishAsync finds the callback by path.
    pending_.push_back({exportJsonPath, std::move(callback)});
    ++asyncAsked_;
    uint64_t epoch = epoch_;
    if (files_.count(exportJsonPath)) {
        // Takes the same route as a worker's result; the empty Parsed is ignored by registerFile
        // while the path is in files_.
        Director::getInstance()->runOnMainThread([exportJsonPath, epoch] {
            if (epoch != gEpoch.load()) return;
            Parsed already;
            already.ok = true;
            getInstance()->finishAsync(exportJsonPath, std::move(already), epoch);
        });
        return;
    }
    {
        std::lock_guard<std::mutex> lock(jobMutex_);
        jobs_.push_back({exportJsonPath, epoch, Director::getInstance()});
        if (!worker_.joinable()) worker_ = std::thread([this] { workerLoop(); });
    }
    jobReady_.notify_one();
}

void ArmatureDataManager::workerLoop() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(jobMutex_);
            jobReady_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Stopping wins over jobs still in the queue.
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Read without the lock, so the main thread can go on queuing. The shared pointer lets
        // copies of the closure refer to one result.
        auto parsed = std::make_shared<Parsed>(readFile(job.path));
        job.director->runOnMainThread([path = job.path, epoch = job.epoch, parsed] {
            // Tested before getInstance, which would otherwise create a manager merely to refuse
            // the result.
            if (epoch != gEpoch.load()) return;
            getInstance()->finishAsync(path, std::move(*parsed), epoch);
        });
    }
}

void ArmatureDataManager::finishAsync(const std::string& path, Parsed parsed, uint64_t epoch) {
    if (epoch != epoch_) return;
    registerFile(path, std::move(parsed));
    // Takes the first match, so repeated requests for one path are answered in the order they were
    // made, one per result.
    auto it = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.path == path; });
    if (it == pending_.end()) return;
    // Moved out and erased before the call, because the callback may ask for another load and so
    // change pending_.
    AsyncCallback callback = std::move(it->callback);
    pending_.erase(it);
    ++asyncDone_;
    // With three loads asked for, the callbacks receive 1/3, 2/3 and 1. The counters return to
    // zero before the last callback runs, so a load it asks for starts a new count.
    float progress = asyncAsked_ > 0 ? static_cast<float>(asyncDone_) / static_cast<float>(asyncAsked_) : 1.0f;
    if (asyncDone_ >= asyncAsked_) asyncAsked_ = asyncDone_ = 0;
    if (callback) callback(progress);
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& exportJsonPath) {
    auto it = files_.find(exportJsonPath);
    if (it == files_.end()) return;
    for (const std::string& name : it->second) {
        auto a = armatures_.find(name);
        // If a later file replaced "cat", the record names that file as its source and stays when
        // the earlier file is removed.
        if (a != armatures_.end() && a->second->sourceFile == exportJsonPath) armatures_.erase(a);
    }
    files_.erase(it);
}

// ---- Armatures ------------------------------------------------------------------------------

std::shared_ptr<const ArmatureData> ArmatureDataManager::getArmatureData(const std::string& armatureName) const {
    auto it = armatures_.find(armatureName);
    return it == armatures_.end() ? nullptr : it->second;
}

std::vector<std::string> ArmatureDataManager::getArmatureNames() const {
    std::vector<std::string> names;
    for (const auto& [name, data] : armatures_) names.push_back(name);
    return names;
}

}  // namespace engine
