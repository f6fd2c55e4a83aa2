// Pixels of real drawing: sprites, colours, clipping, shapes, batching and change detection.
#include <filesystem>

#include "DrawingFixture.h"
#include "desktop/PngCodec.h"
#include "engine/ClippingNode.h"
#include "engine/DrawNode.h"
#include "engine/FileUtils.h"
#include "engine/ParticleSystemQuad.h"

namespace desktop::test {
namespace {

using engine::Color4B;

const Color4B kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255}, kYellow{255, 255, 0, 255};

// Probes sit two or three pixels either side of an edge, so a sprite that is slightly too big, too
// small or shifted fails. The layer is placed by its lower left corner and covers 170..190 by
// 10..30, which leaves (165, 20) black; centred on its position it would reach that probe.
TEST_F(DrawingTest, SpritesShowColourOpacityAnchorAndGreyLook) {
    // Anchor at the centre by default: a 40 by 40 sprite at (50, 50) covers 30..70.
    auto* white = engine::Sprite::createWithTexture(solid("w", kWhite, 40, 40));
    white->setPosition(50, 50);
    white->setColor({255, 0, 0});
    // White tinted red at opacity 128 over black gives 255 * 128 / 255 = 128 in the red channel,
    // which checks tint and fade in one colour.
    white->setOpacity(128);
    root->addChild(white);
    auto* grey = engine::Sprite::createWithTexture(solid("r", kRed, 40, 40));
    grey->setAnchorPoint({0, 0});
    grey->setPosition(120, 120);
    // The grey look weighs the channels by luminance: red counts about 0.299, and 0.299 * 255 is
    // 76 in each channel. A plain average would give 85.
    grey->setGray(true);
    root->addChild(grey);
    auto* layer = engine::LayerColor::create({0, 0, 255, 255}, 20, 20);
    layer->setPosition(170, 10);
    root->addChild(layer);
    drawFrame();
    EXPECT_TRUE(near(at(50, 50), {128, 0, 0, 255}));
    EXPECT_TRUE(near(at(32, 68), {128, 0, 0, 255}));
    EXPECT_TRUE(near(at(28, 50), kBlack));
    EXPECT_TRUE(near(at(72, 50), kBlack));
    EXPECT_TRUE(near(at(140, 140), {76, 76, 76, 255}));  // luminance of pure red
    EXPECT_TRUE(near(at(118, 140), kBlack));
    EXPECT_TRUE(near(at(180, 20), kBlue));
    EXPECT_TRUE(near(at(165, 20), kBlack));
}

// Three corners are enough to tell the orientations apart, because the four quadrants have four
// different colours. The probes count y from the bottom while the pixel rows count from the top,
// so at(10, 90) looks at the first rows of the unflipped picture.
TEST_F(DrawingTest, TextureRectanglesRotatedFramesAndFlips) {
    // A 2 by 2 picture of 16-pixel quadrants: red top left, green top right, blue bottom left,
    // yellow bottom right (rows from the top).
    std::vector<uint8_t> px(32 * 32 * 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            Color4B c = y < 16 ? (x < 16 ? kRed : kGreen) : (x < 16 ? kBlue : kYellow);
            uint8_t* p = &px[static_cast<size_t>((y * 32 + x) * 4)];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
        }
    auto* tex = engine::Texture2D::createWithPixels("quads", px, 32, 32);
    struct Case {
        engine::Rect rect;
        bool rotated, flipX, flipY;
        Color4B topLeft, topRight, bottomLeft;
    };
    // In the rotated case each corner is looked up one quarter turn on: top left shows the stored
    // top right (green), top right the stored bottom right (yellow), bottom left the stored top
    // left (red).
    const Case cases[] = {
        {{0, 0, 32, 32}, false, false, false, kRed, kGreen, kBlue},
        {{16, 0, 16, 16}, false, false, false, kGreen, kGreen, kGreen},
        {{0, 0, 32, 32}, false, true, false, kGreen, kRed, kYellow},
        {{0, 0, 32, 32}, false, false, true, kBlue, kYellow, kRed},
        // Stored a quarter turn clockwise: the picture's top left is the stored top right.
        {{0, 0, 32, 32}, true, false, false, kGreen, kYellow, kRed},
    };
    for (const Case& c : cases) {
        // Each case draws alone; a sprite left from the case before would still cover the same
        // corner of the frame.
        root->removeAllChildren();
        auto* s = engine::Sprite::createWithTexture(tex, c.rect);
        // The creating call takes just the rectangle, so the rotated flag has to be set here. The
        // last argument is the untrimmed size; the rectangles are square, so a quarter turn leaves
        // it the same.
        s->setTextureRect(c.rect, c.rotated, c.rect.size);
        s->setAnchorPoint({0, 0});
        // Brings each rectangle to 100 by 100 so that the same probes serve all cases: a width of
        // 32 is scaled by 3.125, a width of 16 by 6.25.
        s->setScale(100.0f / c.rect.size.width);
        s->setFlippedX(c.flipX);
        s->setFlippedY(c.flipY);
        root->addChild(s);
        drawFrame();
        SCOPED_TRACE(testing::Message() << "rect x " << c.rect.origin.x << " rotated " << c.rotated << " flips "
                                        << c.flipX << c.flipY);
        EXPECT_TRUE(near(at(10, 90), c.topLeft));
        EXPECT_TRUE(near(at(90, 90), c.topRight));
        EXPECT_TRUE(near(at(10, 10), c.bottomLeft));
    }
}

// The green child covers the stencil and its surroundings, so both sides of the stencil's edge
// have something to show. Inverting must swap the two colours exactly: a clip that hid everything,
// or nothing, would fail one probe in either case.
TEST_F(DrawingTest, ClippingShowsChildrenInsideOrOutsideTheStencil) {
    struct Case {
        bool inverted;
        Color4B inside, outside;
    };
    for (const Case& c : {Case{false, kGreen, kBlack}, Case{true, kBlack, kGreen}}) {
        root->removeAllChildren();
        auto* stencil = engine::DrawNode::create();
        // The stencil's shape matters here, not its colour: the white fill must not show up in the
        // frame, where inside is green or black.
        stencil->drawSolidRect({50, 50}, {150, 150}, {1, 1, 1, 1});
        auto* clip = engine::ClippingNode::create(stencil);
        clip->setInverted(c.inverted);
        clip->addChild(block(0, 0, 200, 200, kGreen));
        root->addChild(clip);
        drawFrame();
        SCOPED_TRACE(c.inverted ? "inverted" : "plain");
        EXPECT_TRUE(near(at(100, 100), c.inside));
        EXPECT_TRUE(near(at(52, 148), c.inside));
        EXPECT_TRUE(near(at(100, 160), c.outside));  // a piece above the clipped area
        EXPECT_TRUE(near(at(40, 100), c.outside));
    }
}

// What shows is the overlap of both clips. At a threshold of 0.5 that is 0..100 cut with 40..90,
// so 40..90; at a threshold of 1 the inner clip grows to 40..140 and the overlap to 40..100. The
// probe at 95 turns red between the two frames while the one at 120 stays black.
TEST_F(DrawingTest, ClipsNestAndAlphaThresholdFollowsTheStencilPicture) {
    // Outer clip: the left half. Inner clip: a picture whose right half is transparent, placed
    // over the middle; with a threshold only its opaque half counts.
    auto* outerStencil = engine::DrawNode::create();
    outerStencil->drawSolidRect({0, 0}, {100, 200}, {1, 1, 1, 1});
    auto* outer = engine::ClippingNode::create(outerStencil);
    // All bytes start at 255, so the mask is opaque white; the loop then clears the alpha byte,
    // the fourth of each pixel, in columns 10 to 19. The colour bytes stay white, so alpha alone
    // decides what is cut away.
    std::vector<uint8_t> px(20 * 20 * 4, 255);
    for (int y = 0; y < 20; ++y)
        for (int x = 10; x < 20; ++x) px[static_cast<size_t>((y * 20 + x) * 4 + 3)] = 0;
    auto* maskSprite = engine::Sprite::createWithTexture(engine::Texture2D::createWithPixels("mask", px, 20, 20));
    maskSprite->setAnchorPoint({0, 0});
    maskSprite->setPosition(40, 0);
    maskSprite->setScale(5);  // covers 40..140 across, its opaque half 40..90
    auto* inner = engine::ClippingNode::create(maskSprite);
    inner->setAlphaThreshold(0.5f);
    inner->addChild(block(0, 0, 200, 200, kRed));
    outer->addChild(inner);
    root->addChild(outer);
    drawFrame();
    EXPECT_TRUE(near(at(60, 50), kRed));
    EXPECT_TRUE(near(at(95, 50), kBlack));   // transparent half of the mask
    EXPECT_TRUE(near(at(120, 50), kBlack));  // outside the outer clip
    EXPECT_TRUE(near(at(30, 50), kBlack));   // left of the mask
    // The whole quad counts at a threshold of 1, still inside the outer clip only.
    inner->setAlphaThreshold(1);
    drawFrame();
    EXPECT_TRUE(near(at(95, 50), kRed));
    EXPECT_TRUE(near(at(120, 50), kBlack));
}

// The notch is the square 60..110 both ways, and its probe (90, 90) lies in it, while (30, 90) and
// (90, 30) lie in the two arms. The last probe is 25 above the centre of a dot drawn with 20, so
// just past its rim.
TEST_F(DrawingTest, DrawNodeFillsConcavePolygonsAndDots) {
    auto* shapes = engine::DrawNode::create();
    // An L: the notch at the top right stays empty.
    engine::Vec2 l[] = {{10, 10}, {110, 10}, {110, 60}, {60, 60}, {60, 110}, {10, 110}};
    // The border has width 0 and a transparent colour, so the fill alone makes the shape.
    shapes->drawPolygon(l, 6, {0, 1, 0, 1}, 0, {0, 0, 0, 0});
    shapes->drawDot({160, 160}, 20, {0, 0, 1, 1});
    root->addChild(shapes);
    drawFrame();
    EXPECT_TRUE(near(at(30, 90), kGreen));
    EXPECT_TRUE(near(at(90, 30), kGreen));
    EXPECT_TRUE(near(at(90, 90), kBlack));
    EXPECT_TRUE(near(at(160, 160), kBlue));
    EXPECT_TRUE(near(at(160, 185), kBlack));
}

TEST_F(DrawingTest, MissingPicturesDrawAsVisiblePlaceholders) {
    // The search path leads nowhere, so loading has to fail. The sprite must still come back
    // usable, since it is anchored and added without a null check.
    engine::FileUtils::getInstance()->setSearchPaths({"/nonexistent"});
    auto* s = engine::Sprite::create("images/not_there.png");
    s->setAnchorPoint({0, 0});
    root->addChild(s);
    drawFrame();
    EXPECT_TRUE(near(at(4, 60), {255, 0, 255, 255}));  // top left square of the checkers
    EXPECT_TRUE(near(at(12, 60), kBlack));
}

// Gives each test a picture folder of its own, named by process id and test name, so that tests
// running side by side don't overwrite each other's files.
class PictureFiles : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so this one has to look for
        // itself before it touches the disk.
        if (IsSkipped()) return;
        dir = std::filesystem::temp_directory_path() /
              ("tivra-desktop-" + std::to_string(::getpid()) + "-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir);
        engine::FileUtils::getInstance()->setSearchPaths({dir.string()});
    }
    void TearDown() override {
        DrawingTest::TearDown();
        engine::FileUtils::resetForTests();
        // TearDown also runs after a skipped SetUp, when `dir` is still empty. With an error code
        // remove_all reports a failure there instead of throwing.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void writePicture(const std::string& name, int w, int h, Color4B c) {
        // The cast comes first so that the whole product is computed as size_t rather than int.
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
        for (size_t i = 0; i < px.size(); i += 4) px[i] = c.r, px[i + 1] = c.g, px[i + 2] = c.b, px[i + 3] = c.a;
        // An ASSERT leaves just the function it stands in: if the write fails, the test is marked
        // as failed but its body carries on after the call.
        ASSERT_TRUE(writePng((dir / name).string(), px, w, h));
    }
    void writeText(const std::string& name, const std::string& text) {
        ASSERT_TRUE(engine::writeFileAtomically((dir / name).string(), text.data(), text.size()));
    }
    std::filesystem::path dir;
};

// One background, 81 cells and 81 candies make 163 pieces from seven picture files, and
// neighbouring candies differ in colour. The limit of 3 draw calls therefore holds only if a
// change of picture does not end a batch.
TEST_F(PictureFiles, ABoardOfManyPicturesCostsAHandfulOfDrawCalls) {
    const Color4B colours[6] = {kRed, kGreen, kBlue, kYellow, kWhite, {255, 0, 255, 255}};
    for (int i = 0; i < 6; ++i) writePicture("candy" + std::to_string(i) + ".png", 16, 16, colours[i]);
    writePicture("cell.png", 22, 22, {40, 40, 40, 255});
    root->addChild(engine::LayerColor::create({10, 10, 60, 255}));
    auto* stencil = engine::DrawNode::create();
    stencil->drawSolidRect({0, 0}, {198, 198}, {1, 1, 1, 1});
    auto* clip = engine::ClippingNode::create(stencil);
    for (int iy = 0; iy < 9; ++iy)
        for (int ix = 0; ix < 9; ++ix) {
            auto* cell = engine::Sprite::create("cell.png");
            // Cells are 22 wide and placed by their centres, so the first covers 0..22 and nine of
            // them fill 0..198, the size of the stencil. A 16 pixel candy leaves a rim of 3 on
            // each side.
            cell->setPosition(11 + 22.0f * ix, 11 + 22.0f * iy);
            // The cells go straight under the root and the clip node is added after the loop, so
            // the whole grid is drawn first and the candies lie on top.
            root->addChild(cell);
            auto* candy = engine::Sprite::create("candy" + std::to_string((ix * 7 + iy * 3) % 6) + ".png");
            candy->setPosition(11 + 22.0f * ix, 11 + 22.0f * iy);
            clip->addChild(candy);
        }
    root->addChild(clip);
    drawFrame();
    EXPECT_LE(renderer->getStats().drawCalls, 3u);
    EXPECT_TRUE(near(at(11, 11), colours[0]));
    EXPECT_TRUE(near(at(11 + 22, 11), colours[1]));  // (1, 0): 7 % 6
    EXPECT_TRUE(near(at(1, 1), {40, 40, 40, 255}));   // the cell's rim around the candy
}

// The green frame is square and of one colour, so it shows that a rotated frame reads the right
// part of the sheet; which way it turns is checked with the four quadrants above.
TEST_F(PictureFiles, SpriteSheetFramesDrawTheirRectanglesTrimmedOrRotated) {
    // A 32 by 16 sheet: left half red, right half green.
    std::vector<uint8_t> px(32 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            uint8_t* p = &px[static_cast<size_t>((y * 32 + x) * 4)];
            p[0] = x < 16 ? 255 : 0, p[1] = x < 16 ? 0 : 255, p[2] = 0, p[3] = 255;
        }
    ASSERT_TRUE(writePng((dir / "sheet_pic.png").string(), px, 32, 16));
    // The offset runs from the centre of the untrimmed picture to the centre of the trimmed piece.
    // Red's untrimmed centre is at x 16, moved by -8 to 8, so its 16 pixels cover 0..16 of 32.
    writeText("sheet.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>frames</key><dict>
    <key>red.png</key><dict>
      <key>frame</key><string>{{0,0},{16,16}}</string><key>offset</key><string>{-8,0}</string>
      <key>rotated</key><false/><key>sourceSize</key><string>{32,16}</string></dict>
    <key>green.png</key><dict>
      <key>frame</key><string>{{16,0},{16,16}}</string><key>offset</key><string>{0,0}</string>
      <key>rotated</key><true/><key>sourceSize</key><string>{16,16}</string></dict>
  </dict>
  <key>metadata</key><dict><key>format</key><integer>2</integer>
    <key>textureFileName</key><string>sheet_pic.png</string></dict>
</dict></plist>)");
    auto* frames = engine::SpriteFrameCache::getInstance();
    ASSERT_TRUE(frames->addSpriteFramesWithFile("sheet.plist"));
    ASSERT_NE(frames->getSpriteFrameByName("red.png"), nullptr);
    EXPECT_TRUE(frames->getSpriteFrameByName("green.png")->isRotated());
    // The trimmed red frame keeps its untrimmed size and sits in its left half.
    auto* red = engine::Sprite::createWithSpriteFrameName("red.png");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->getContentSize(), engine::Size(32, 16));
    red->setAnchorPoint({0, 0});
    // The red piece then covers 0..80 of the 160, so (40, 40) hits it and (120, 40) falls in the
    // part that was trimmed away.
    red->setScale(5);  // 160 by 80
    root->addChild(red);
    auto* green = engine::Sprite::createWithSpriteFrameName("green.png");
    green->setAnchorPoint({0, 0});
    green->setPosition(0, 100);
    green->setScale(5);
    root->addChild(green);
    drawFrame();
    EXPECT_TRUE(near(at(40, 40), kRed));
    EXPECT_TRUE(near(at(120, 40), kBlack));
    EXPECT_TRUE(near(at(40, 140), kGreen));
    // A sheet that is not there or not a property list is refused.
    EXPECT_FALSE(frames->addSpriteFramesWithFile("missing.plist"));
    // This file exists but breaks off before its tags are closed, so the refusal has to come from
    // parsing, unlike the missing one above.
    writeText("bad.plist", "<plist><dict><key>frames</key>");
    EXPECT_FALSE(frames->addSpriteFramesWithFile("bad.plist"));
}

// The comparison is with the frame last drawn, not the one last recorded: after the move to 11
// nothing is drawn, so going back to 10 counts as unchanged although the recording just before it
// differed.
TEST_F(DrawingTest, AFrameThatRecordsTheSameAsTheLastHasNotChanged) {
    auto* s = block(10, 10, 20, 20, kRed);
    root->addChild(s);
    drawFrame();
    renderer->recordTree(root);
    EXPECT_FALSE(renderer->hasFrameChanged());
    s->setPositionX(11);
    renderer->recordTree(root);
    EXPECT_TRUE(renderer->hasFrameChanged());
    s->setPositionX(10);
    renderer->recordTree(root);
    EXPECT_FALSE(renderer->hasFrameChanged());
    // New pixels in the same texture change the frame too.
    s->getTexture()->setPixels(std::vector<uint8_t>(8 * 8 * 4, 200), 8, 8);
    renderer->recordTree(root);
    EXPECT_TRUE(renderer->hasFrameChanged());
}

// Blending can be left out when both the picture and the sprite's opacity are full; either one
// below 255 brings it back. With nothing to see, no command is recorded at all, and the blend
// given in that case is not compared.
TEST_F(DrawingTest, OpaquePicturesDrawWithoutBlendingAndInvisibleOnesNotAtAll) {
    struct Case {
        const char* what;
        Color4B texel;
        uint8_t opacity;
        bool drawn;
        Blend blend;
    };
    const Case cases[] = {
        {"opaque picture", kRed, 255, true, Blend::Opaque},
        {"opaque picture, half faded", kRed, 128, true, Blend::Normal},
        {"half transparent picture", {255, 0, 0, 128}, 255, true, Blend::Normal},
        {"fully transparent picture", {255, 0, 0, 0}, 255, false, Blend::Normal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        root->removeAllChildren();
        auto* s = engine::Sprite::createWithTexture(solid(c.what, c.texel));
        s->setOpacity(c.opacity);
        root->addChild(s);
        renderer->recordTree(root);
        const auto& commands = renderer->recorded().commands();
        // Must be an ASSERT: the next lines read commands[0], which does not exist if nothing was
        // recorded.
        ASSERT_EQ(commands.size(), c.drawn ? 1u : 0u);
        if (c.drawn) {
            EXPECT_EQ(commands[0].state.blend, c.blend);
        }
    }
    // A colour rectangle without alpha is opaque too; a DrawNode triangle of transparent black
    // draws nothing.
    root->removeAllChildren();
    root->addChild(engine::LayerColor::create({0, 0, 255, 255}, 20, 20));
    auto* shape = engine::DrawNode::create();
    shape->drawTriangle({0, 0}, {10, 0}, {0, 10}, {0, 0, 0, 0});
    root->addChild(shape);
    renderer->recordTree(root);
    // Two nodes but one command: the layer's. The triangle adds neither a command nor a reason to
    // blend.
    ASSERT_EQ(renderer->recorded().commands().size(), 1u);
    EXPECT_EQ(renderer->recorded().commands()[0].state.blend, Blend::Opaque);
}

// Calls the renderer step by step instead of using drawFrame, because the result of draw matters:
// the rectangles it painted, empty when the recording equals the frame already there. Each draw
// needs a fresh recordTree before it.
TEST_F(DrawingTest, AFrameThatChangedNothingDrawsAndPresentsNothing) {
    auto* s = block(10, 10, 20, 20, kRed);
    root->addChild(s);
    sharedSurface()->bind();
    const Placement placement = Placement::whole(kSide, kSide);
    renderer->recordTree(root);
    EXPECT_EQ(renderer->draw(placement).size(), 1u);
    EXPECT_TRUE(renderer->getStats().full);
    renderer->recordTree(root);
    EXPECT_TRUE(renderer->draw(placement).empty());
    // A move draws where the block was and where it is, not the whole framebuffer.
    s->setPositionX(40);
    renderer->recordTree(root);
    const auto rects = renderer->draw(placement);
    ASSERT_FALSE(rects.empty());
    EXPECT_FALSE(renderer->getStats().full);
    // The old place (10..30) and the new one (40..60) are 20 by 20 each, 800 pixels together, so a
    // quarter of the frame is a generous limit.
    EXPECT_LT(renderer->getStats().pixels, kSide * kSide / 4);
    // The probes read `pixels`, so this frame has to be fetched by hand before they can see it.
    pixels = renderer->readPixels(kSide, kSide);
    EXPECT_TRUE(near(at(15, 15), kBlack));
    EXPECT_TRUE(near(at(45, 15), kRed));
    // Once the framebuffer lost its pixels, the next frame is drawn whole.
    renderer->forgetDrawnFrame();
    renderer->recordTree(root);
    EXPECT_EQ(renderer->draw(placement).size(), 1u);
    EXPECT_TRUE(renderer->getStats().full);
}

}  // namespace
}  // namespace desktop::test

namespace desktop::test {
namespace {

// Additive blending is what makes the centre yellow: red (255, 0, 0) plus green (0, 255, 0) is
// (255, 255, 0), whereas an opaque red dot drawn normally would stay red.
TEST_F(DrawingTest, ParticlesDrawAsDotsWhereTheyAreAndAddUpWhenAdditive) {
    engine::ParticleDefinition def;
    def.maxParticles = 1;
    // At 1000 a second the single allowed particle is born within the 0.1 seconds advanced below,
    // and with a life of 10 it is still there when drawn. Equal start and end colours keep its age
    // out of the result.
    def.emissionRate = 1000;
    def.life = 10;
    def.startSize = 40;
    def.startColor = {1, 0, 0, 1};
    def.endColor = {1, 0, 0, 1};
    def.additive = true;
    auto* system = engine::ParticleSystemQuad::createWithDefinition(def);
    system->setPosition(60, 60);
    root->addChild(system);
    engine::Director::getInstance()->runWithScene(root);
    engine::Director::getInstance()->advance(0.1f);
    ASSERT_EQ(system->getParticleCount(), 1u);
    // Over a green square the additive red dot makes yellow at its centre.
    root->addChild(block(0, 0, 120, 120, kGreen), -1);
    drawFrame();
    EXPECT_TRUE(near(at(60, 60), kYellow, 24));
    EXPECT_TRUE(near(at(100, 100), kGreen));  // beyond the dot's rim
}

}  // namespace
}  // namespace desktop::test
