// A played board with the desktop ad network's banner along its bottom, then a rewarded video
// over it, drawn off-screen as the window draws them (TIVRA_DUMP=1 writes the pictures).
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "DrawingFixture.h"
#include "board/ChessLayer.h"
#include "board/MapsLoader.h"
#include "desktop/PngCodec.h"
#include "engine/FileUtils.h"
#include "engine/Random.h"
#include "platform/DesktopPlatform.h"

namespace desktop::test {
namespace {

// Builds one settled board in the design space of 640 by 1136, then lets a DesktopPlatform open
// ads over it. Each picture is recorded from root alone, so an ad counts as drawn only if it
// appears under that scene. Results come back through the native callback into results_, in the
// order the ads report them.
class AdOverlayDrawing : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the
        // lines below would use a renderer that was never made.
        if (IsSkipped()) return;
        engine::FileUtils::getInstance()->setSearchPaths(
            {std::string(TIVRA_BINARY_DIR) + "/content", std::string(TIVRA_SOURCE_DIR) + "/assets"});
        // The process id keeps test processes running side by side out of each other's folder.
        folder_ = std::filesystem::temp_directory_path() / ("tivra-ad-drawing-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        // Seeded before the board is made, so that each run draws the same pieces.
        engine::Random::seedAll(5);
        renderer->setDesignSize({640, 1136});
        MapsLoader loader;
        ASSERT_TRUE(loader.loadMapJsData(level_, MapsLoader::mapPath(4)));
        engine::Director::getInstance()->runWithScene(root);
        ChessLayer* board = ChessLayer::create();
        root->addChild(board);
        board->loadMap(level_);
        board->onStart();
        engine::Director::getInstance()->advance(2.0f);
        platform::ADManagerNative::Natives natives;
        // The callback captures this fixture, so TearDown has to clear it before the fixture goes.
        // It keeps the result and drops the id.
        natives.openResult = [this](int, int result) { results_.push_back(result); };
        platform::ADManagerNative::setNatives(natives);
        desktop_ = std::make_unique<platform::DesktopPlatform>(folder_.string() + "/");
    }
    void TearDown() override {
        // The platform goes first, while its folder and the director still exist. This also runs
        // after a skipped SetUp, with a null desktop_ and an empty folder_.
        desktop_.reset();
        platform::ADManagerNative::setNatives({});
        std::filesystem::remove_all(folder_);
        DrawingTest::TearDown();
    }
    std::vector<uint8_t> screen(const char* dumpName) {
        renderer->recordTree(root);
        sharedSurface()->bind();
        renderer->submit(kSurfaceWidth, kSurfaceHeight);
        auto pixels = renderer->readPixels(kSurfaceWidth, kSurfaceHeight);
        if (std::getenv("TIVRA_DUMP")) writePng(std::string("/tmp/") + dumpName, pixels, kSurfaceWidth, kSurfaceHeight);
        return pixels;
    }
    // The pixel at design point (x, y), y up, on the half-size surface.
    static engine::Color4B pixel(const std::vector<uint8_t>& px, float x, float y) {
        // Rows are stored from the top, so y is flipped: design point (320, 12) is column 160, row
        // 568 - 1 - 6 = 561.
        const int sx = static_cast<int>(x / 2), sy = kSurfaceHeight - 1 - static_cast<int>(y / 2);
        const uint8_t* p = &px[(static_cast<size_t>(sy) * kSurfaceWidth + static_cast<size_t>(sx)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    static int brightness(engine::Color4B c) { return c.r + c.g + c.b; }

    std::filesystem::path folder_;
    _T_CANDY_MAPS level_;
    std::unique_ptr<platform::DesktopPlatform> desktop_;
    std::vector<int> results_;
};

TEST_F(AdOverlayDrawing, ABannerAlongTheBottomThenAVideoOverTheBoard) {
    const auto before = screen("ad_none.png");
    desktop_->openAd({{"id", "1"}, {"type", "banner"}});
    const auto banner = screen("ad_banner.png");
    // The strip's dark blue where the board's backdrop was; the board above it unchanged.
    const engine::Color4B strip = pixel(banner, 320, 12);
    EXPECT_LT(strip.r, 60);
    EXPECT_GT(strip.b, strip.r);
    EXPECT_EQ(pixel(banner, 320, 600), pixel(before, 320, 600));

    desktop_->openAd({{"id", "2"}, {"type", "video"}, {"seconds", "5"}});
    engine::Director::getInstance()->advance(2.0f);
    const auto video = screen("ad_video.png");
    // At most a third of the old brightness plus 10 of slack: a sum of 600 before must fall below
    // 210.
    EXPECT_LT(brightness(pixel(video, 20, 1100)), brightness(pixel(before, 20, 1100)) / 3 + 10);  // veiled
    const engine::Vec2 close = desktop_->overlayFor(2)->getCloseButtonPosition();
    const engine::Color4B button = pixel(video, close.x - 30, close.y - 30);
    EXPECT_GT(button.r, 150);  // the red close button
    // Five seconds asked for, two advanced.
    EXPECT_EQ(desktop_->overlayFor(2)->getSecondsLeft(), 3);
    // Just past the three seconds left, so the video runs out by itself.
    engine::Director::getInstance()->advance(3.1f);
    EXPECT_EQ(results_, (std::vector<int>{0, 0}));  // the banner shown, the video watched
    const auto after = screen("ad_after.png");
    // Sampled near the top, away from the banner, which the test never closes.
    EXPECT_EQ(pixel(after, 20, 1100), pixel(before, 20, 1100));
}

}  // namespace
}  // namespace desktop::test
