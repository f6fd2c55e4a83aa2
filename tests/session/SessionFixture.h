// The game screen on the headless engine for tests: a clean player store, the built content
// behind a test folder where each test writes its own levels, services that record what the
// session asks of them (with scripted ads), and a map that records the route it was opened for.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "board/ChessGeometry.h"
#include "board/ChessLayer.h"
#include "board/MapsLoader.h"
#include "common/AudioExtManager.h"
#include "common/MainLooper.h"
#include "common/ScreenRoutes.h"
#include "common/SoundPlayer.h"
#include "common/Strings.h"
#include "engine/ArmatureDataManager.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/UIHelper.h"
#include "engine/UITextBMFont.h"
#include "session/GameMain.h"
#include "session/SessionRules.h"
#include "common/AdManagerExt.h"
#include "kerapo/FileUtils.h"
#include "kerapo/Preferences.h"
#include "kerapo/ServiceAddresses.h"
#include "kerapo/Services.h"
#include "kerapo/SysConfig.h"
#include "kerapo/Thread.h"
#include "platform/Platform.h"
#include "platform/ScriptedPlatform.h"
#include "session/KerapoSessionServices.h"
#include "session/SessionServices.h"
#include "session/UITips.h"
#include "tests/player/PlayerFixture.h"

namespace sessiontest {

// ---- What the session asked of the services -------------------------------------------------

// The scripted phone side with the real services layer on top, reached by the game screen as in
// the game; every analytics call and every ad opened or closed through the facade is kept as a
// line: "startLevel 1", "event level_1 stop",
// "event level_1 score_after_step 300", "use 9 1 0", "open banner", "close banner",
// "video game_gift_mfzs", "result game_gift_mfzs 0".
struct ServiceCalls {
    std::vector<std::string> calls;
    std::shared_ptr<platform::ScriptedPlatform> scripted;

    int count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }

    void start(platform::AdAnswer answer) {
        kerapo::FileUtils::getInstance()->resetForTests();
        kerapo::Preferences::resetForTests();
        kerapo::SysConfig::getInstance()->resetForTests();
        kerapo::ServiceAddresses::resetForTests();
        kerapo::Thread::resetForTests();
        kerapo::Thread::useDirector();
        scripted = std::make_shared<platform::ScriptedPlatform>(answer);
        scripted->setObserver([this](const platform::ScriptedPlatform::Call& call) {
            if (call.part != "analytics") return;
            std::string line = call.name;
            for (const Json::Value& arg : call.args) {
                if (arg.isObject()) {
                    for (const std::string& key : arg.getMemberNames()) line += " " + arg[key].asString();
                } else if (arg.isDouble()) {
                    line += " " + std::to_string(static_cast<int>(arg.asDouble()));
                } else if (!arg.isNull()) {
                    line += " " + arg.asString();
                }
            }
            while (!line.empty() && line.back() == ' ') line.pop_back();  // empty reasons
            calls.push_back(line);
        });
        platform::install(scripted);
        AdManagerExt::setObserver([this](const std::string& call, const std::string& placement, const std::string& kind, int result) {
            if (call == "open" && kind == "video") calls.push_back("video " + placement);
            else if (call == "result") calls.push_back("result " + placement + " " + std::to_string(result));
            else calls.push_back(call + " " + placement);
        });
        kerapo::Services::start();
        SessionServices::set(std::make_shared<KerapoSessionServices>());
    }
    void stop() {
        SessionServices::set(nullptr);
        kerapo::Services::stop();
        AdManagerExt::setObserver(nullptr);
        platform::install(nullptr);
        kerapo::Thread::resetForTests();
        kerapo::Preferences::resetForTests();
        kerapo::SysConfig::getInstance()->resetForTests();
        kerapo::ServiceAddresses::resetForTests();
        kerapo::FileUtils::getInstance()->resetForTests();
    }
};

// ---- A map that records how it was opened ---------------------------------------------------

class RecordedMap : public MainLayer {
public:
    static RecordedMap* create(const MapRoute& route, int tag) {
        auto* m = new RecordedMap();
        m->init();
        m->route = route;
        m->tag_ = tag;
        return static_cast<RecordedMap*>(m->autorelease());
    }
    int Tag() override { return tag_; }
    void handleMessage(int, int, int, engine::Ref*) override {}
    MapRoute route;

private:
    int tag_ = 2;
};

// ---- Levels written for a test --------------------------------------------------------------

struct LevelSpec {
    std::vector<std::string> rows;  // top row first; two characters a cell as in the board tests
    int moves = 20;
    int bonus = 0;
    int boss = 0;
    std::vector<std::pair<int, int>> goals;  // (colour, count)
    int stones = 0;                          // the stone goal
    std::vector<int> spawn = {1, 3, 4, 5, 6};  // colours that drop in (no red)
};

// Rows with no run and no move: colour ((ix + 3 iy) mod 6) + 1.
inline std::vector<std::string> quietRows() {
    std::vector<std::string> rows;
    for (int iy = 8; iy >= 0; --iy) {
        std::string r;
        for (int ix = 0; ix < 9; ++ix) {
            r += 'c';
            r += static_cast<char>('0' + (ix + 3 * iy) % 6 + 1);
        }
        rows.push_back(r);
    }
    return rows;
}
inline void setCell(std::vector<std::string>& rows, int ix, int iy, const char* code) {
    rows[8 - iy][2 * ix] = code[0];
    rows[8 - iy][2 * ix + 1] = code[1];
}

// ---- The fixture ----------------------------------------------------------------------------

class SessionTest : public PlayerStoreTest {
protected:
    void SetUp() override {
        PlayerStoreTest::SetUp();
        savedLevel_ = engine::getLogLevel();
        engine::setLogLevel(engine::LogPriority::Warn);
        engine::setLogSink([this](engine::LogPriority p, const std::string& tag, const std::string& message) {
            if (p >= engine::LogPriority::Warn) logs.push_back(tag + ": " + message);
        });
        engine::FileUtils::getInstance()->setSearchPaths(
            {(dir_ / "assets").string() + "/", TIVRA_BINARY_DIR "/content/", TIVRA_SOURCE_DIR "/assets/"});
        CLeversInfo::setLevelCountProvider([] { return MapsLoader::sharedLoader()->mapCount(); });
        engine::Director::resetForTests();
        MainLooper::sharedLooper();
        resetSingletons();
        engine::AudioEngine::getInstance()->setPlayListener([this](const std::string& file, bool) { sounds.push_back(file); });
        engine::Random::seedAll(5);
        services.start(adAnswer());
        ScreenRoutes::setLevelMap([this](const MapRoute& r) -> MainLayer* {
            routes.push_back(r);
            return RecordedMap::create(r, 2);
        });
        ScreenRoutes::setChallengeMap([this](const MapRoute& r) -> MainLayer* {
            routes.push_back(r);
            challengeRoutes.push_back(r);
            return RecordedMap::create(r, 4);
        });
        SessionHooks::get().decision = [this](bool won) { decisions.push_back(won); };
        user = CUserInfo::sharedUserInfo();
        user->setAllFullEnergy(false);
    }
    void TearDown() override {
        engine::Director::resetForTests();
        MainLooper::destroyForTests();
        ScreenRoutes::resetForTests();
        services.stop();
        SessionHooks::get() = SessionHooks{};
        resetSingletons();
        engine::setLogSink(nullptr);
        engine::setLogLevel(savedLevel_);
        PlayerStoreTest::TearDown();
    }
    static void resetSingletons() {
        MapsLoader::resetForTests();
        LevelScoreTable::resetForTests();
        UITips::resetForTests();
        Strings::resetForTests();
        AudioExtManager::resetForTests();
        SoundPlayer::resetForTests();
        engine::AudioEngine::resetForTests();
    }

    // Writes the levels of the test (level k is specs[k - 1]) and the package header.
    void writeLevels(const std::vector<LevelSpec>& specs) {
        writeAsset("configMaps/PackageHeader.json",
                   "{\"_DataRoot\": {\"checksum\": " + std::to_string(specs.size()) + ", \"versionCode\": 1}}");
        for (size_t i = 0; i < specs.size(); ++i) writeAsset("configMaps/Map_" + std::to_string(i + 1) + ".json", levelJson(specs[i], static_cast<int>(i + 1)));
        MapsLoader::resetForTests();
        CLeversInfo::reset();
        // The shipped lessons of levels 1, 2, ... are not played on the test levels.
        for (int n = 1; n <= static_cast<int>(specs.size()); ++n)
            if (LeverInfo* entry = CLeversInfo::sharedLeversList()->getItemByLever(n)) entry->overTeach = true;
    }
    // Star thresholds of the first levels, "{a,b,c}" each.
    void writeScores(const std::vector<std::string>& cells) {
        std::string text = "level,score,note\n";
        for (size_t i = 0; i < cells.size(); ++i) text += std::to_string(i + 1) + ",\"" + cells[i] + "\",\n";
        writeAsset("config/LevelScore.csv", text);
        LevelScoreTable::resetForTests();
    }

    static std::string levelJson(const LevelSpec& s, int number) {
        std::string cells;
        const int n = static_cast<int>(s.rows.size());
        for (int r = 0; r < n; ++r) {
            const int iy = n - 1 - r;
            for (int ix = 0; ix < 9 && 2 * ix + 1 < static_cast<int>(s.rows[r].size()); ++ix) {
                const char kind = s.rows[r][2 * ix];
                const int color = s.rows[r][2 * ix + 1] - '0';
                int fill = 0, shape = 0;
                switch (kind) {
                    case '.': fill = FILL_EMPTY; break;
                    case 'c': fill = FILL_CANDY; break;
                    case 'C': fill = FILL_CANDY; shape = SHAPE_FROZEN; break;
                    case 's': fill = FILL_STONE; shape = SHAPE_STONE_1_HIT; break;
                    default: fill = 0; break;
                }
                if (fill == 0) continue;
                char cell[160];
                std::snprintf(cell, sizeof cell,
                              "{\"ix\":%d,\"iy\":%d,\"color\":%d,\"fill_type\":%d,\"shape_type\":%d,\"rope_vert\":0,\"rope_hori\":0}",
                              ix, iy, color, fill, shape);
                cells += (cells.empty() ? "" : ",") + std::string(cell);
            }
        }
        std::string goals;
        for (const auto& [color, num] : s.goals)
            goals += (goals.empty() ? "" : ",") + std::string("{\"color\":") + std::to_string(color) + ",\"num\":" + std::to_string(num) + "}";
        std::string falls;
        for (int color : s.spawn)
            falls += (falls.empty() ? "" : ",") + std::string("{\"color\":") + std::to_string(color) + ",\"objType\":1,\"num\":10}";
        return "{\"_DataRoot\": {\"level\": " + std::to_string(900000 + number) + ", \"destScore\": 1000, \"moves\": " +
               std::to_string(s.moves) + ", \"bonus\": " + std::to_string(s.bonus) + ", \"effect\": 1, \"boss\": " +
               std::to_string(s.boss) + ", \"maps\": [" + cells + "], \"dest_candys\": [" + goals +
               "], \"dest_blanks\": [{\"color\":0,\"num\":" + std::to_string(s.stones) +
               "},{\"color\":0,\"num\":0}], \"extra_falls\": [" + falls + "]}}";
    }

    // Opens level `n` as the map does and runs until play starts (the banner takes 2 s).
    GameMain* open(int n, int mode = LEVERS_MODE_NORMAL) {
        GameMain* game = GameMain::create(false, n);
        if (!game) return nullptr;
        game->setLeversMode(mode);
        engine::Director::getInstance()->runWithScene(MainLayer::createScene(game));
        advance(2.2);
        return game;
    }
    void advance(double seconds) {
        auto* d = engine::Director::getInstance();
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60) d->step(1.0f / 60);
    }
    // Runs until the session has decided or `seconds` passed.
    void runUntil(const std::function<bool()>& done, double seconds = 30) {
        auto* d = engine::Director::getInstance();
        for (double t = 0; t < seconds && !done(); t += 1.0 / 60) d->step(1.0f / 60);
    }
    void drag(InPos from, int dx, int dy) {
        auto* d = engine::Director::getInstance();
        const engine::Vec2 at = geometry::cellCentre(from);
        d->injectTouchBegan(0, at.x, at.y);
        d->injectTouchMoved(0, at.x + 40.0f * dx, at.y + 40.0f * dy);
        d->injectTouchEnded(0, at.x + 40.0f * dx, at.y + 40.0f * dy);
    }
    // Touches the centre of a visible widget of the running scene, as a player would.
    bool press(const std::string& name) {
        engine::Node* scene = engine::Director::getInstance()->getRunningScene();
        engine::ui::Widget* w = findVisible(scene, name);
        if (!w) return false;
        const engine::Rect box = w->getWorldBoundingBox();
        auto* d = engine::Director::getInstance();
        d->injectTouchBegan(0, box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
        d->injectTouchEnded(0, box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
        return true;
    }
    static engine::ui::Widget* findVisible(engine::Node* root, const std::string& name) {
        if (!root || !root->isVisible()) return nullptr;
        // Children drawn last are on top: search them first.
        const auto& children = root->getChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if (engine::ui::Widget* w = findVisible(*it, name)) return w;
        }
        auto* w = dynamic_cast<engine::ui::Widget*>(root);
        return w && w->getName() == name && w->isEnabled() && w->isAncestorsEnabled() ? w : nullptr;
    }
    int soundCount(const std::string& file) const {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), file));
    }
    bool logged(const std::string& part) const {
        return std::any_of(logs.begin(), logs.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
    static engine::Node* panel(GameMain* game, int tag) { return game->getChildByTag(tag); }

    // What the scripted ad networks do in this test (every ad is watched to the end by default).
    virtual platform::AdAnswer adAnswer() const { return platform::AdAnswer::Complete; }

    ServiceCalls services;
    std::vector<MapRoute> routes, challengeRoutes;
    std::vector<std::string> sounds, logs;
    std::vector<bool> decisions;  // every decision of the session, in order
    CUserInfo* user = nullptr;
    engine::LogPriority savedLevel_ = engine::LogPriority::Info;
};

}  // namespace sessiontest
