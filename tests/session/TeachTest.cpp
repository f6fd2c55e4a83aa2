// Lesson scripts and the gestures a selector lets through.
#include "session/SelectorElem.h"
#include "session/TeachParser.h"

#include <gtest/gtest.h>

#include "session/ClippingElem.h"
#include "session/DialogElem.h"
#include "session/ImageElem.h"

namespace {

// The script leaves things out on purpose: the dialog has no size, the clipping no y or height,
// and "sparkle" is a kind the parser does not know. The tests below rely on these gaps.
const char* kScript = R"(<?xml version="1.0" encoding="UTF-8"?>
<lesson>
  <step>
    <elem><classname>dialog</classname><x>320</x><y>900</y>
      <option><text>t1.png</text><withbtn>true</withbtn></option></elem>
    <elem><classname>sparkle</classname></elem>
  </step>
  <step>
    <elem><classname>clipping</classname><x>10.5</x><width>20</width>
      <option><clipboxs><box><ix>4</ix><iy>2</iy></box><box><ix>3</ix><iy>2</iy></box></clipboxs></option></elem>
    <elem><classname>image</classname><x>300</x><y>310</y>
      <option><filename>GUI/help/hand.png</filename><moveaction>left</moveaction></option></elem>
    <elem><classname>selector</classname><name>swap</name><x>283.5</x><y>280</y><width>70</width><height>70</height>
      <option><touchtype>slide</touchtype><touchaction>left</touchaction></option></elem>
  </step>
  <type>plain</type>
</lesson>)";

TEST(TeachParserTest, ReadsEveryElementAndDefault) {
    TeachProcess p;
    // parseText() returns 0 on success and -1 for broken XML. The root tag's name does not matter,
    // as the scripts here use both "lesson" and "l".
    ASSERT_EQ(TeachParser::parseText(kScript, p), 0);
    // Only the contents of the type tag differ between this and the tool lesson below: "plain"
    // leaves the flag at 0, "tool" sets it to 1.
    EXPECT_EQ(p.isToolLesson, 0);
    ASSERT_EQ(p.stepCount(), 2);
    const auto& first = p.getStep(0)->getElems();
    ASSERT_EQ(first.size(), 1u);  // the unknown kind is skipped
    // The process keeps ownership of its elements; these raw pointers are good only until p is
    // reset or destroyed.
    auto* d = dynamic_cast<DialogElem*>(first[0].get());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->text, "t1.png");
    EXPECT_TRUE(d->withBtn);
    EXPECT_EQ(d->x, 320);
    // A tag absent from the script reads as 0, here the width and further down the clipping's
    // height.
    EXPECT_EQ(d->width, 0);
    const auto& second = p.getStep(1)->getElems();
    ASSERT_EQ(second.size(), 3u);
    auto* c = dynamic_cast<ClippingElem*>(second[0].get());
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->x, 10.5f);
    EXPECT_EQ(c->height, 0);
    ASSERT_EQ(c->boxes.size(), 2u);
    // Boxes keep the order of the script, so the second is (3, 2).
    EXPECT_EQ(c->boxes[1], InPos(3, 2));
    auto* i = dynamic_cast<ImageElem*>(second[1].get());
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->filename, "GUI/help/hand.png");
    EXPECT_EQ(i->moveaction, "left");
    auto* s = dynamic_cast<SelectorElem*>(second[2].get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name, "swap");
    EXPECT_EQ(s->touchtype, "slide");
    EXPECT_EQ(s->touchaction, "left");
    // Both steps offer something to do: the dialog has its button and the second step has a
    // selector.
    EXPECT_TRUE(p.isPlayable());
}

TEST(TeachParserTest, BadScriptsAreRefusedOrUnplayable) {
    TeachProcess p;
    EXPECT_EQ(TeachParser::parseText("<lesson><step>", p), -1);
    // A script that breaks off inside a step leaves no half-read step behind.
    EXPECT_EQ(p.stepCount(), 0);
    ASSERT_EQ(TeachParser::parseText("<lesson><type>tool</type></lesson>", p), 0);
    EXPECT_EQ(p.isToolLesson, 1);
    std::string why;
    // Parsing and playability are separate checks: this script is valid XML and parses with 0, but
    // has no step. The reason is written through the optional pointer, and the calls below do
    // without it.
    EXPECT_FALSE(p.isPlayable(&why));
    EXPECT_EQ(why, "it has no step");
    p.reset();
    ASSERT_EQ(TeachParser::parseText("<l><step><elem><classname>x</classname></elem></step></l>", p), 0);
    EXPECT_FALSE(p.isPlayable());
    p.reset();
    // An image alone gives the player nothing to do.
    ASSERT_EQ(TeachParser::parseText("<l><step><elem><classname>image</classname></elem></step></l>", p), 0);
    EXPECT_FALSE(p.isPlayable());
}

// Selector "left" on cell (4, 2), "top" on (4, 2), and a tap.
TEST(SelectorTest, GestureFitsTheSwapFromEitherCell) {
    // Puts the selector on cell (4, 2): its corner is (283.5, 280) and its side 70, so its centre
    // is c42 at (318.5, 315).
    auto selector = [](const char* type, const char* action) {
        SelectorElem s;
        s.touchtype = type;
        s.touchaction = action;
        s.x = 283.5f;
        s.y = 280;
        s.width = s.height = 70;
        return s;
    };
    const engine::Vec2 c42(318.5f, 315), c32(248.5f, 315), c43(318.5f, 385);
    struct Case {
        const char* type;
        const char* action;
        const char* gesture;
        const char* kind;
        engine::Vec2 at;
        bool taken;
    };
    // A slide is taken from the selector's cell in the named direction, or from the neighbour on
    // that side in the opposite one. For "buttom" the neighbour is one cell down, at y = 315 - 70
    // = 245. A click selector takes a touch-down even when its own action is "up".
    const Case cases[] = {
        {"slide", "left", "slide", "left", c42, true},    {"slide", "left", "slide", "right", c32, true},
        {"slide", "left", "slide", "right", c42, false},  {"slide", "left", "slide", "left", c32, false},
        {"slide", "left", "slide", "top", c42, false},    {"slide", "left", "click", "down", c42, false},
        {"slide", "top", "slide", "top", c42, true},      {"slide", "top", "slide", "buttom", c43, true},
        {"slide", "top", "slide", "buttom", c42, false},  {"slide", "buttom", "slide", "top", c42 - engine::Vec2(0, 70), true},
        {"click", "down", "click", "down", c42, true},    {"click", "up", "click", "down", c42, true},
        {"click", "down", "slide", "left", c42, false},
    };
    for (const Case& c : cases) {
        const SelectorElem s = selector(c.type, c.action);
        EXPECT_EQ(s.accepts(c.gesture, c.kind, c.at), c.taken)
            << c.type << "/" << c.action << " with " << c.gesture << "/" << c.kind << " at " << c.at.x << "," << c.at.y;
    }
    // The area covers both cells of the swap. For "left" it starts one cell earlier, at 283.5 - 70
    // = 213.5; for "buttom" it is two cells high, 70 + 70 = 140.
    EXPECT_EQ(selector("slide", "left").gestureArea().origin.x, 213.5f);
    EXPECT_EQ(selector("slide", "buttom").gestureArea().size.height, 140.0f);
}

}  // namespace
