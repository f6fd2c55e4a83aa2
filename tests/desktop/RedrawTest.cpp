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
#include "desktop/FrameDiff.h"
#include "desktop/FrameTexture.h"
#include "desktop/FrontEnd.h"
#include "desktop/PngCodec.h"
#include "engine/ClippingNode.h"
#include "engine/DrawNode.h"
#include "engine/GLView.h"
#include "engine/Sprite.h"

namespace desktop::test {
namespace {

// The play bench_desktop_redraw measures: the same seed and the same rhythm of drags.
constexpr long kSeed = 11;
constexpr int kDragEvery = 30;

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
        DemoPlay demo(c.level, kSeed, kDragEvery);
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

// What the board's plays do not have: an inverted clip nested in a plain one with moving
// stencils, a clip that turns inside out, pieces that only change their order, a picture whose
// pixels change while its size stays.
TEST(RedrawScene, ChangedRegionsGiveTheFullRedrawsPixelsThroughClipsReordersAndNewPixels) {
    if (!sharedSurface()) GTEST_SKIP() << "no OpenGL ES context can be made here";
    int partial = 0;  // frames the changed-region redraw drew in part
    auto run = [&partial](RedrawMode mode) {
        engine::Director::resetForTests();
        engine::TextureCache::resetForTests();
        std::vector<uint64_t> hashes;
        sharedSurface()->bind();
        FrameTexture target;
        EXPECT_TRUE(target.resize(kSide, kSide));
        GLRenderer renderer;
        EXPECT_TRUE(renderer.init());
        renderer.setDesignSize({kSide, kSide});
        renderer.setRedrawMode(mode);
        const Placement placement = Placement::whole(kSide, kSide);
        engine::RefPtr<engine::Scene> root(engine::Scene::create());
        auto solid = [](const char* key, engine::Color4B c, int w = 8) {
            std::vector<uint8_t> px(static_cast<size_t>(w) * w * 4);
            for (size_t i = 0; i < px.size(); i += 4) px[i] = c.r, px[i + 1] = c.g, px[i + 2] = c.b, px[i + 3] = c.a;
            return engine::Texture2D::createWithPixels(key, std::move(px), w, w);
        };
        auto block = [&](const char* key, float x, float y, float side, engine::Color4B c) {
            auto* sprite = engine::Sprite::createWithTexture(solid(key, c));
            sprite->setAnchorPoint({0, 0});
            sprite->setPosition(x, y);
            sprite->setScale(side / 8);
            return sprite;
        };
        root->addChild(block("ground", 0, 0, 200, {40, 60, 80, 255}), -1);
        auto* outerStencil = engine::DrawNode::create();
        outerStencil->drawSolidRect({10, 10}, {110, 110}, {1, 1, 1, 1});
        auto* outer = engine::ClippingNode::create(outerStencil);
        auto* innerStencil = block("hole", 40, 40, 50, {255, 255, 255, 255});
        auto* inner = engine::ClippingNode::create(innerStencil);
        inner->setInverted(true);
        auto* under = block("under", 20, 20, 80, {200, 40, 40, 200});
        inner->addChild(under);
        outer->addChild(inner);
        root->addChild(outer);
        auto* a = block("a", 120, 120, 40, {0, 200, 0, 160});
        auto* b = block("b", 135, 135, 40, {0, 0, 220, 160});
        root->addChild(a, 1);
        root->addChild(b, 2);
        auto* changing = engine::Sprite::createWithTexture(solid("changing", {250, 250, 0, 255}, 16));
        changing->setPosition(170, 30);
        root->addChild(changing, 3);
        // One change a frame, each small, so that no frame is drawn whole.
        for (int frame = 0; frame < 48; ++frame) {
            switch (frame % 8) {
            case 0: innerStencil->setPositionX(40 + static_cast<float>(frame % 5) * 4); break;
            case 1: root->reorderChild(a, a->getLocalZOrder() == 1 ? 3 : 1); break;  // order only
            case 2: {
                std::vector<uint8_t> px(16 * 16 * 4, static_cast<uint8_t>(40 * (frame % 6)));
                for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
                changing->getTexture()->setPixels(std::move(px), 16, 16);  // the same size
                break;
            }
            case 3: inner->setInverted(!inner->isInverted()); break;
            case 4: outerStencil->setPositionY(static_cast<float>(frame % 3)); break;
            case 5: under->setOpacity(under->getOpacity() == 200 ? 255 : 200); break;
            default: break;
            }
            renderer.recordTree(root.get());
            glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer());
            if (!renderer.draw(placement).empty() && !renderer.getStats().full) ++partial;
            hashes.push_back(hashOf(renderer.readPixels(kSide, kSide)));
        }
        root = {};
        engine::Director::resetForTests();  // lets go of what the frames autoreleased
        engine::TextureCache::resetForTests();
        return hashes;
    };
    const std::vector<uint64_t> full = run(RedrawMode::Full);
    const std::vector<uint64_t> changed = run(RedrawMode::ChangedRegions);
    ASSERT_EQ(full.size(), changed.size());
    for (size_t i = 0; i < full.size(); ++i) EXPECT_EQ(full[i], changed[i]) << "frame " << i;
    EXPECT_EQ(partial, 35) << "every change after the first frame drawn in part";
}

// A large picture that fades in at its top is drawn in bands (its transparent rows not at all,
// its opaque ones with blending off), and a changed area lying wholly in its opaque band is drawn
// from it on: the pixels stay those of the full redraw while pieces move under and over it.
TEST(RedrawScene, BandedPicturesAndTheAreasTheyCoverGiveTheFullRedrawsPixels) {
    if (!sharedSurface()) GTEST_SKIP() << "no OpenGL ES context can be made here";
    auto run = [](RedrawMode mode, std::vector<Blend>& bands) {
        engine::Director::resetForTests();
        engine::TextureCache::resetForTests();
        std::vector<uint64_t> hashes;
        sharedSurface()->bind();
        FrameTexture target;
        EXPECT_TRUE(target.resize(kSide, kSide));
        GLRenderer renderer;
        EXPECT_TRUE(renderer.init());
        renderer.setDesignSize({kSide, kSide});
        renderer.setRedrawMode(mode);
        const Placement placement = Placement::whole(kSide, kSide);
        engine::RefPtr<engine::Scene> root(engine::Scene::create());
        // 120 by 180: 20 transparent rows, 10 fading in, 140 opaque, 10 transparent.
        const int w = 120, h = 180;
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
                const uint8_t alpha = y < 20 || y >= 170 ? 0 : y < 30 ? static_cast<uint8_t>(25 * (y - 19)) : 255;
                p[0] = static_cast<uint8_t>(x * 2), p[1] = static_cast<uint8_t>(y), p[2] = 90, p[3] = alpha;
            }
        auto* backdrop = engine::Sprite::createWithTexture(engine::Texture2D::createWithPixels("backdrop", std::move(px), w, h));
        backdrop->setAnchorPoint({0, 0});
        backdrop->setPosition(30, 10);
        root->addChild(backdrop, 1);
        auto spot = [](const char* key, engine::Color4B c) {
            std::vector<uint8_t> pixels(12 * 12 * 4);
            for (size_t i = 0; i < pixels.size(); i += 4) pixels[i] = c.r, pixels[i + 1] = c.g, pixels[i + 2] = c.b, pixels[i + 3] = c.a;
            return engine::Sprite::createWithTexture(engine::Texture2D::createWithPixels(key, std::move(pixels), 12, 12));
        };
        engine::Sprite* under = spot("under", {220, 30, 30, 255});
        engine::Sprite* over = spot("over", {30, 200, 30, 128});
        root->addChild(under, 0);
        root->addChild(over, 2);
        for (int frame = 0; frame < 40; ++frame) {
            const float t = static_cast<float>(frame);
            under->setPosition(60 + t, 80 + t / 2);   // hidden under the opaque band, then beside it
            over->setPosition(50 + t * 2, 150 + t);   // over the band, then over its fading rows
            renderer.recordTree(root.get());
            if (frame == 0)
                for (const DrawPiece& piece : renderer.recorded().pieces())
                    if (piece.node == backdrop) bands.push_back(piece.state.blend);
            glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer());
            renderer.draw(placement);
            hashes.push_back(hashOf(renderer.readPixels(kSide, kSide)));
        }
        root = {};
        engine::Director::resetForTests();
        engine::TextureCache::resetForTests();
        return hashes;
    };
    std::vector<Blend> bands;
    const std::vector<uint64_t> full = run(RedrawMode::Full, bands);
    EXPECT_EQ(bands, (std::vector<Blend>{Blend::Normal, Blend::Opaque, Blend::Normal}))
        << "the fading rows and the band's edge rows blended, the band opaque, the transparent rows left out";
    bands.clear();
    const std::vector<uint64_t> changed = run(RedrawMode::ChangedRegions, bands);
    ASSERT_EQ(full.size(), changed.size());
    for (size_t i = 0; i < full.size(); ++i) EXPECT_EQ(full[i], changed[i]) << "frame " << i;
}

// The window does not visit the tree while nothing that decides the picture changed: every
// change of a recorded play must move the draw revision.
TEST(DrawRevision, EveryFrameThatLooksDifferentMovedTheRevision) {
    if (!sharedSurface()) GTEST_SKIP() << "no OpenGL ES context can be made here";
    for (int level : {4, 9, 10}) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        engine::Director::resetForTests();
        engine::TextureCache::resetForTests();
        setUpSearchPaths(Options{});
        sharedSurface()->bind();
        GLRenderer renderer;
        ASSERT_TRUE(renderer.init());
        auto* director = engine::Director::getInstance();
        director->setRenderer(&renderer);  // every step records (the board draws its effects)
        DemoPlay demo(level, kSeed, kDragEvery);
        demo.start();
        DrawList last;
        uint64_t lastRevision = 0;
        int still = 0, changed = 0;
        for (int frame = 0; frame < 900; ++frame) {
            // The revision before the step's visit: what the step changed, not the visit.
            frame < 400 ? demo.step() : demo.stepIdle();  // moves, then the hint and idle loops
            const uint64_t revision = engine::Node::getDrawRevision();
            if (frame > 0 && revision == lastRevision) {
                ++still;
                EXPECT_TRUE(compareFrames(last, renderer.recorded()).areas.empty()) << "frame " << frame;
            } else {
                ++changed;
            }
            last = renderer.recorded();
            lastRevision = engine::Node::getDrawRevision();
        }
        EXPECT_GT(changed, 300);
        if (level == 4) {
            EXPECT_GT(still, 10) << "a board at rest keeps its revision";
        }
        director->setRenderer(nullptr);
        engine::Director::resetForTests();
        engine::TextureCache::resetForTests();
    }
}

INSTANTIATE_TEST_SUITE_P(
    RecordedPlays, Redraw,
    ::testing::Values(Case{"level 4 stretched, kept framebuffer", 4, 320, 568, Fit::Exact, true, true},
                      Case{"level 9 (ghosts) letterboxed, through the canvas", 9, 400, 568, Fit::Letterbox, false, false},
                      Case{"level 10 (cannons) letterboxed, kept framebuffer", 10, 400, 568, Fit::Letterbox, true, false}),
    [](const ::testing::TestParamInfo<Case>& p) { return "level" + std::to_string(p.param.level); });

}  // namespace
}  // namespace desktop::test
