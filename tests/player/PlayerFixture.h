// A clean player store in a fresh folder for each test: the settings store, the file lookup,
// the profile, the level list and the tables start empty; the wall clock is pinned and the
// time zone is UTC, so dates and catch-ups are exact.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/FileUtils.h"
#include "engine/NotificationCenter.h"
#include "engine/UserDefault.h"
#include "kerapo/UserDefault.h"
#include "kerapo/XORCrypto.h"
#include "kerapo/utils.h"
#include "player/CLeversInfo.h"
#include "player/CUserInfo.h"
#include "player/ConfigManage.h"
#include "player/ScrambleKeys.h"
#include "player/UserEncryptDefault.h"

// 2024-03-10 12:00:00 UTC.
inline constexpr int64_t kNoonMarch10 = 1710072000000LL;

class PlayerStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               ("tivra-player-" + std::to_string(getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "assets");
        resetAll();
        kerapo::utils::setWallClockForTests(kNoonMarch10);
    }

    void TearDown() override {
        resetAll();
        kerapo::utils::setWallClockForTests(std::nullopt);
        CLeversInfo::setLevelCountProvider(nullptr);
        std::filesystem::remove_all(dir_);
    }

    // Forgets every loaded singleton; the store file stays, as across a restart of the game.
    void restart() {
        CUserInfo::resetUserInfo();
        CLeversInfo::reset();
        ConfigManage::destroyInstance();
        UserEncryptDefault::releaseSelf();
        engine::UserDefault::resetForTests();
        engine::UserDefault::setFilePath(storePath());
    }

    std::string storePath() const { return (dir_ / "UserDefault.xml").string(); }
    std::string writable() const { return dir_.string() + "/"; }

    // Writes a content file under the test's asset folder (a search path).
    void writeAsset(const std::string& name, const std::string& text) {
        const auto path = dir_ / "assets" / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }

    // Stores `json` under `key` as a scrambled record, as a saved game would hold it.
    void storeRecord(const std::string& key, const std::string& json) {
        kerapo::UserDefault::getInstance()->setStringForKey(
            key, XORCrypto::instance()->encodeText(json, XOR_KEY(), XOR_KEY_LENGTH));
        kerapo::UserDefault::getInstance()->flush();
    }

    std::string plain(const std::string& key) const { return engine::UserDefault::getInstance()->getStringForKey(key, ""); }
    void setPlain(const std::string& key, const std::string& value) {
        engine::UserDefault::getInstance()->setStringForKey(key, value);
        engine::UserDefault::getInstance()->flush();
    }

    std::filesystem::path dir_;

private:
    void resetAll() {
        CUserInfo::resetUserInfo();
        CLeversInfo::reset();
        ConfigManage::destroyInstance();
        ConfigManage::setLanguageIndex(0);
        UserEncryptDefault::releaseSelf();
        ScrambleKeys::resetForTests();
        engine::NotificationCenter::resetForTests();
        engine::FileUtils::resetForTests();
        engine::UserDefault::resetForTests();
        if (!dir_.empty()) {
            engine::FileUtils::getInstance()->setWritablePath(writable());
            engine::FileUtils::getInstance()->setSearchPaths({(dir_ / "assets").string() + "/"});
            engine::UserDefault::setFilePath(storePath());
        }
    }
};

// Counts the change notifications posted while it lives.
class NotificationCounter {
public:
    NotificationCounter() {
        for (const char* name : {MSG_CHANGE_COIN, MSG_CHANGE_ENERGY, MSG_CHANGE_TOOL}) {
            engine::NotificationCenter::getInstance()->addObserver(this, name, [this, name](engine::Ref*) { ++counts[name]; });
        }
    }
    ~NotificationCounter() { engine::NotificationCenter::getInstance()->removeAllObservers(this); }
    int operator[](const std::string& name) const {
        auto it = counts.find(name);
        return it == counts.end() ? 0 : it->second;
    }
    std::map<std::string, int> counts;
};
