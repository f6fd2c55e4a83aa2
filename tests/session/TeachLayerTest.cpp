// The lesson overlay: the one gesture each step lets through, the dialog button, the veil and
// its holes, and lessons that cannot be played ending instead of trapping the player.
#include "session/TeachLayer.h"

#include "board/Candy.h"
#include "engine/ClippingNode.h"
#include "session/SelectorElem.h"
#include "session/TeachDelegate.h"
#include "session/TeachDialog.h"
#include "session/TeachParser.h"
#include "tests/session/PersonFixture.h"

using namespace sessiontest;
using engine::Vec2;

namespace {

// A session stand-in: takes every gesture it is offered and removes the overlay at the end.
struct Session : TeachDelegate {
    struct Gesture {
        Vec2 point;
        std::string action, kind, name;
    };
    std::vector<Gesture> gestures;
    int finished = 0;
    // The answer given back to the overlay. With false the overlay must stay on its step and offer
    // the next matching gesture again.
    bool accept = true;
    // Not owned. It is cleared once the overlay has been taken off, so a second finish would only
    // raise the count.
    TeachLayer* overlay = nullptr;
    bool handlerTouchAction(Vec2 point, const std::string& action, const std::string& kind,
                            const std::string& name) override {
        gestures.push_back({point, action, kind, name});
        return accept;
    }
    void handlerFinishTeach() override {
        ++finished;
        if (overlay) overlay->removeFromParent();
        overlay = nullptr;
    }
};

// Builds a selector the size of one 70 by 70 cell, with x and y as its lower-left corner. The
// default name comes back in the gesture, which lets a test tell which selector let it through.
std::string selectorXml(const std::string& type, const std::string& action, float x, float y,
                        const std::string& name = "swap") {
    return "<elem><classname>selector</classname><name>" + name + "</name><x>" + std::to_string(x) + "</x><y>" +
           std::to_string(y) + "</y><width>70</width><height>70</height><option><touchtype>" + type +
           "</touchtype><touchaction>" + action + "</touchaction></option></elem>";
}

// Lower-left corner of a cell in the overlay.
Vec2 corner(int ix, int iy) { return Vec2(3.5f + 70 * ix, 140.0f + 70 * iy); }

class TeachLayerTest : public PersonTest {
protected:
    void SetUp() override {
        PersonTest::SetUp();
        engine::setLogLevel(engine::LogPriority::Warn);
        // The sink captures this fixture, so TearDown has to replace it before the fixture is
        // destroyed. Only lines tagged "teach" are kept, which leaves other warnings out of the
        // counts.
        engine::setLogSink([this](engine::LogPriority, const std::string& tag, const std::string& message) {
            if (tag == "teach") logLines.push_back(message);
        });
    }
    void TearDown() override {
        // Drops the last reference to the overlay while the base fixture's engine set-up still
        // stands, so PersonTest::TearDown comes last.
        shownOverlay.reset();
        engine::setLogSink({});
        PersonTest::TearDown();
    }
    // Shows the lesson of `steps` (XML of <step> elements) over `rows`.
    TeachLayer* show(const std::string& steps, const std::vector<std::string>& rows = boardtest::quietRows()) {
        load(rows);
        // The lesson is one member reused by every call, so the steps of an earlier show() are
        // emptied before the new script is parsed into it.
        lesson.reset();
        EXPECT_EQ(TeachParser::parseText("<teach>" + steps + "</teach>", lesson), 0);
        TeachLayer* overlay = TeachLayer::create(&lesson);
        // Held here too: a lesson that cannot be played takes its overlay off the screen at once.
        shownOverlay.reset(overlay);
        director->getRunningScene()->addChild(overlay, 2);
        // Delegate, board, listener and session.overlay are all in place before loadFirstStep(),
        // because a lesson that cannot be played already finishes during this call. Set later, the
        // delegate would miss that finish and the listener would miss the first step's number.
        overlay->setTouchDelegate(&session);
        overlay->setChessLayer(board);
        overlay->setStepListener([this](int k, int n) { shown.push_back(std::to_string(k) + "/" + std::to_string(n)); });
        session.overlay = overlay;
        overlay->loadFirstStep();
        director->step(1.0f / 60);
        return overlay;
    }
    // Each move is an offset from the starting point, not from the previous move: {-10, 0} and
    // then {-14, 0} ends 14 points to the left. The touch is released at the last move, and with
    // no moves the call is a tap.
    void slide(Vec2 from, std::vector<Vec2> moves) {
        director->injectTouchBegan(1, from.x, from.y);
        for (Vec2 m : moves) director->injectTouchMoved(1, from.x + m.x, from.y + m.y);
        const Vec2 end = from + (moves.empty() ? Vec2() : moves.back());
        director->injectTouchEnded(1, end.x, end.y);
    }
    void tapAt(Vec2 p) {
        director->injectTouchBegan(1, p.x, p.y);
        director->injectTouchEnded(1, p.x, p.y);
    }

    // Handed to the overlay by address, so it is a member that outlasts show() and not a local
    // there.
    TeachProcess lesson;
    Session session;
    std::vector<std::string> logLines, shown;
    engine::RefPtr<TeachLayer> shownOverlay;
};

const Vec2 c42 = corner(4, 2) + Vec2(35, 35), c32 = corner(3, 2) + Vec2(35, 35), c43 = corner(4, 3) + Vec2(35, 35);

TEST_F(TeachLayerTest, ALeftSelectorTakesOnlyItsSwapFromEitherCell) {
    struct Case {
        const char* what;
        Vec2 from;
        std::vector<Vec2> moves;
        const char* kind;  // null: refused
    };
    // Swapping (4, 2) with (3, 2) can be done as left from the first or right from the second, and
    // nothing else passes. In the diagonal case the move to (-12, 12) favours neither axis, so it
    // must not settle the slide as upward; the move on to (-30, 12) then makes it left.
    const Case cases[] = {
        {"left from the selector's cell", c42, {{-40, 0}}, "left"},
        {"right from its neighbour", c32, {{40, 0}}, "right"},
        {"right from the selector's cell", c42, {{15, 0}}, nullptr},
        {"left from the neighbour, leaving the area", c32, {{-40, 0}}, nullptr},
        {"up from the selector's cell", c42, {{0, 40}}, nullptr},
        {"a tap", c42, {}, nullptr},
        {"10 points, then 14", c42, {{-10, 0}, {-14, 0}}, "left"},
        {"a diagonal of equal legs, then left", c42, {{-12, 12}, {-30, 12}}, "left"},
        {"from a cell outside the area", corner(6, 6) + Vec2(35, 35), {{-40, 0}}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session.gestures.clear();
        TeachLayer* overlay = show("<step>" + selectorXml("slide", "left", corner(4, 2).x, corner(4, 2).y) + "</step>");
        slide(c.from, c.moves);
        if (!c.kind) {
            EXPECT_TRUE(session.gestures.empty());
        } else {
            // The assertion leaves the test on a wrong count, so the indexing below never reads
            // past the vector.
            ASSERT_EQ(session.gestures.size(), 1u);
            EXPECT_EQ(session.gestures[0].action, "slide");
            EXPECT_EQ(session.gestures[0].kind, c.kind);
            EXPECT_EQ(session.gestures[0].name, "swap");
            // Judged where the slide began.
            EXPECT_EQ(session.gestures[0].point, c.from);
        }
        // Takes this case's overlay off the scene before the next case shows its own. The
        // reference in shownOverlay lasts until that next show().
        overlay->removeFromParent();
    }
}

TEST_F(TeachLayerTest, ATopSelectorTakesTheUpSlideAndTheDownSlideFromAbove) {
    // Up from (4, 2) and down from (4, 3) exchange the same two candies. The string literals decay
    // to const char*, which gives both tuples one type, as the braced list requires. "buttom" is
    // the spelling the gesture kinds use.
    for (auto [from, move, kind] : {std::tuple{c42, Vec2(0, 40), "top"}, std::tuple{c43, Vec2(0, -40), "buttom"}}) {
        session.gestures.clear();
        TeachLayer* overlay = show("<step>" + selectorXml("slide", "top", corner(4, 2).x, corner(4, 2).y) + "</step>");
        slide(from, {move});
        ASSERT_EQ(session.gestures.size(), 1u) << kind;
        EXPECT_EQ(session.gestures[0].kind, kind);
        overlay->removeFromParent();
    }
}

TEST_F(TeachLayerTest, OneGesturePerStepAndTheVeilTakesEveryTouch) {
    const std::string step = "<step><elem><classname>clipping</classname><x>10</x><y>20</y><width>30</width><height>40</height>"
                             "<option><clipboxs><box><ix>4</ix><iy>2</iy></box><box><ix>3</ix><iy>2</iy></box></clipboxs>"
                             "</option></elem>" +
                             selectorXml("slide", "left", corner(4, 2).x, corner(4, 2).y) + "</step>";
    TeachLayer* overlay = show(step + step);
    // The listener receives a step number counted from 1 and the total, whereas
    // getCurrentStepIndex() counts from 0.
    EXPECT_EQ(shown, (std::vector<std::string>{"1/2"}));
    engine::ClippingNode* veil = overlay->getVeilClip();
    // With inverted clipping the veil is drawn outside the stencil, so the stencil's shapes are
    // the holes.
    EXPECT_TRUE(veil->isInverted());
    ASSERT_NE(veil->getStencil(), nullptr);
    EXPECT_EQ(veil->getStencil()->getChildrenCount(), 3u);  // the rectangle and two cells

    // The touch never reaches the board: no candy is picked up.
    Candy* candy = board->getCandyByInPos(4, 2);
    slide(c42, {{-40, 0}});
    EXPECT_EQ(board->getSelectedCell(), InPos(-1, -1));
    EXPECT_EQ(board->getCandyByInPos(4, 2), candy);
    ASSERT_EQ(session.gestures.size(), 1u);
    EXPECT_TRUE(overlay->isWaitingForNextStep());
    EXPECT_FALSE(veil->isInverted());

    // Until the session shows the next step, the same gesture is not let through again.
    slide(c42, {{-40, 0}});
    // Still 1: the second slide matched the selector but came while the overlay was waiting.
    // Accepting a gesture does not advance the lesson; loadNextStep() does.
    EXPECT_EQ(session.gestures.size(), 1u);
    overlay->loadNextStep();
    EXPECT_EQ(shown.back(), "2/2");
    slide(c42, {{-40, 0}});
    EXPECT_EQ(session.gestures.size(), 2u);
    overlay->loadNextStep();
    // Moving on from the last step finishes the lesson exactly once. The session takes the overlay
    // off its parent here, and shownOverlay keeps the object alive through that call.
    EXPECT_EQ(session.finished, 1);
    EXPECT_TRUE(logLines.empty());
}

TEST_F(TeachLayerTest, AGestureTheSessionRefusesKeepsTheStep) {
    session.accept = false;
    TeachLayer* overlay = show("<step>" + selectorXml("slide", "left", corner(4, 2).x, corner(4, 2).y) + "</step>");
    slide(c42, {{-40, 0}});
    EXPECT_EQ(session.gestures.size(), 1u);
    // A refusal leaves the step open, so the identical slide is offered again below and counts as
    // the second gesture.
    EXPECT_FALSE(overlay->isWaitingForNextStep());
    session.accept = true;
    slide(c42, {{-40, 0}});
    EXPECT_EQ(session.gestures.size(), 2u);
    EXPECT_TRUE(overlay->isWaitingForNextStep());
}

TEST_F(TeachLayerTest, TheDialogButtonLeadsOnWithoutTheSession) {
    const std::string dialog =
        "<step><elem><classname>dialog</classname><x>320</x><y>950</y><option><text>teach_1_1.png</text>"
        "<withbtn>true</withbtn></option></elem></step>";
    TeachLayer* overlay = show(dialog + "<step>" + selectorXml("click", "down", 0, 0, "tool2") + "</step>");
    ASSERT_NE(overlay->getSelector(), nullptr);
    // The script names no selector in this step; a dialog with withbtn set supplies one itself,
    // under this name.
    EXPECT_EQ(overlay->getSelector()->name, "dialogBtn");
    TeachDialog* panel = nullptr;
    for (engine::Node* n : overlay->getChildren())
        if (auto* d = dynamic_cast<TeachDialog*>(n)) panel = d;
    ASSERT_NE(panel, nullptr);
    // The script gives only the bare file name, and the panel puts the folder in front of it.
    EXPECT_EQ(panel->getTextPicture(), "config/teachTxt_0/teach_1_1.png");
    const engine::Rect button = panel->getButtonWorldRect();
    tapAt(Vec2(30, 30));  // beside the button
    EXPECT_EQ(overlay->getCurrentStepIndex(), 0);
    // The tap uses the button's world rectangle, since injected touches are in screen coordinates.
    // The step advances although the session was offered nothing.
    tapAt(Vec2(button.getMidX(), button.getMidY()));
    EXPECT_EQ(overlay->getCurrentStepIndex(), 1);
    EXPECT_TRUE(session.gestures.empty());
    // The next step's tap goes to the session on touch-down.
    director->injectTouchBegan(1, 35, 35);
    ASSERT_EQ(session.gestures.size(), 1u);
    EXPECT_EQ(session.gestures[0].action, "click");
    EXPECT_EQ(session.gestures[0].kind, "down");
    EXPECT_EQ(session.gestures[0].name, "tool2");
    director->injectTouchEnded(1, 35, 35);
    // The release must not count as another click: the gesture already went out on touch-down at
    // (35, 35), the middle of the 70 by 70 selector at the origin.
    EXPECT_EQ(session.gestures.size(), 1u);
}

TEST_F(TeachLayerTest, LessonsThatCannotBePlayedEndWithALogLine) {
    auto rows = boardtest::quietRows();
    auto withCell = [&](int ix, int iy, const char* code) {
        // Works on a copy, so each case differs from the quiet board in one cell only.
        auto r = rows;
        boardtest::setCell(r, ix, iy, code);
        return r;
    };
    const std::string left42 = "<step>" + selectorXml("slide", "left", corner(4, 2).x, corner(4, 2).y) + "</step>";
    struct Case {
        const char* what;
        std::string steps;
        std::vector<std::string> rows;
    };
    // A swap lesson needs two movable candies, so a hole, a frozen candy or a stone in either cell
    // rules it out. The third case has a good second step, yet the lesson still ends because the
    // first gives the player nothing to do.
    const Case cases[] = {
        {"no step", "", rows},
        {"only elements of unknown kinds", "<step><elem><classname>arrow</classname></elem></step>", rows},
        {"nothing to do in the first step", "<step><elem><classname>image</classname></elem></step>" + left42, rows},
        {"a hole under the selector", left42, withCell(4, 2, "#0")},
        {"a hole beside it", left42, withCell(3, 2, "#0")},
        {"a frozen candy", left42, withCell(4, 2, "C1")},
        {"a stone beside it", left42, withCell(3, 2, "s0")},
        {"outside the board", "<step>" + selectorXml("slide", "left", 700, 1000) + "</step>", rows},
        {"a booster strike on a hole", "<step>" + selectorXml("click", "down", corner(0, 0).x, corner(0, 0).y, "trigger_tool") + "</step>",
         withCell(0, 0, "#0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before show(), because the lesson ends and logs its line inside that call.
        session.finished = 0;
        logLines.clear();
        TeachLayer* overlay = show(c.steps, c.rows);
        EXPECT_EQ(session.finished, 1);
        EXPECT_EQ(logLines.size(), 1u);
        EXPECT_TRUE(overlay->isFinished());
        // Nothing is let through while it ends.
        slide(c42, {{-40, 0}});
        // The gesture list is not cleared between cases, so one that slipped through in an earlier
        // case would show here too.
        EXPECT_TRUE(session.gestures.empty());
    }
}

}  // namespace
