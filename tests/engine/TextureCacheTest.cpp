/*
 * Checks that textures are cached by name, that a picture's size is known before its pixels, and
 * that decoding can run on other threads. The tests plug a small decoder of their own into the
 * TextureCache, then trigger it through addImageAsync() and frames, or through decodeAhead()
 * directly. Results show in the textures' hasDecodedPixels() and in what the decoder notes down.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/FileUtils.h"
#include "engine/Texture2D.h"

namespace engine::test {
namespace {

class Textures : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TextureCache::resetForTests();
        FileUtils::resetForTests();
        FileUtils::getInstance()->setSearchPaths({std::string(TIVRA_SOURCE_DIR) + "/tests/engine/data"});
    }
    void TearDown() override {
        TextureCache::resetForTests();
        FileUtils::resetForTests();
        EngineTest::TearDown();
    }
    // Steps frames until `done` or a bound.
    void stepUntil(const bool& done) {
        // The callback runs inside step() on this thread, so the plain flag needs no lock. The
        // bound of 2000 rounds with a 1 ms sleep lets a lost callback fail the test after some
        // seconds and not hang it.
        for (int i = 0; i < 2000 && !done; ++i) {
            director()->step(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

TEST_F(Textures, SizeFromTheHeaderAndPlaceholderForMissing) {
    TextureCache* cache = TextureCache::getInstance();
    Texture2D* pic = cache->addImage("ui_pic.png");
    EXPECT_FALSE(pic->isPlaceholder());
    EXPECT_GT(pic->getPixelsWide(), 0);
    EXPECT_EQ(cache->addImage("ui_pic.png"), pic) << "loaded once";
    Texture2D* missing = cache->addImage("no/such/picture.png");
    EXPECT_TRUE(missing->isPlaceholder());
    EXPECT_EQ(missing->getPixelsWide(), 64);
}

TEST_F(Textures, AsyncLoadDecodesOnTheWorkerAndCallsBackOnTheMainThread) {
    TextureCache* cache = TextureCache::getInstance();
    const std::thread::id mainThread = std::this_thread::get_id();
    std::thread::id decodedOn;
    cache->setDecoder([&](const std::vector<uint8_t>&, const std::string&, std::vector<uint8_t>& rgba, int& w, int& h) {
        decodedOn = std::this_thread::get_id();
        w = h = 0;  // sizes that disagree with the header are not kept
        rgba.assign(4, 255);
        return true;
    });
    bool done = false;
    Texture2D* got = nullptr;
    std::thread::id calledOn;
    cache->addImageAsync("ui_pic.png", [&](Texture2D* t) {
        got = t;
        calledOn = std::this_thread::get_id();
        done = true;
    });
    EXPECT_EQ(got, nullptr) << "never called back before a frame";
    stepUntil(done);
    ASSERT_TRUE(done);
    EXPECT_EQ(calledOn, mainThread);
    EXPECT_NE(decodedOn, mainThread);
    EXPECT_EQ(cache->getTextureForKey("ui_pic.png"), got);
    EXPECT_FALSE(got->hasDecodedPixels()) << "pixels of the wrong size are dropped";
    // The decoder refers to locals of this test, so it is taken out before they go.
    cache->setDecoder(nullptr);
}

TEST_F(Textures, DecodeAheadDecodesWhatNoDrawHasTakenWhileAskedTo) {
    TextureCache* cache = TextureCache::getInstance();
    Texture2D* pic = cache->addImage("ui_pic.png");
    Texture2D* bar = cache->addImage("ui_bar.png");
    Texture2D* missing = cache->addImage("no/such/picture.png");
    EXPECT_EQ(cache->decodeAhead([] { return true; }), 0u) << "nothing without a decoder";
    // Atomic because the helper threads of the last step may call the decoder at the same time.
    std::atomic<int> calls{0};
    bool wrongSize = false;
    cache->setDecoder([&](const std::vector<uint8_t>& file, const std::string& name, std::vector<uint8_t>& rgba, int& w,
                          int& h) {
        ++calls;
        EXPECT_FALSE(file.empty()) << name;
        // Looks up the size read from the header, because only pixels of that size are kept.
        Texture2D* t = cache->getTextureForKey(name);
        w = t->getPixelsWide() + (wrongSize ? 1 : 0);
        h = t->getPixelsHigh();
        rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 255);
        return true;
    });
    // Asked to stop at once: nothing decoded.
    EXPECT_EQ(cache->decodeAhead([] { return false; }), 0u);
    EXPECT_EQ(calls, 0);
    // One at a time while asked: the first picture only.
    int asked = 0;
    // The condition is asked before each picture: 0 < 1 lets the first through, 1 < 1 stops the
    // second.
    EXPECT_EQ(cache->decodeAhead([&] { return asked++ < 1; }), 1u);
    // Either may come first, so the test asks only that one of the two is decoded.
    EXPECT_NE(pic->hasDecodedPixels(), bar->hasDecodedPixels());
    // The rest; never the placeholder, nor a picture decoded already.
    EXPECT_EQ(cache->decodeAhead([] { return true; }), 1u);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(pic->hasDecodedPixels());
    EXPECT_TRUE(bar->hasDecodedPixels());
    EXPECT_FALSE(missing->hasDecodedPixels());
    // Pixels taken by a draw are not decoded again; pixels of the wrong size are not kept.
    pic->takeDecodedPixels();
    bar->takeDecodedPixels();
    // Backend data marks a picture that has been drawn. pic gets none, so it counts as still to be
    // decoded; it alone reaches the decoder, as call 3, and its wrong-sized pixels are not
    // counted.
    bar->setBackendData(std::make_unique<Texture2D::BackendData>());
    wrongSize = true;
    EXPECT_EQ(cache->decodeAhead([] { return true; }), 0u);
    EXPECT_EQ(calls, 3) << "the drawn picture is left alone";
    EXPECT_FALSE(pic->hasDecodedPixels());
    // With helper threads every picture is decoded once.
    wrongSize = false;
    for (int i = 0; i < 6; ++i) cache->addImage("missing_" + std::to_string(i) + ".png");
    for (const char* name : {"ui_font.png", "ui_pic.png"}) cache->addImage(name);
    // Two are due: ui_font.png is new, and ui_pic.png lost its wrong-sized pixels above. The six
    // missing files are placeholders and are passed over, so the calls go from 3 to 5.
    EXPECT_EQ(cache->decodeAhead([] { return true; }, 3), 2u);
    EXPECT_EQ(calls, 5);
    EXPECT_TRUE(pic->hasDecodedPixels());
    EXPECT_TRUE(cache->getTextureForKey("ui_font.png")->hasDecodedPixels());
    cache->setDecoder(nullptr);
}

}  // namespace
}  // namespace engine::test
