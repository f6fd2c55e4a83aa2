// Draws small trees off-screen and reads their pixels back. One GL context serves the whole
// suite; each test gets a fresh renderer, texture cache and frame cache.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "desktop/GLRenderer.h"
#include "desktop/OffscreenSurface.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"

namespace desktop::test {

inline constexpr int kSide = 200;  // design points and pixels, one to one
// The surface's size: half the game's design size, for whole screens.
inline constexpr int kSurfaceWidth = 320, kSurfaceHeight = 568;

inline OffscreenSurface* sharedSurface() {
    static std::unique_ptr<OffscreenSurface> surface = [] {
        auto s = std::make_unique<OffscreenSurface>();
        if (!s->create(kSurfaceWidth, kSurfaceHeight)) s.reset();
        return s;
    }();
    return surface.get();
}

class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!sharedSurface()) GTEST_SKIP() << "no OpenGL ES context can be made here";
        engine::Director::resetForTests();
        engine::TextureCache::resetForTests();
        engine::SpriteFrameCache::resetForTests();
        renderer = std::make_unique<GLRenderer>();
        ASSERT_TRUE(renderer->init());
        renderer->setDesignSize({kSide, kSide});
        renderer->setClearColor({0, 0, 0, 255});
        root = engine::Scene::create();
        root->retain();
    }
    void TearDown() override {
        if (root) root->release();
        engine::SpriteFrameCache::resetForTests();
        engine::TextureCache::resetForTests();
        renderer.reset();
        engine::Director::resetForTests();
        engine::FileUtils::resetForTests();
    }

    // Records and submits `root`, then keeps the pixels.
    void drawFrame() {
        renderer->recordTree(root);
        sharedSurface()->bind();
        renderer->submit(kSide, kSide);
        pixels = renderer->readPixels(kSide, kSide);
    }
    // The pixel at design point (x, y), y up.
    engine::Color4B at(int x, int y) const {
        const uint8_t* p = &pixels[(static_cast<size_t>(kSide - 1 - y) * kSide + static_cast<size_t>(x)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    // A texture of one colour made in memory.
    static engine::Texture2D* solid(const std::string& key, engine::Color4B c, int w = 8, int h = 8) {
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = c.r;
            px[i + 1] = c.g;
            px[i + 2] = c.b;
            px[i + 3] = c.a;
        }
        return engine::Texture2D::createWithPixels(key, std::move(px), w, h);
    }
    // A sprite of one colour filling the rectangle (x, y, w, h), anchored at its corner.
    engine::Sprite* block(float x, float y, float w, float h, engine::Color4B c) {
        auto* s = engine::Sprite::createWithTexture(solid("block", c));
        s->setAnchorPoint({0, 0});
        s->setPosition(x, y);
        s->setScale(w / 8, h / 8);
        return s;
    }

    std::unique_ptr<GLRenderer> renderer;
    engine::Scene* root = nullptr;
    std::vector<uint8_t> pixels;
};

// Colour channels within `tolerance` of each other, with both colours in the message.
inline ::testing::AssertionResult near(engine::Color4B a, engine::Color4B b, int tolerance = 3) {
    if (std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << int(a.r) << "," << int(a.g) << "," << int(a.b) << "), want ("
                                         << int(b.r) << "," << int(b.g) << "," << int(b.b) << ")";
}

}  // namespace desktop::test
