// A clean services layer for each test: a temporary writable folder and content folder, a fresh
// director whose queue is the road to the main thread, the scripted platform installed, the
// wall clock pinned to 2024-03-10 12:00 UTC, and every services singleton dropped afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Random.h"
#include "kerapo/ADManagerImpl.h"
#include "kerapo/FileUtils.h"
#include "kerapo/Preferences.h"
#include "kerapo/ServiceAddresses.h"
#include "kerapo/Services.h"
#include "kerapo/SysConfig.h"
#include "kerapo/Thread.h"
#include "kerapo/utils.h"
#include "platform/Platform.h"
#include "platform/ScriptedPlatform.h"

// Gives each test its own folders and fresh singletons, with time, random numbers and platform
// answers under its control. A test places input with writeContent, calls the services, lets
// queued work run with frames and looks at saved files with readData. Since the services are
// process-wide, TearDown resets them as well as SetUp, so tests built on other fixtures do not
// inherit them.
class ServicesTest : public ::testing::Test {
protected:
    static constexpr int64_t kNoonMarch10 = 1710072000000LL;  // 2024-03-10 12:00 UTC

    void SetUp() override {
        // Counts up for each test in the process; together with the process id it gives every test
        // a folder of its own.
        static int counter = 0;
        root_ = std::filesystem::temp_directory_path() /
                ("tivra-services-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(root_ / "data");
        std::filesystem::create_directories(root_ / "content");
        // The reset comes before the paths are set, so that they land on the fresh instance.
        engine::FileUtils::resetForTests();
        engine::FileUtils::getInstance()->setSearchPaths({contentDir()});
        engine::FileUtils::getInstance()->setWritablePath(dataDir());
        kerapo::FileUtils::getInstance()->resetForTests();
        kerapo::Preferences::resetForTests();
        kerapo::SysConfig::getInstance()->resetForTests();
        kerapo::ServiceAddresses::resetForTests();
        kerapo::utils::setWallClockForTests(kNoonMarch10);
        engine::Director::resetForTests();
        // A fixed seed makes random draws repeat from one run to the next.
        engine::Random::seedAll(1);
        kerapo::Thread::resetForTests();
        // Work posted to the main thread now waits in the director's queue, so a test sees its
        // effect only after calling frames().
        kerapo::Thread::useDirector();
        // The fixture keeps a share of the platform, so a test can script it and inspect it after
        // it is installed.
        scripted_ = std::make_shared<platform::ScriptedPlatform>();
        platform::install(scripted_);
    }

    void TearDown() override {
        // Services stop first, while the platform, the director and the folders they may use are
        // still in place.
        kerapo::Services::stop();
        platform::install(nullptr);
        kerapo::Thread::resetForTests();
        engine::Director::resetForTests();
        kerapo::Preferences::resetForTests();
        kerapo::SysConfig::getInstance()->resetForTests();
        kerapo::ServiceAddresses::resetForTests();
        kerapo::FileUtils::getInstance()->resetForTests();
        kerapo::utils::setWallClockForTests(std::nullopt);
        engine::FileUtils::resetForTests();
        // With an error code remove_all reports a failure instead of throwing, so a leftover
        // folder does not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    std::string dataDir() const { return (root_ / "data").string() + "/"; }
    std::string contentDir() const { return (root_ / "content").string() + "/"; }
    // Creates the folders in `name` first, because an ofstream does not make them and would fail
    // without a word.
    void writeContent(const std::string& name, const std::string& text) const {
        std::filesystem::create_directories((root_ / "content" / name).parent_path());
        std::ofstream(root_ / "content" / name, std::ios::binary) << text;
        // A lookup made before this write may be remembered, so the cache is emptied to let the
        // new file be seen.
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }
    // A file that does not exist gives empty text, the same as an empty file.
    std::string readData(const std::string& name) const {
        std::ifstream in(root_ / "data" / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Frames of the director: queued main-thread work (the networks' answers) runs in them.
    static void frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance()->step(1.0f / 60);
    }

    std::filesystem::path root_;
    std::shared_ptr<platform::ScriptedPlatform> scripted_;
};
