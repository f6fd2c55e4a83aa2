// The lesson overlay as drawn: its veil darkens everything but the holes of the step.
#include "session/TeachLayer.h"

#include "session/TeachParser.h"
#include "session/TeachProcess.h"
#include "engine/ClippingNode.h"
#include "tests/desktop/DrawingFixture.h"

namespace desktop::test {
namespace {

class LessonVeilTest : public DrawingTest {};

TEST_F(LessonVeilTest, TheVeilDarkensAllButTheHoles) {
    root->addChild(block(0, 0, kSide, kSide, {240, 240, 240, 255}));
    // A clip drawn before the overlay, as the board's is.
    auto* cells = engine::Node::create();
    cells->addChild(block(0, 0, 100, 100, {240, 240, 240, 255}));
    root->addChild(cells);
    auto* clip = engine::ClippingNode::create(cells);
    clip->addChild(block(0, 0, 200, 200, {240, 240, 240, 255}));
    root->addChild(clip, 1);
    TeachProcess lesson;
    ASSERT_EQ(TeachParser::parseText("<teach><step><elem><classname>clipping</classname><x>20</x><y>30</y><width>40</width>"
                                     "<height>50</height></elem><elem><classname>selector</classname><x>20</x><y>30</y>"
                                     "<width>40</width><height>50</height><option><touchtype>click</touchtype></option>"
                                     "</elem></step><step><elem><classname>selector</classname><x>20</x><y>30</y>"
                                     "<width>40</width><height>50</height><option><touchtype>click</touchtype></option>"
                                     "</elem></step></teach>",
                                     lesson),
              0);
    TeachLayer* overlay = TeachLayer::create(&lesson);
    root->addChild(overlay, 2);
    engine::Director::getInstance()->runWithScene(root);
    engine::Director::getInstance()->step(1.0f / 60);
    overlay->loadFirstStep();
    engine::Director::getInstance()->step(1.0f / 60);
    drawFrame();
    // 173 of 255 black over the light grey outside the hole; the hole as it is.
    EXPECT_TRUE(near(at(150, 150), {77, 77, 77, 255}, 6));
    EXPECT_TRUE(near(at(40, 55), {240, 240, 240, 255}));
    // The next step has no hole: the veil covers everything again.
    overlay->loadNextStep();
    drawFrame();
    EXPECT_TRUE(near(at(40, 55), {77, 77, 77, 255}, 6));
}

}  // namespace
}  // namespace desktop::test
