// The game as an application: its start-up to the home screen, the home screen's buttons, the
// exit confirmation, leaving the screen and coming back, the energy kept across restarts, and
// the player's data surviving a kill at any moment.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "app/AppDelegate.h"
#include "app/EndLayer.h"
#include "app/HomeMain.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/UICheckBox.h"
#include "kerapo/Thread.h"
#include "player/ScrambledRecord.h"
#include "tests/meta/MapFixture.h"
#include "zp/FileUtils.h"

namespace {

class AppTest : public MapTest {
protected:
    void TearDown() override {
        zp::FileUtils::resetForTests();
        kerapo::Thread::resetForTests();
        MapTest::TearDown();
    }
    // The game's start-up with the home screen as the first scene.
    HomeMain* startGame(int language = 0) {
        app_ = std::make_unique<AppDelegate>(language);
        app_->applicationDidFinishLaunching();
        return home();
    }
    HomeMain* home() const {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        return scene && !scene->getChildren().empty() ? dynamic_cast<HomeMain*>(scene->getChildren()[0]) : nullptr;
    }
    // As closing the game and starting it again: every screen goes, the loaded data is forgotten.
    void quitAndRestart() {
        AppDelegate::quit();
        engine::Director::resetForTests();
        MainLooper::destroyForTests();
        zp::FileUtils::resetForTests();
        SoundPlayer::resetForTests();
        MapsLoader::resetForTests();
        restart();
    }
    std::unique_ptr<AppDelegate> app_;
};

TEST_F(AppTest, TheStartUpLoadsThePlayerAndOpensTheHomeScreenAfterTheLogo) {
    CUserInfo::sharedUserInfo()->setCoins(12);
    restart();
    HomeMain* screen = startGame();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(runningTag(), 1);
    EXPECT_EQ(CUserInfo::sharedUserInfo()->getCoins(), 12u) << "the profile is loaded at start-up";
    EXPECT_EQ(CLeversInfo::sharedLeversList()->size(), MapsLoader::sharedLoader()->mapCount());
    EXPECT_GE(MapsLoader::sharedLoader()->mapCount(), 10) << "every level is read at start-up";
    EXPECT_EQ(zp::FileUtils::getInstance()->getMountedArchives(), (std::vector<std::string>{"001.zpk", "002.zpk"}));
    EXPECT_NE(screen->getChildByTag(HomeMain::kLogoTag), nullptr) << "the first screen of a run opens with the logo";
    EXPECT_FALSE(screen->isInterfaceBuilt());
    run(1.2f);
    EXPECT_TRUE(screen->isInterfaceBuilt());
    EXPECT_TRUE(played("sounds/bg_home.mp3"));
    EXPECT_TRUE(played("sounds/SFX/cat_game_welcome.mp3"));
    run(0.5f);
    EXPECT_EQ(screen->getChildByTag(HomeMain::kLogoTag), nullptr);
    // The routes lead to the real screens.
    ASSERT_TRUE(ScreenRoutes::goToLevelMap({.level = 1}));
    frames(2);
    EXPECT_NE(runningMap(), nullptr);
    ASSERT_TRUE(ScreenRoutes::goHome(true));
    frames(2);
    ASSERT_NE(home(), nullptr);
    EXPECT_TRUE(home()->isInterfaceBuilt()) << "no logo when coming back";
}

TEST_F(AppTest, StartOptionsSoundAndTheAgreementBox) {
    HomeMain* screen = startGame();
    run(1.2f);
    // The option menu folds out and in, with its two sounds in turn.
    engine::ui::Widget* help = screen->widget("Button_help");
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(help->isVisible());
    ASSERT_TRUE(press(screen->getLayout(), "Button_option"));
    run(0.25f);
    EXPECT_TRUE(help->isVisible());
    EXPECT_FLOAT_EQ(help->getScale(), 1);
    EXPECT_TRUE(played("sounds/main_menu_slide_out.mp3"));
    EXPECT_FALSE(played("sounds/main_menu_slide_in.mp3"));
    ASSERT_TRUE(press(screen->getLayout(), "Button_option"));
    run(0.25f);
    EXPECT_FALSE(help->isVisible());
    EXPECT_TRUE(played("sounds/main_menu_slide_in.mp3"));
    // The sound switch: off stops the music and is kept in the profile.
    screen->setSound(false);
    EXPECT_FALSE(SoundPlayer::getInstance()->isSoundOn());
    EXPECT_FALSE(CUserInfo::sharedUserInfo()->getMusicEnabled());
    screen->setSound(true);
    EXPECT_TRUE(SoundPlayer::getInstance()->isSoundOn());
    // Not Chinese: no agreement box. Starting goes to the map and counts as agreeing.
    EXPECT_FALSE(screen->widget("CheckBox_User")->isVisible());
    ASSERT_TRUE(press(screen->getLayout(), "Button_Start"));
    frames(2);
    EXPECT_EQ(runningTag(), 2);
    EXPECT_EQ(plain(HomeMain::kAgreementKey), "true");
}

TEST_F(AppTest, TheChineseAgreementBoxShowsUntilAgreedAndItsLinkOpensOncePerSecond) {
    int opened = 0;
    engine::setLogSink([&opened](engine::LogPriority, const std::string&, const std::string& line) {
        opened += line.find("user agreement page") != std::string::npos;
    });
    HomeMain* screen = startGame(1);
    run(1.2f);
    EXPECT_TRUE(screen->widget("CheckBox_User")->isVisible());
    screen->openAgreementPage();
    screen->openAgreementPage();
    run(1.1f);
    screen->openAgreementPage();
    engine::setLogSink(nullptr);
    EXPECT_EQ(opened, 2);
    ASSERT_TRUE(press(screen->getLayout(), "CheckBox_User"));  // untick: stored
    EXPECT_EQ(plain(HomeMain::kAgreementKey), "false");
    ASSERT_TRUE(press(screen->getLayout(), "CheckBox_User"));
    EXPECT_EQ(plain(HomeMain::kAgreementKey), "true");
    ASSERT_TRUE(ScreenRoutes::goHome(true));
    frames(2);
    EXPECT_FALSE(home()->widget("CheckBox_User")->isVisible()) << "once agreed, not asked again";
}

TEST_F(AppTest, TheBackKeyAsksBeforeLeavingAndQuittingSavesThePlayer) {
    HomeMain* screen = startGame();
    run(1.2f);
    auto back = [] { engine::Director::getInstance()->injectKeyReleased(engine::KeyCode::KEY_BACK); };
    back();
    back();
    int questions = 0;
    for (engine::Node* child : screen->getChildren()) questions += child->getTag() == EndLayer::kTag;
    EXPECT_EQ(questions, 1);
    run(0.6f);
    ASSERT_TRUE(press(screen->getChildByTag(EndLayer::kTag), "Button_qx"));
    run(0.4f);
    EXPECT_EQ(screen->getChildByTag(EndLayer::kTag), nullptr);
    EXPECT_FALSE(engine::Director::getInstance()->isEnded());

    CUserInfo::sharedUserInfo()->setStars(21);  // not saved by itself
    CLeversInfo::sharedLeversList()->getItemByLever(1)->highest = 4321;
    back();
    run(0.6f);
    ASSERT_TRUE(press(screen->getChildByTag(EndLayer::kTag), "Button_qd"));
    EXPECT_TRUE(engine::Director::getInstance()->isEnded());
    engine::Director::resetForTests();
    restart();
    EXPECT_EQ(CUserInfo::sharedUserInfo()->getStars(), 21u);
    EXPECT_EQ(CLeversInfo::sharedLeversList()->getItemByLever(1)->highest, 4321);
}

TEST_F(AppTest, LeavingTheScreenSavesAndStopsTheSoundUntilTheGameComesBack) {
    startGame();
    run(1.2f);
    auto* audio = engine::AudioEngine::getInstance();
    ASSERT_TRUE(audio->isBackgroundMusicPlaying());
    CUserInfo::sharedUserInfo()->setWins(3);
    engine::Director::getInstance()->enterBackground();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(engine::Director::getInstance()->isPaused());
    engine::Director::getInstance()->enterForeground();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    Json::Value record;
    ScrambledRecord::read("TY_2", record, Json::objectValue);
    EXPECT_EQ(record["wins"].asUInt(), 3u) << "saved when it left the screen";
}

TEST_F(AppTest, EnergyCatchesUpAcrossARestartAndAClockSetBackNeverGivesAny) {
    startGame();
    CUserInfo* user = CUserInfo::sharedUserInfo();
    user->setAllFullEnergy(false);
    user->setEnergys(3);
    user->setEnergySeconds(1000);
    quitAndRestart();
    kerapo::utils::advanceWallClockForTests(2000 * 1000);  // closed for 2000 seconds
    startGame();
    EXPECT_EQ(CUserInfo::sharedUserInfo()->getEnergys(), 4u);
    EXPECT_EQ(CUserInfo::sharedUserInfo()->getEnergySeconds(), 800u);

    quitAndRestart();
    kerapo::utils::advanceWallClockForTests(-3 * 3600 * 1000);  // the clock set back three hours
    startGame();
    EXPECT_LE(CUserInfo::sharedUserInfo()->getEnergys(), 4u);
    run(3);  // and the running countdown goes on from where it was
    EXPECT_LE(CUserInfo::sharedUserInfo()->getEnergys(), 4u);
}

// A child plays on and saves as fast as it can and is killed at random moments: every start
// after a kill finds the profile and the level list of one save, never older than before.
TEST_F(AppTest, AKillAtAnyMomentKeepsProfileAndLevelListTogether) {
    engine::setLogSink([](engine::LogPriority, const std::string&, const std::string&) {});
    startGame();
    AppDelegate::quit();
    engine::Director::resetForTests();
    engine::Rand48 random(20240310);
    unsigned last = 0;
    for (int round = 0; round < 40; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            // Plays on from the data the last start loaded, in the store (and folder lock) it holds.
            CUserInfo* user = CUserInfo::sharedUserInfo();
            LeverInfo* first = CLeversInfo::sharedLeversList()->getItemByLever(1);
            for (bool told = false;; told = true) {
                const unsigned n = user->getStars() + 1;
                user->setStars(n);
                first->highest = static_cast<int>(n);
                if (!AppDelegate::savePlayer()) _exit(4);
                if (!told && ::write(ready[1], "!", 1) != 1) _exit(5);
            }
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(long(std::exp(random.drand48() * std::log(3000.0)))));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        restart();  // what this process had loaded is stale: start again from the disk
        startGame();
        const unsigned stars = CUserInfo::sharedUserInfo()->getStars();
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_EQ(CLeversInfo::sharedLeversList()->getItemByLever(1)->highest, static_cast<int>(stars))
            << "profile and level list from the same save";
        ASSERT_GT(stars, last) << "never older than the last start";
        last = stars;
        AppDelegate::quit();
        engine::Director::resetForTests();
        MainLooper::destroyForTests();
        zp::FileUtils::resetForTests();
        SoundPlayer::resetForTests();
        MapsLoader::resetForTests();
        MainLooper::sharedLooper();
    }
    engine::setLogSink(nullptr);
}

}  // namespace
