// The keyboard's focus walk on the headless engine: which things Tab walks, which panel it
// takes, what Enter, Space and the arrows do, the cursor of a screen, and when the ring shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/DrawNode.h"
#include "engine/KeyboardFocus.h"
#include "engine/UIButton.h"
#include "engine/UICheckBox.h"
#include "engine/UILayout.h"
#include "engine/UIScrollView.h"

namespace engine::test {
namespace {

using namespace engine::ui;

class KeyboardFocusTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        screen = Layer::create();
        scene->addChild(screen);
    }
    KeyboardFocus* focus() { return director()->getKeyboardFocus(); }
    // A button of 100 by 60 centred at (x, y) that counts its clicks under its name.
    Button* button(Node* parent, const std::string& name, float x, float y) {
        auto* b = Button::create();
        b->setContentSize({100, 60});
        b->setPosition({x, y});
        b->setName(name);
        b->addClickEventListener([this, name](Ref*) { clicks.push_back(name); });
        parent->addChild(b);
        return b;
    }
    void key(KeyCode k) {
        director()->injectKeyPressed(k);
        director()->injectKeyReleased(k);
    }
    // A named panel on the screen, as the game's popups are.
    Layer* panel(const std::string& name) {
        auto* p = Layer::create();
        p->setName(name);
        screen->addChild(p, 10);
        return p;
    }
    Layer* screen = nullptr;
    std::vector<std::string> clicks;
};

// A cursor that writes down what it is asked.
struct RecordingCursor : FocusCursor {
    std::vector<std::string> calls;
    bool shown = false;
    void moveCursor(int dx, int dy) override { calls.push_back("move " + std::to_string(dx) + " " + std::to_string(dy)); }
    void pressCursor() override { calls.push_back("press"); }
    void setCursorShown(bool on) override { shown = on; }
};

TEST_F(KeyboardFocusTest, TabWalksWhatCanBePressedInDrawOrderAndEnterPressesIt) {
    button(screen, "a", 100, 900);
    button(screen, "hidden", 200, 900)->setVisible(false);
    button(screen, "off", 300, 900)->setEnabled(false);
    auto* box = Layout::create();  // a touchable panel with nothing to do is not a stop
    box->setContentSize({640, 400});
    box->setTouchEnabled(true);
    box->setName("blocker");
    screen->addChild(box);
    button(box, "inside", 400, 200);
    button(screen, "outside", 900, 300);
    button(screen, "second_area", 500, 500)->setFocusEnabled(false);
    auto* tick = CheckBox::create();
    tick->setContentSize({40, 40});
    tick->setPosition({100, 100});
    tick->setName("tick");
    screen->addChild(tick);
    auto* disabledParent = Layout::create();
    disabledParent->setEnabled(false);
    screen->addChild(disabledParent);
    button(disabledParent, "under_disabled", 300, 300);

    EXPECT_EQ(focus()->walkNames(), (std::vector<std::string>{"a", "inside", "tick"}));
    key(KeyCode::KEY_TAB);
    EXPECT_EQ(focus()->getFocusedName(), "a");
    key(KeyCode::KEY_TAB);
    key(KeyCode::KEY_ENTER);
    EXPECT_EQ(clicks, std::vector<std::string>{"inside"});
    key(KeyCode::KEY_TAB);
    key(KeyCode::KEY_SPACE);
    EXPECT_TRUE(tick->isSelected());
    key(KeyCode::KEY_TAB);  // wraps round
    EXPECT_EQ(focus()->getFocusedName(), "a");
    key(KeyCode::KEY_BACK_TAB);
    EXPECT_EQ(focus()->getFocusedName(), "tick");
    // The ring is drawn around the thing with the focus, in the running scene.
    director()->step(1.0f / 60);
    ASSERT_NE(focus()->getRing(), nullptr);
    EXPECT_EQ(focus()->getRing()->getParent(), scene);
    EXPECT_TRUE(focus()->getRing()->isVisible());
    EXPECT_TRUE(focus()->getRingBox().containsPoint({100, 100}));
}

TEST_F(KeyboardFocusTest, ThePanelOnTopTakesTheWalkAndItsFirstButtonTakesTheFocusWhenItOpens) {
    button(screen, "screen_button", 320, 100);
    key(KeyCode::KEY_TAB);
    ASSERT_EQ(focus()->getFocusedName(), "screen_button");

    Layer* lower = panel("lower");
    button(lower, "lower_ok", 320, 500);
    Layer* upper = panel("upper");
    button(upper, "upper_close", 500, 800);
    button(upper, "upper_ok", 320, 600);
    panel("empty");  // on top, but with nothing to press: it does not take the walk
    director()->step(1.0f / 60);
    EXPECT_EQ(focus()->walkNames(), (std::vector<std::string>{"upper_close", "upper_ok"}));
    EXPECT_EQ(focus()->getFocusedName(), "upper_close");
    key(KeyCode::KEY_DOWN_ARROW);
    key(KeyCode::KEY_ENTER);
    EXPECT_EQ(clicks, std::vector<std::string>{"upper_ok"});

    upper->removeFromParent();
    director()->step(1.0f / 60);
    EXPECT_EQ(focus()->getFocusedName(), "lower_ok");
    lower->removeFromParent();
    director()->step(1.0f / 60);
    EXPECT_EQ(focus()->getFocusedName(), "screen_button");
}

TEST_F(KeyboardFocusTest, ArrowsGoToTheNearestThingThatWay) {
    // A plus of buttons around a middle one.
    button(screen, "middle", 320, 500);
    button(screen, "up", 330, 700);
    button(screen, "far_up", 320, 1000);
    button(screen, "right", 520, 480);
    button(screen, "left", 100, 500);
    button(screen, "down", 300, 200);
    key(KeyCode::KEY_TAB);
    ASSERT_EQ(focus()->getFocusedName(), "middle");
    const struct {
        KeyCode key;
        const char* from;
        const char* to;
    } moves[] = {
        {KeyCode::KEY_UP_ARROW, "middle", "up"},     {KeyCode::KEY_UP_ARROW, "up", "far_up"},
        {KeyCode::KEY_UP_ARROW, "far_up", "far_up"}, {KeyCode::KEY_DOWN_ARROW, "far_up", "up"},
        {KeyCode::KEY_DOWN_ARROW, "up", "middle"},   {KeyCode::KEY_RIGHT_ARROW, "middle", "right"},
        {KeyCode::KEY_LEFT_ARROW, "right", "middle"}, {KeyCode::KEY_LEFT_ARROW, "middle", "left"},
        {KeyCode::KEY_DOWN_ARROW, "left", "down"},
    };
    for (const auto& m : moves) {
        ASSERT_EQ(focus()->getFocusedName(), m.from);
        key(m.key);
        EXPECT_EQ(focus()->getFocusedName(), m.to) << "from " << m.from;
    }
}

TEST_F(KeyboardFocusTest, ACursorTakesTheArrowsAndSpaceWhileNothingHasTheFocus) {
    RecordingCursor cursor;
    focus()->setCursor(screen, &cursor);
    button(screen, "pause", 580, 1080);
    key(KeyCode::KEY_RIGHT_ARROW);
    key(KeyCode::KEY_SPACE);
    director()->step(1.0f / 60);
    EXPECT_EQ(cursor.calls, (std::vector<std::string>{"move 1 0", "press"}));
    EXPECT_TRUE(cursor.shown);
    // Tab goes to the buttons; an arrow goes back to the cursor and the focus is let go.
    key(KeyCode::KEY_TAB);
    key(KeyCode::KEY_ENTER);
    EXPECT_EQ(clicks, std::vector<std::string>{"pause"});
    key(KeyCode::KEY_UP_ARROW);
    EXPECT_EQ(focus()->getFocusedName(), "");
    EXPECT_EQ(cursor.calls.back(), "move 0 1");

    // A panel over the screen takes the arrows for its buttons, and hides the cursor.
    Layer* pause = panel("pause");
    button(pause, "resume", 320, 600);
    button(pause, "quit", 320, 400);
    director()->step(1.0f / 60);
    EXPECT_FALSE(cursor.shown);
    key(KeyCode::KEY_DOWN_ARROW);
    EXPECT_EQ(focus()->getFocusedName(), "quit");
    pause->removeFromParent();

    // A scope that keeps the cursor (a lesson over the board) walks its own items only.
    auto* lesson = Layer::create();
    screen->addChild(lesson, 5);
    bool nextPressed = false;
    focus()->addScope(lesson, [&] {
        FocusItem next;
        next.name = "next";
        next.box = [] { return Rect(400, 800, 80, 40); };
        next.press = [&] { nextPressed = true; };
        next.preferred = true;
        return std::vector<FocusItem>{next};
    }, true);
    director()->step(1.0f / 60);
    EXPECT_TRUE(cursor.shown);
    EXPECT_EQ(focus()->walkNames(), std::vector<std::string>{"next"});
    EXPECT_EQ(focus()->getFocusedName(), "next");  // it came up preferred
    key(KeyCode::KEY_ENTER);
    EXPECT_TRUE(nextPressed);
    key(KeyCode::KEY_LEFT_ARROW);
    EXPECT_EQ(cursor.calls.back(), "move -1 0");
    EXPECT_EQ(clicks, std::vector<std::string>{"pause"});  // the screen's button stayed out of reach
}

TEST_F(KeyboardFocusTest, TheWalkTakesOnlyItsKeysAndAPointerHidesTheRing) {
    std::vector<std::string> heard;
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [&](KeyCode k, Event*) { heard.push_back("down " + std::to_string(static_cast<int>(k))); };
    keys->onKeyReleased = [&](KeyCode k, Event*) { heard.push_back("up " + std::to_string(static_cast<int>(k))); };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, screen);
    // With nothing to press, Enter is the game's; Tab is taken, press and release.
    key(KeyCode::KEY_TAB);
    key(KeyCode::KEY_ENTER);
    key(KeyCode::KEY_BACK);
    const std::string enter = std::to_string(static_cast<int>(KeyCode::KEY_ENTER));
    const std::string back = std::to_string(static_cast<int>(KeyCode::KEY_BACK));
    EXPECT_EQ(heard, (std::vector<std::string>{"down " + enter, "up " + enter, "down " + back, "up " + back}));

    button(screen, "ok", 320, 500);
    key(KeyCode::KEY_TAB);
    director()->step(1.0f / 60);
    ASSERT_TRUE(focus()->getRing()->isVisible());
    // The keyboard's own taps keep the ring; the mouse hides it until the next key.
    key(KeyCode::KEY_ENTER);
    director()->step(1.0f / 60);
    EXPECT_TRUE(focus()->getRing()->isVisible());
    director()->injectTouchBegan(0, 10, 10);
    director()->injectTouchEnded(0, 10, 10);
    director()->step(1.0f / 60);
    EXPECT_FALSE(focus()->isActive());
    EXPECT_FALSE(focus()->getRing()->isVisible());
    key(KeyCode::KEY_TAB);
    director()->step(1.0f / 60);
    EXPECT_TRUE(focus()->getRing()->isVisible());
}

TEST_F(KeyboardFocusTest, RegisteredItemsComeWithTheirOwnerAndGoWithIt) {
    button(screen, "back", 60, 1080);
    auto* map = Node::create();
    screen->addChild(map);
    std::vector<std::string> pressed;
    focus()->addItems(map, [&] {
        std::vector<FocusItem> items;
        for (int level = 1; level <= 3; ++level) {
            FocusItem item;
            item.name = "level_" + std::to_string(level);
            // A winding road: level 3 lies below and left of level 2, level 1 above it.
            const float x[] = {0, 300, 400, 100}, y[] = {0, 700, 300, 200};
            item.box = [x = x[level], y = y[level]] { return Rect(x, y, 60, 60); };
            item.preferred = level == 2;
            item.onPath = true;
            item.press = [&pressed, level] { pressed.push_back("level_" + std::to_string(level)); };
            items.push_back(item);
        }
        return items;
    });
    EXPECT_EQ(focus()->walkNames(), (std::vector<std::string>{"back", "level_1", "level_2", "level_3"}));
    key(KeyCode::KEY_ENTER);  // nothing had the focus: the preferred item takes it
    EXPECT_EQ(focus()->getFocusedName(), "level_2");
    key(KeyCode::KEY_ENTER);
    EXPECT_EQ(pressed, std::vector<std::string>{"level_2"});
    // The arrows follow the road, not the picture: up to the next level, down to the one before.
    key(KeyCode::KEY_UP_ARROW);
    EXPECT_EQ(focus()->getFocusedName(), "level_3");
    key(KeyCode::KEY_RIGHT_ARROW);  // the road's end
    EXPECT_EQ(focus()->getFocusedName(), "level_3");
    key(KeyCode::KEY_DOWN_ARROW);
    key(KeyCode::KEY_LEFT_ARROW);
    EXPECT_EQ(focus()->getFocusedName(), "level_1");
    map->removeFromParent();  // destroyed: forgotten, and the walk goes on without it
    director()->step(1.0f / 60);
    EXPECT_EQ(focus()->walkNames(), std::vector<std::string>{"back"});
    EXPECT_EQ(focus()->getFocusedName(), "");
}

TEST_F(KeyboardFocusTest, AButtonScrolledOutOfItsListIsReachedAndScrolledIntoView) {
    auto* list = ScrollView::create();
    list->setContentSize({300, 200});
    list->setPosition({320, 500});
    list->setDirection(ScrollDirection::VERTICAL);
    list->setClippingEnabled(true);
    list->setInnerContainerSize({300, 600});
    screen->addChild(list);
    Button* top = button(list, "top", 150, 550);
    Button* bottom = button(list, "bottom", 150, 50);
    const auto inView = [&](Button* b) {
        const Rect box = b->getWorldBoundingBox();
        return list->getWorldBoundingBox().containsPoint({box.getMidX(), box.getMidY()});
    };
    ASSERT_NE(inView(top), inView(bottom));
    Button* hidden = inView(top) ? bottom : top;
    EXPECT_EQ(focus()->walkNames().size(), 2u);
    key(KeyCode::KEY_TAB);
    if (focus()->getFocusedName() != hidden->getName()) key(KeyCode::KEY_TAB);
    ASSERT_EQ(focus()->getFocusedName(), hidden->getName());
    EXPECT_TRUE(inView(hidden));
    key(KeyCode::KEY_ENTER);
    EXPECT_EQ(clicks, std::vector<std::string>{hidden->getName()});
}

TEST(KeyNames, TheSimulatorsKeyNamesAreRead) {
    const struct {
        const char* name;
        KeyCode key;
    } names[] = {{"left", KeyCode::KEY_LEFT_ARROW}, {"right", KeyCode::KEY_RIGHT_ARROW}, {"up", KeyCode::KEY_UP_ARROW},
                 {"down", KeyCode::KEY_DOWN_ARROW}, {"space", KeyCode::KEY_SPACE},       {"enter", KeyCode::KEY_ENTER},
                 {"tab", KeyCode::KEY_TAB},         {"backtab", KeyCode::KEY_BACK_TAB},  {"escape", KeyCode::KEY_BACK}};
    for (const auto& n : names) {
        KeyCode k = KeyCode::KEY_NONE;
        EXPECT_TRUE(keyCodeFromName(n.name, k)) << n.name;
        EXPECT_EQ(k, n.key) << n.name;
    }
    KeyCode k = KeyCode::KEY_NONE;
    EXPECT_FALSE(keyCodeFromName("Tab", k));
    EXPECT_FALSE(keyCodeFromName("", k));
}

}  // namespace
}  // namespace engine::test
