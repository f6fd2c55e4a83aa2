// ArmatureDataManager: the loaded skeletal animation files (".ExportJson") and the armatures
// they define, looked up by armature name.
//
// A file is loaded once and stays loaded until it is removed; loading it again does nothing.
// Armatures are shared read-only records: an `Armature` node keeps the record it was made from,
// so removing a file never disturbs animations that are playing. A file that is missing or
// malformed is logged once by name and defines nothing; armatures asked for from it come out
// empty and their plays complete at once (see Armature.h).
//
// Example:
//   auto* manager = ArmatureDataManager::getInstance();
//   manager->addArmatureFileInfo("armature/xiaochu/xiaochu_1/xiaochu_1.ExportJson");
//   manager->addArmatureFileInfoAsync("armature/cat/cat.ExportJson", [](float progress) { ... });
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/ArmatureData.h"

namespace engine {

class Director;

// ---- The manager ----------------------------------------------------------------------------

class ArmatureDataManager {
public:
    // Called on the main thread when an asynchronous load has finished (or failed): the share of
    // the asynchronous loads asked for so far that are done, 1 when all of them are.
    using AsyncCallback = std::function<void(float progress)>;

    static ArmatureDataManager* getInstance();
    // Waits for the loading thread, forgets every file and armature and the names already
    // logged. Tests call it between cases (after Director::resetForTests).
    static void destroyInstance();
    ~ArmatureDataManager();
    ArmatureDataManager(const ArmatureDataManager&) = delete;
    ArmatureDataManager& operator=(const ArmatureDataManager&) = delete;

    // ---- Files ------------------------------------------------------------------------------

    // Loads the file now and registers its armatures (a later file replaces an armature of the
    // same name). True when the file is loaded, now or before; false (logged once) when it is
    // missing or malformed.
    bool addArmatureFileInfo(const std::string& exportJsonPath);
    // Reads and parses the file on the loading thread, then registers it and calls `callback`
    // on the main thread through Director::runOnMainThread, also when the file is missing or
    // already loaded. Main thread only.
    void addArmatureFileInfoAsync(const std::string& exportJsonPath, AsyncCallback callback);
    // Forgets the file and the armatures it registered (those a later file replaced stay).
    void removeArmatureFileInfo(const std::string& exportJsonPath);
    bool isArmatureFileLoaded(const std::string& exportJsonPath) const { return files_.count(exportJsonPath) > 0; }

    // ---- Armatures --------------------------------------------------------------------------

    // The armature of that name, null when no loaded file defines it. The record stays valid
    // for as long as the returned pointer is held.
    std::shared_ptr<const ArmatureData> getArmatureData(const std::string& armatureName) const;
    // Names of the registered armatures, sorted.
    std::vector<std::string> getArmatureNames() const;

    // Logs `message` under the "armature" tag the first time `key` is seen (missing content).
    void logMissingOnce(const std::string& key, const std::string& message);

private:
    ArmatureDataManager() = default;
    struct Parsed {
        bool ok = false;
        std::string error;
        std::vector<ArmatureData> armatures;
    };
    struct Job {
        std::string path;
        uint64_t epoch;
        Director* director;  // fetched on the main thread
    };
    // Reads and parses a file; any thread.
    static Parsed readFile(const std::string& path);
    // Registers a parsed file on the main thread; false when it failed.
    bool registerFile(const std::string& path, Parsed parsed);
    void workerLoop();
    void finishAsync(const std::string& path, Parsed parsed, uint64_t epoch);

    std::map<std::string, std::shared_ptr<const ArmatureData>> armatures_;
    std::map<std::string, std::vector<std::string>> files_;  // file -> armature names it registered
    std::set<std::string> logged_;

    // Asynchronous loading.
    struct Pending {
        std::string path;
        AsyncCallback callback;
    };
    std::vector<Pending> pending_;  // main thread only
    int asyncAsked_ = 0;
    int asyncDone_ = 0;
    std::mutex jobMutex_;
    std::condition_variable jobReady_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::thread worker_;
    uint64_t epoch_ = 0;
};

}  // namespace engine
