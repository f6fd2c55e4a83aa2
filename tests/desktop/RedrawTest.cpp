// Drawing only what changed gives exactly the pixels of drawing everything, on every frame of a
// recorded play: pieces swapping, clearing and falling, then an idle player with the hint
// pulsing and ghosts and cannons at rest; in a framebuffer that keeps its pixels and through
// the renderer's canvas; with the design stretched over the framebuffer and letterboxed.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cstdint>
#include <vector>

#include "DrawingFixture.h"
#include "desktop/DemoPlay.h"
#include "desktop/FrameTexture.h"
#include "desktop/FrontEnd.h"
#include "desktop/PngCodec.h"
#include "engine/GLView.h"
#include "engine/Sprite.h"

namespace desktop::test {
namespace {

struct Case {
    const char* what;
    int level;
    int width, height;
    Fit fit;
    bool keeps;  // the framebuffer keeps its pixels (else the renderer draws through its canvas)
    bool rests;  // some frames change nothing (no idle loops on the board)
};

// What one way of drawing showed, frame by frame.
struct PlayRun {
    std::vector<uint64_t> hashes;
    std::vector<uint8_t> kept;                   // the pixels of the frame asked for
    int partial = 0, skipped = 0, overCache = 0;  // frames drawn in part, not at all, over the cache
};

uint64_t hashOf(const std::vector<uint8_t>& px) {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : px) h = (h ^ b) * 1099511628211ull;
    return h;
}

PlayRun play(const Case& c, RedrawMode mode, size_t keep = SIZE_MAX) {
    PlayRun run;
    engine::Director::resetForTests();
    engine::TextureCache::resetForTests();
    engine::SpriteFrameCache::resetForTests();
    setUpSearchPaths(Options{});
    sharedSurface()->bind();
    FrameTexture target;
    EXPECT_TRUE(target.resize(c.width, c.height));
    {
        GLRenderer renderer;
        EXPECT_TRUE(renderer.init());
        renderer.setDesignSize({640, 1136});
        renderer.setRedrawMode(mode);
        engine::RefPtr<engine::GLView> view(engine::GLView::createWithRect(
            "test", engine::Rect(0, 0, static_cast<float>(c.width), static_cast<float>(c.height))));
        applyFit(*view, {640, 1136}, c.fit);
        const Placement placement = placementOf(*view);
        renderer.setPlacement(placement);
        auto* director = engine::Director::getInstance();
        director->setRenderer(&renderer);
        DemoPlay demo(c.level, 23, 25);
        demo.start();
        auto frame = [&](bool drag, bool look) {
            renderer.beginFrame();
            drag ? demo.step() : demo.stepIdle();
            if (!look) return;
            glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer());
            const auto& rects = renderer.draw(placement, c.keeps);
            const GLRenderer::Stats& stats = renderer.getStats();
            if (rects.empty()) ++run.skipped;
            else if (!stats.full) ++run.partial;
            if (!rects.empty() && stats.cachedPieces > 0) ++run.overCache;
            std::vector<uint8_t> px = renderer.readPixels(c.width, c.height);
            if (run.hashes.size() == keep) run.kept = px;
            run.hashes.push_back(hashOf(px));
        };
        for (int i = 0; i < 150; ++i) frame(true, true);    // moves, clears, falls
        for (int i = 0; i < 360; ++i) frame(false, false);  // the player stops; the hint comes
        for (int i = 0; i < 60; ++i) frame(false, true);    // the hint pulsing, idle loops
        director->setRenderer(nullptr);
        engine::Director::resetForTests();
        engine::TextureCache::resetForTests();
        engine::SpriteFrameCache::resetForTests();
    }
    target.release();
    return run;
}

class Redraw : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        if (!sharedSurface()) GTEST_SKIP() << "no OpenGL ES context can be made here";
    }
};

TEST_P(Redraw, ChangedRegionsGiveTheFullRedrawsPixelsOnEveryFrame) {
    const Case& c = GetParam();
    const PlayRun full = play(c, RedrawMode::Full);
    const PlayRun changed = play(c, RedrawMode::ChangedRegions);
    ASSERT_EQ(full.hashes.size(), changed.hashes.size());
    for (size_t i = 0; i < full.hashes.size(); ++i) {
        if (full.hashes[i] == changed.hashes[i]) continue;
        // Both pictures of the first frame that differs, for a look.
        writePng(::testing::TempDir() + "redraw_full.png", play(c, RedrawMode::Full, i).kept, c.width, c.height);
        writePng(::testing::TempDir() + "redraw_changed.png", play(c, RedrawMode::ChangedRegions, i).kept, c.width,
                 c.height);
        FAIL() << c.what << ": frame " << i << " differs (pictures in " << ::testing::TempDir() << "redraw_*.png)";
    }
    // The play went through every way of drawing.
    EXPECT_GT(changed.partial, 50) << c.what;
    if (c.rests) {
        EXPECT_GT(changed.skipped, 5) << c.what;
    }
    EXPECT_GT(changed.overCache, 20) << c.what;
    EXPECT_EQ(full.partial, 0) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    RecordedPlays, Redraw,
    ::testing::Values(Case{"level 4 stretched, kept framebuffer", 4, 320, 568, Fit::Exact, true, true},
                      Case{"level 9 (ghosts) letterboxed, through the canvas", 9, 400, 568, Fit::Letterbox, false, false},
                      Case{"level 10 (cannons) letterboxed, kept framebuffer", 10, 400, 568, Fit::Letterbox, true, false}),
    [](const ::testing::TestParamInfo<Case>& p) { return "level" + std::to_string(p.param.level); });

}  // namespace
}  // namespace desktop::test
