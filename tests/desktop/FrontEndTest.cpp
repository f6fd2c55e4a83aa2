// The program's options, the window-to-design mapping and screenshots of the real program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "desktop/FrontEnd.h"
#include "DrawingFixture.h"
#include "desktop/PngCodec.h"
#include "engine/FileUtils.h"
#include "engine/GLView.h"

namespace desktop::test {
namespace {

TEST(Options, ReadTheCommandLineAndRefuseWhatTheyCannotRead) {
    Options o;
    std::string error;
    ASSERT_TRUE(parseOptions({"--level", "7", "--screenshot", "a.png", "--after", "2.5", "--seed", "42", "--assets",
                              "/x", "--size", "320x568", "--mute", "--lang", "1"},
                             o, error))
        << error;
    EXPECT_EQ(o.level, 7);
    EXPECT_TRUE(o.openLevel);
    EXPECT_EQ(o.language, 1);
    EXPECT_EQ(o.screenshot, "a.png");
    EXPECT_FLOAT_EQ(o.after, 2.5f);
    EXPECT_EQ(o.seed, 42);
    EXPECT_EQ(o.assets, "/x");
    EXPECT_EQ(o.width, 320);
    EXPECT_EQ(o.height, 568);
    EXPECT_TRUE(o.mute);
    Options scripted;
    ASSERT_TRUE(parseOptions({"--input", "wheel:-2.5@3", "--input", "tap:320,310@1.5", "--input", "back@4", "--input",
                              "key:backtab@5"},
                             scripted, error))
        << error;
    ASSERT_EQ(scripted.inputs.size(), 4u);
    EXPECT_EQ(scripted.inputs[0].kind, ScriptedInput::Kind::Tap) << "kept in time order";
    EXPECT_FLOAT_EQ(scripted.inputs[0].y, 310);
    EXPECT_FLOAT_EQ(scripted.inputs[1].amount, -2.5f);
    EXPECT_EQ(scripted.inputs[2].kind, ScriptedInput::Kind::Back);
    EXPECT_EQ(scripted.inputs[3].kind, ScriptedInput::Kind::Key);
    EXPECT_EQ(scripted.inputs[3].key, engine::KeyCode::KEY_BACK_TAB);
    Options defaults;
    ASSERT_TRUE(parseOptions({}, defaults, error));
    EXPECT_EQ(defaults.level, 1);
    EXPECT_FALSE(defaults.openLevel) << "no option: the home screen";
    EXPECT_EQ(defaults.language, -1);
    EXPECT_TRUE(defaults.screenshot.empty());
    EXPECT_FALSE(defaults.fit.has_value());
    EXPECT_EQ(defaults.redraw, RedrawMode::ChangedRegions);
    Options drawing;
    ASSERT_TRUE(parseOptions({"--fit", "exact", "--redraw", "full"}, drawing, error)) << error;
    EXPECT_EQ(drawing.fit, Fit::Exact);
    EXPECT_EQ(drawing.redraw, RedrawMode::Full);
    EXPECT_TRUE(drawing.lessons);
    ASSERT_TRUE(parseOptions({"--fit", "letterbox", "--redraw", "changed", "--board-only", "--no-lessons"}, drawing, error))
        << error;
    EXPECT_TRUE(drawing.boardOnly);
    EXPECT_FALSE(drawing.lessons);
    EXPECT_EQ(drawing.fit, Fit::Letterbox);
    EXPECT_EQ(drawing.redraw, RedrawMode::ChangedRegions);

    const std::vector<std::vector<std::string>> bad = {
        {"--level"}, {"--level", "0"}, {"--level", "two"}, {"--level", "1.5"}, {"--after", "-1"},
        {"--size", "big"}, {"--seed", "x"}, {"--lang", "2"}, {"--input", "tap:1@2"}, {"--input", "wave@1"},
        {"--input", "key:F5@1"}, {"--input", "key@1"},
        {"--frobnicate"}, {"--fit", "stretch"}, {"--redraw", "some"}, {"--export"},
        {"--import", "a.json", "--export", "b.json"}};
    for (const auto& args : bad) {
        Options x;
        error.clear();
        EXPECT_FALSE(parseOptions(args, x, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

// The window's view as the front end sets it up: frame in pixels, exact fit.
TEST(WindowMapping, StretchesEachAxisAndFlipsY) {
    struct Case {
        float x, y;
        int w, h;
        engine::Vec2 want;
    };
    const Case cases[] = {
        {0, 0, 640, 1136, {0, 1136}},
        {320, 568, 640, 1136, {320, 568}},
        {160, 284, 320, 568, {320, 568}},   // half size
        {100, 0, 200, 1136, {320, 1136}},  // narrower window: x stretched alone
        {0, 1136, 640, 1136, {0, 0}},
    };
    for (const Case& c : cases) {
        engine::RefPtr<engine::GLView> view(engine::GLView::createWithRect(
            "test", engine::Rect(0, 0, static_cast<float>(c.w), static_cast<float>(c.h))));
        view->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::EXACT_FIT);
        engine::Vec2 p = view->convertFrameToDesign({c.x, c.y});
        EXPECT_NEAR(p.x, c.want.x, 1e-3) << c.x << "," << c.y << " in " << c.w << "x" << c.h;
        EXPECT_NEAR(p.y, c.want.y, 1e-3) << c.x << "," << c.y << " in " << c.w << "x" << c.h;
        engine::Vec2 back = view->convertDesignToFrame(p);
        EXPECT_NEAR(back.x, c.x, 1e-3);
        EXPECT_NEAR(back.y, c.y, 1e-3);
    }
    engine::AutoreleasePool::getInstance().clear();  // no frame runs here to release the views
}

// Runs the built program off-screen and reads its picture back.
class Screenshot : public ::testing::Test {
protected:
    void SetUp() override {
        if (!sharedSurface()) GTEST_SKIP() << "no OpenGL ES context can be made here";
    }
    bool shoot(const std::string& args, std::vector<uint8_t>& rgba, int& w, int& h) {
        const std::string file = (std::filesystem::temp_directory_path() /
                                  ("tivra-shot-" + std::to_string(::getpid()) + ".png")).string();
        // The game screen keeps its player's data in a folder of the test, not the user's.
        const std::string folder = (std::filesystem::temp_directory_path() / ("tivra-shot-data-" + std::to_string(::getpid()))).string();
        const std::string cmd = "TIVRA_WRITABLE_PATH='" + folder + "' " + std::string(TIVRA_BINARY_DIR) + "/desktop/tivra --screenshot " +
                                file + " " + args + " > /dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0) return false;
        engine::Data data = engine::FileUtils::getInstance()->getDataFromFile(file);
        std::filesystem::remove(file);
        std::filesystem::remove_all(folder);
        return decodePng(data.data(), data.size(), file, rgba, w, h);
    }
};

TEST_F(Screenshot, ARunReplaysTheSameFrameAndAnotherLevelShowsAnotherBoard) {
    std::vector<uint8_t> first, again, other;
    int w = 0, h = 0;
    ASSERT_TRUE(shoot("--level 4 --seed 3 --after 1.5", first, w, h));
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 1136);
    ASSERT_TRUE(shoot("--level 4 --seed 3 --after 1.5", again, w, h));
    ASSERT_TRUE(shoot("--level 1 --seed 3 --after 1.5", other, w, h));
    EXPECT_TRUE(first == again);
    EXPECT_FALSE(first == other);
}

TEST_F(Screenshot, SizeOptionScalesTheWholeDesign) {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(shoot("--level 1 --after 3 --size 320x568", px, w, h));
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 568);
}

TEST_F(Screenshot, LetterboxKeepsTheProportionsWithABackdropAroundAndTheBoardFrameWhole) {
    std::vector<uint8_t> boxed, stretched;
    int w = 0, h = 0;
    ASSERT_TRUE(shoot("--level 4 --after 1 --fit letterbox --size 900x1136", boxed, w, h));
    ASSERT_EQ(w, 900);
    ASSERT_TRUE(shoot("--level 4 --after 1 --fit exact --size 900x1136", stretched, w, h));
    auto red = [&](const std::vector<uint8_t>& px, int x, int y) { return px[(static_cast<size_t>(y) * 900 + x) * 4]; };
    // One scale: the design area is 640 wide in the middle (x 130 to 770), the margins dark.
    EXPECT_LT(red(boxed, 20, 100), 80);
    EXPECT_LT(red(boxed, 880, 100), 80);
    EXPECT_GT(red(boxed, 140, 100), 180);  // the scene's own pink backdrop
    // The board's left frame reaches past the design area's edge and is drawn there.
    EXPECT_GT(red(boxed, 129, 681), 180);
    // The exact fit stretches the scene over the whole window instead.
    EXPECT_GT(red(stretched, 20, 100), 180);
}

// The real window under Xvfb: the loop draws, presents and reports its whole run.
TEST(Window, ARunUnderXvfbDrawsAndReportsItsFigures) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run here";
    const std::string out = (std::filesystem::temp_directory_path() /
                             ("tivra-window-" + std::to_string(::getpid()) + ".json")).string();
    // Under the sanitizers the window's system libraries (D-Bus, the GL driver) keep what they
    // allocate to the end: the game's own leaks are checked off-screen.
    const char* asan = std::getenv("ASAN_OPTIONS");
    // The player's data in a folder of the test, not the user's.
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("tivra-window-data-" + std::to_string(::getpid()))).string();
    const std::string cmd = "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":detect_leaks=0 SDL_AUDIODRIVER=dummy " +
                            "TIVRA_WRITABLE_PATH='" + folder + "' xvfb-run -a -s '-screen 0 1280x1400x24' " +
                            std::string(TIVRA_BINARY_DIR) + "/desktop/tivra --level 1 --run-for 2 --autoplay --stats > " +
                            out + " 2> /dev/null";
    const int status = std::system(cmd.c_str());
    std::filesystem::remove_all(folder);
    ASSERT_EQ(status, 0);
    engine::Data data = engine::FileUtils::getInstance()->getDataFromFile(out);
    std::filesystem::remove(out);
    const std::string json(data.begin(), data.end());
    for (const char* key : {"\"first_frame_ms\"", "\"frames\"", "\"cpu_ms_per_frame\"", "\"resting_cpu_percent\"",
                            "\"cpu_timeline\""})
        EXPECT_NE(json.find(key), std::string::npos) << key << " in " << json;
    const size_t at = json.find("\"frames\":");
    ASSERT_NE(at, std::string::npos);
    EXPECT_GT(std::atoi(json.c_str() + at + 9), 0) << json;
}

// The window size of the settings: the window opens at the stored size, a smaller size chosen
// in the settings popup during the run is applied at once, and the next start opens at it.
TEST(Window, OpensAtTheStoredSizeAndFollowsTheSettingsPopup) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run here";
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("tivra-window-size-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    {
        std::ofstream store(folder / "UserDefault.xml");
        store << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<userDefaultRoot>"
              << "<entry key=\"WindowSizeTY_2\">2</entry></userDefaultRoot>\n";
    }
    const std::string log = (folder / "log.txt").string();
    const char* asan = std::getenv("ASAN_OPTIONS");
    // The taps come at moments of the game's own clock, the run ends on the wall clock: on a
    // loaded machine the game's clock falls behind, so the run that taps has room to spare.
    auto run = [&](const std::string& runFor, const std::string& inputs) {
        const std::string cmd = "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":detect_leaks=0 SDL_AUDIODRIVER=dummy " +
                                "TIVRA_WRITABLE_PATH='" + folder.string() + "/' xvfb-run -a -s '-screen 0 1280x1400x24' " +
                                std::string(TIVRA_BINARY_DIR) + "/desktop/tivra --run-for " + runFor + " --lang 0 " + inputs +
                                " > /dev/null 2> '" + log + "'";
        const int status = std::system(cmd.c_str());
        std::ifstream in(log);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(status, 0) << text;
        return text;
    };
    // The option menu, its settings button, then the window's minus: medium becomes small. The
    // design's shape with its margins is 656 by 1136 points: three quarters, then half.
    const std::string first = run("8", "--input tap:72,72@1.5 --input tap:72,530@2 --input tap:130,244@2.8");
    EXPECT_NE(first.find("opened: the window is 492 by 852 points"), std::string::npos) << first;
    EXPECT_NE(first.find("settings: the window is 328 by 568 points"), std::string::npos) << first;
    const std::string second = run("3.5", "");
    EXPECT_NE(second.find("opened: the window is 328 by 568 points"), std::string::npos) << second;
    fs::remove_all(folder);
}

}  // namespace
}  // namespace desktop::test
