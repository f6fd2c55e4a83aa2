// The settings popup's Export and Import in a running game: an import goes home with the
// imported progress in the game's memory, and the screen that goes saves nothing older over
// it; a refused one says why and stays.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "ScreenFixture.h"
#include "common/ProgressActions.h"
#include "common/ScreenRoutes.h"
#include "common/Strings.h"
#include "common/Toast.h"
#include "player/PlayerSave.h"

namespace {

// Export and import run against the real player store, with a stub screen standing in for home.
// The outcome is read from three places: the returned result, the toast text, and the scene that
// is running or queued. A successful import changes memory at once and queues the home scene,
// while a refusal leaves the current scene in place. The success test then restarts the store to
// prove that the disk agrees with memory.
class ProgressActionsTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The tests compare real toast texts, so the assets folder must be on the search path
        // before the strings are looked up again.
        engine::FileUtils::getInstance()->addSearchPath(std::string(TIVRA_SOURCE_DIR) + "/assets");
        Strings::resetForTests();
        // Tag 7 tells home apart from the starting screen, which has TestScreen's default tag 2.
        ScreenRoutes::setHome([](bool) -> MainLayer* { return TestScreen::create(7); });
    }
    void TearDown() override {
        ScreenRoutes::resetForTests();
        Strings::resetForTests();
        ScreenTest::TearDown();
    }
    // The text of the toast on `scene`, empty without one.
    static std::string toastOn(engine::Node* scene) {
        // The cast gives null both when there is no such child and when the child is not a Toast.
        auto* toast = dynamic_cast<common::Toast*>(scene->getChildByName("Toast"));
        return toast ? toast->getText() : "";
    }
    std::string file() const { return (dir_ / "tivra-progress.json").string(); }
};

TEST_F(ProgressActionsTest, AnImportGoesHomeWithTheImportedProgressAndTheScreenLeftSavesNothingOlder) {
    runScreen();
    // This win and the 340 coins are the state to come back to; everything done after the export
    // must vanish.
    ASSERT_TRUE(PlayerSave::saveLevelWin(1, 3, 4200));
    CUserInfo::sharedUserInfo()->setCoins(340);
    const ProgressTransfer::Result exported = ProgressActions::exportProgress(file());
    ASSERT_TRUE(exported.ok) << exported.message;
    const std::string saved = toastOn(engine::Director::getInstance()->getRunningScene());
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix.
    ASSERT_EQ(saved.rfind("Progress saved to\n", 0), 0u) << saved;
    std::string path = saved.substr(saved.find('\n') + 1);
    path.erase(std::remove(path.begin(), path.end(), '\n'), path.end());
    EXPECT_EQ(path, file()) << "the toast names the file, broken into lines";

    // Played on, then the file imported from the settings, in the middle of a level.
    ASSERT_TRUE(PlayerSave::saveLevelWin(2, 1, 100));
    CUserInfo::sharedUserInfo()->setCoins(12);
    // These 5 coins are a temporary reward that can still be taken back. If the import left it
    // pending, removeTempReward() below could turn 340 into 335.
    CUserInfo::sharedUserInfo()->addCoins(5, true);
    const ProgressTransfer::Result imported = ProgressActions::importProgress(file());
    ASSERT_TRUE(imported.ok) << imported.message;
    EXPECT_EQ(CUserInfo::sharedUserInfo()->getCoins(), 340u)
        << "the game's memory holds the imported progress at once";
    engine::Scene* home = engine::Director::getInstance()->getNextScene();
    ASSERT_NE(home, nullptr);
    // The toast is already on the queued scene; on the old one it would disappear with it.
    EXPECT_EQ(toastOn(home).rfind("Progress loaded from\n", 0), 0u) << toastOn(home);
    // These frames swap the scenes and destroy the old screen, which saves the profile as it goes.
    // That save must write the imported values.
    frames(2);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene()->getTag(), 7);
    CUserInfo::sharedUserInfo()->removeTempReward();  // the level left: nothing to take back

    restart();
    CLeversInfo::setLevelCountProvider([] { return 10; });
    EXPECT_EQ(CUserInfo::sharedUserInfo()->getCoins(), 340u);
    // Winning level 1 opened level 2. The later win on level 2 is undone, so its star count is
    // back to 0.
    EXPECT_EQ(CUserInfo::sharedUserInfo()->getUnlocks(), 2u);
    EXPECT_EQ(CLeversInfo::sharedLeversList()->getItemByLever(2)->star, 0);
}

TEST_F(ProgressActionsTest, ARefusedImportSaysWhyInLinesThatFitAndTheScreenStays) {
    TestScreen* screen = runScreen();
    // The temporary stream closes at the end of this statement, so the whole text is in the file
    // before the import reads it.
    std::ofstream(file()) << "{\"format\": \"tivra-progress\", \"version\": 7}";
    const ProgressTransfer::Result r = ProgressActions::importProgress(file());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(engine::Director::getInstance()->getNextScene(), nullptr);
    const std::string text = toastOn(engine::Director::getInstance()->getRunningScene());
    EXPECT_EQ(text.rfind("Progress not loaded:\n", 0), 0u) << text;
    std::istringstream lines(text);
    std::string line, joined;
    while (std::getline(lines, line)) {
        EXPECT_LE(line.size(), 40u) << line;
        // Lines are joined with a space so that a phrase split by wrapping can be found. A line
        // ending in '/' is a broken path and gets none.
        joined += line + (line.empty() || line.back() == '/' ? "" : " ");
    }
    EXPECT_NE(joined.find("newer version of the game"), std::string::npos) << text;
    frames(1);
    EXPECT_EQ(MainLayer::getInstance(), screen);
}

}  // namespace
