// UI widgets and layout files on the headless engine: lookups, touches and clicks, flags,
// check boxes, loading bars, scroll views and broken files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/UIButton.h"
#include "engine/UICheckBox.h"
#include "engine/UIHelper.h"
#include "engine/UIImageView.h"
#include "engine/UILayoutReader.h"
#include "engine/UIListView.h"
#include "engine/UILoadingBar.h"
#include "engine/UIScrollView.h"
#include "engine/UIText.h"
#include "engine/UITextAtlas.h"
#include "engine/UITextBMFont.h"

namespace engine::test {
namespace {

using namespace engine::ui;

// Gives each test a headless scene, the test data folder and a list of captured log lines. Tests
// look widgets up in a loaded layout or build their own, inject touches at world positions, and
// read back events and state.
class UITest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        FileUtils::resetForTests();
        FileUtils::getInstance()->setSearchPaths({TIVRA_SOURCE_DIR "/tests/engine/data"});
        setLogSink([this](LogPriority, const std::string& tag, const std::string& message) {
            logs.push_back(tag + ": " + message);
        });
    }
    void TearDown() override {
        // The sink refers to this fixture, so it is removed before anything else is taken down.
        setLogSink({});
        EngineTest::TearDown();
        Label::purgeFontCache();
        TextureCache::resetForTests();
        FileUtils::resetForTests();
    }
    // Returns null without touching the scene if the layout cannot be read, so callers assert on
    // the result before they use it.
    Layout* load() {
        Layout* root = UILayoutReader::widgetFromJsonFile("ui_layout.json");
        if (root) scene->addChild(root);
        return root;
    }
    // Press and release at one point with no frame between them, which is enough to count as a
    // click.
    void tap(float x, float y) {
        director()->injectTouchBegan(1, x, y);
        director()->injectTouchEnded(1, x, y);
    }
    // The world centre of a widget.
    static Vec2 centre(Widget* w) {
        Rect r = w->getWorldBoundingBox();
        return {r.getMidX(), r.getMidY()};
    }
    std::vector<std::string> logs;
};

TEST_F(UITest, LayoutFileBuildsTheTreeAndWidgetsAreFoundByNameAtAnyDepth) {
    Layout* root = load();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "Panel_root");
    EXPECT_EQ(root->getContentSize(), Size(640, 1136));

    auto* bg = Helper::seekWidgetByName<ImageView>(root, "Image_bg");
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getTag(), 7);
    EXPECT_EQ(bg->getContentSize(), Size(400, 600));  // a set size stretches the picture
    EXPECT_EQ(bg->getPosition(), Vec2(320, 568));
    EXPECT_EQ(Helper::seekWidgetByTag(root, 7), bg);

    auto* close = Helper::seekWidgetByName<Button>(root, "Button_close");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->getParent(), bg);
    EXPECT_EQ(close->getContentSize(), Size(100, 50));  // the picture's size
    EXPECT_EQ(close->getLocalZOrder(), 2);
    EXPECT_TRUE(close->isTouchEnabled());

    auto* score = Helper::seekWidgetByName<TextBMFont>(root, "BitmapLabel_score");
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->getString(), "AB");
    EXPECT_FLOAT_EQ(score->getContentSize().width, 19);  // 12 + 9 - 2 kerning

    auto* bar = Helper::seekWidgetByName<LoadingBar>(root, "ProgressBar_blood");
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getPercent(), 40);
    EXPECT_FLOAT_EQ(bar->getBarRenderer()->getTextureRect().size.width, 80);  // 40 % of 200

    auto* voice = Helper::seekWidgetByName<CheckBox>(root, "CheckBox_voice");
    ASSERT_NE(voice, nullptr);
    EXPECT_TRUE(voice->isSelected());

    auto* name = Helper::seekWidgetByName<Text>(root, "Label_appname");
    ASSERT_NE(name, nullptr);
    EXPECT_FALSE(name->isVisible());
    EXPECT_EQ(name->getString(), "Tivra");

    // An unknown kind is a plain widget that keeps its children (and is logged).
    EXPECT_NE(Helper::seekWidgetByName(root, "Image_deep"), nullptr);
    EXPECT_EQ(dynamic_cast<ImageView*>(Helper::seekWidgetByName(root, "Thing_unknown")), nullptr);
    bool logged = false;
    for (const auto& l : logs) logged |= l.find("Sparkle") != std::string::npos;
    EXPECT_TRUE(logged);

    // Scroll views put their children in the inner container; the view starts at the top.
    auto* scroll = Helper::seekWidgetByName<ScrollView>(root, "ScrollView");
    ASSERT_NE(scroll, nullptr);
    auto* row = Helper::seekWidgetByName<Button>(root, "Button_row");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getParent(), scroll->getInnerContainer());
    // y runs upwards, so the top is shown when the container is pushed down by the height that
    // does not fit: 300 - 900 = -600 for a view 300 high.
    EXPECT_EQ(scroll->getInnerContainerPosition(), Vec2(0, -600));

    EXPECT_EQ(Helper::seekWidgetByName(root, "Button_none"), nullptr);
    // The name exists, but on an ImageView; the typed search gives null and not a wrongly cast
    // pointer.
    EXPECT_EQ(Helper::seekWidgetByName<Button>(root, "Image_bg"), nullptr);  // another kind
}

TEST_F(UITest, MissingOrBrokenLayoutGivesNullAndALogLine) {
    struct Case {
        const char* what;
        std::string json;  // empty: read the missing file
    };
    const Case cases[] = {
        {"missing file", ""},
        {"not JSON", "{ \"root\": { \"type\": \"Panel\" "},
        {"no root", "{ \"version\": 1 }"},
        {"root not a panel", "{ \"root\": { \"type\": \"Button\", \"name\": \"Button_x\" } }"},
    };
    for (const Case& c : cases) {
        // Cleared per case, so a line about the file before cannot pass for this one.
        logs.clear();
        // The name given with the string is what the log line must mention, as there is no file.
        Layout* root = c.json.empty() ? UILayoutReader::widgetFromJsonFile("GUI/ui_missing_1.json")
                                      : UILayoutReader::widgetFromJsonString(c.json, "ui_case.json");
        EXPECT_EQ(root, nullptr) << c.what;
        bool named = false;
        for (const auto& l : logs) named |= l.find(c.json.empty() ? "ui_missing_1.json" : "ui_case.json") != std::string::npos;
        EXPECT_TRUE(named) << c.what;
    }
    // A bad value inside a good file falls back to its default and is logged.
    logs.clear();
    Layout* root = UILayoutReader::widgetFromJsonString(
        "{ \"root\": { \"type\": \"Panel\", \"size\": \"big\", \"visible\": 1 } }", "ui_values.json");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getContentSize(), Size(0, 0));
    EXPECT_TRUE(root->isVisible());
    // One line for the size that is text and one for the visible flag that is a number: each bad
    // value is logged by itself, and the panel is still built.
    EXPECT_EQ(logs.size(), 2u);
}

TEST_F(UITest, NumbersOutOfTheirRangeFallBackToTheirDefaultsAndAreLogged) {
    // Each of these once became an integer out of range or a font allocating without end.
    logs.clear();
    // The values are wrong on both sides: 1e300, -1e12 and 4e9 do not fit a 32-bit integer, whose
    // upper limit is 2147483647, while 100000 and 0.2 fit a float but lie above and below the font
    // sizes accepted.
    Layout* root = UILayoutReader::widgetFromJsonString(R"({ "root": { "type": "Panel", "tag": 1e300, "z": -1e12,
        "children": [
          { "type": "Text", "name": "Text_huge", "fontSize": 100000, "text": "A", "outline": { "size": 1e10 } },
          { "type": "Text", "name": "Text_tiny", "fontSize": 0.2, "text": "A" },
          { "type": "Button", "name": "Button_b", "title": "B", "titleFontSize": 1e9 },
          { "type": "TextAtlas", "name": "Atlas", "text": "1", "itemWidth": 4e9, "itemHeight": -3 } ] } })",
                                                        "ui_numbers.json");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getTag(), kInvalidTag);
    EXPECT_EQ(root->getLocalZOrder(), 0);
    // Both sizes give the default of 20, so a value out of range is replaced and not clamped to
    // the nearest limit.
    EXPECT_FLOAT_EQ(Helper::seekWidgetByName<Text>(root, "Text_huge")->getFontSize(), 20);
    EXPECT_FLOAT_EQ(Helper::seekWidgetByName<Text>(root, "Text_tiny")->getFontSize(), 20);
    // The single quotes belong to the search text: a bare z would already be found in the word
    // size, so the quotes make sure the key itself is named.
    for (const char* key : {"'tag'", "'z'", "'fontSize'", "'size'", "'titleFontSize'", "'itemWidth'", "'itemHeight'"}) {
        int n = 0;
        for (const auto& l : logs) n += l.find(key) != std::string::npos;
        EXPECT_GE(n, 1) << key;
    }
}

TEST_F(UITest, ClickReachesTheButtonAndNotTheWidgetBelow) {
    Layout* root = load();
    ASSERT_NE(root, nullptr);
    auto* close = Helper::seekWidgetByName<Button>(root, "Button_close");
    std::vector<TouchEventType> closeEvents, rootEvents;
    int clicks = 0;
    close->addTouchEventListener([&](Ref* sender, TouchEventType t) {
        EXPECT_EQ(sender, close);
        closeEvents.push_back(t);
    });
    close->addClickEventListener([&](Ref*) { ++clicks; });
    root->addTouchEventListener([&](Ref*, TouchEventType t) { rootEvents.push_back(t); });

    Vec2 at = centre(close);
    EXPECT_EQ(at, Vec2(470, 818));
    director()->injectTouchBegan(1, at.x, at.y);
    EXPECT_TRUE(close->isHighlighted());
    // Going by the checks in these tests, 0 is the normal picture, 1 the pressed and 2 the
    // disabled one.
    EXPECT_EQ(close->getShownPicture(), 1);  // the pressed picture
    director()->injectTouchEnded(1, at.x, at.y);
    EXPECT_EQ(closeEvents, (std::vector<TouchEventType>{TouchEventType::BEGAN, TouchEventType::ENDED}));
    EXPECT_EQ(clicks, 1);
    // The touch stops at the button; the panel's listener covers the same point but hears nothing.
    EXPECT_TRUE(rootEvents.empty());
    EXPECT_EQ(close->getShownPicture(), 0);

    // Beside the button the panel below gets the touch.
    tap(at.x + 60, at.y);
    // The button is 100 wide, so a point 60 from its centre lies 10 past its edge.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(rootEvents, (std::vector<TouchEventType>{TouchEventType::BEGAN, TouchEventType::ENDED}));

    // A touch that leaves the button before it ends is cancelled, not a click.
    closeEvents.clear();
    director()->injectTouchBegan(2, at.x, at.y);
    director()->injectTouchMoved(2, at.x + 200, at.y);
    // Leaving the button drops the highlight during the move, before the finger is lifted.
    EXPECT_FALSE(close->isHighlighted());
    director()->injectTouchEnded(2, at.x + 200, at.y);
    EXPECT_EQ(closeEvents.back(), TouchEventType::CANCELED);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UITest, DisabledOrHiddenButtonsGetNoClick) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, as the lambdas capture nothing; each gets the button
        // and its panel, and uses the one it changes.
        void (*apply)(Button* button, Widget* parent);
    };
    const Case cases[] = {
        {"disabled", [](Button* b, Widget*) { b->setEnabled(false); }},
        {"invisible", [](Button* b, Widget*) { b->setVisible(false); }},
        {"invisible parent", [](Button*, Widget* p) { p->setVisible(false); }},
        {"disabled parent", [](Button*, Widget* p) { p->setEnabled(false); }},
        {"not touchable", [](Button* b, Widget*) { b->setTouchEnabled(false); }},
    };
    for (const Case& c : cases) {
        Layout* panel = Layout::create();
        panel->setContentSize({640, 1136});
        Button* button = Button::create("ui_pic.png");
        button->setPosition(300, 300);
        panel->addChild(button);
        scene->addChild(panel);
        int clicks = 0;
        button->addClickEventListener([&](Ref*) { ++clicks; });
        c.apply(button, panel);
        tap(300, 300);
        EXPECT_EQ(clicks, 0) << c.what;
        // The listener refers to this round's clicks, so the button must be gone before the next
        // round taps the same spot.
        panel->removeFromParent();
    }
}

TEST_F(UITest, DisabledButtonLooksDisabledAndEnabledAgainClicks) {
    Button* plain = Button::create("ui_pic.png");
    // The empty second name means no pressed picture; the third is the disabled one.
    Button* withPicture = Button::create("ui_pic.png", "", "ui_bar.png");
    plain->setEnabled(false);
    withPicture->setEnabled(false);
    EXPECT_TRUE(plain->getNormalRenderer()->isGray());         // grey normal picture
    EXPECT_EQ(withPicture->getShownPicture(), 2);              // its disabled picture
    // A button with its own disabled picture shows it in full colour; grey is used when there is
    // none.
    EXPECT_FALSE(withPicture->getDisabledRenderer()->isGray());

    plain->setEnabled(true);
    EXPECT_FALSE(plain->getNormalRenderer()->isGray());
    plain->setBright(false);  // dimmed, still touchable
    EXPECT_TRUE(plain->getNormalRenderer()->isGray());
    plain->setPosition(100, 100);
    scene->addChild(plain);
    int clicks = 0;
    plain->addClickEventListener([&](Ref*) { ++clicks; });
    director()->injectTouchBegan(1, 100, 100);
    EXPECT_FLOAT_EQ(plain->getNormalRenderer()->getScale(), 1.1f);  // no pressed picture: it grows
    director()->injectTouchEnded(1, 100, 100);
    EXPECT_EQ(clicks, 1);
    // The growth of a tenth is undone on release, so repeated taps do not add up.
    EXPECT_FLOAT_EQ(plain->getNormalRenderer()->getScale(), 1.0f);
}

TEST_F(UITest, ButtonRemovedByItsOwnClickIsSafe) {
    Button* button = Button::create("ui_pic.png");
    button->setPosition(100, 100);
    scene->addChild(button);
    int clicks = 0;
    button->addClickEventListener([&](Ref* sender) {
        ++clicks;
        // The button leaves its parent while its own touch is still being handled, so the widget
        // has to stay alive until that handling is over. After this the test does not use the
        // pointer again.
        static_cast<Node*>(sender)->removeFromParent();
    });
    tap(100, 100);
    director()->step(1.0f / 60);
    tap(100, 100);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UITest, CheckBoxTogglesOnClickOnly) {
    CheckBox* box = CheckBox::create("ui_pic.png", "ui_bar.png");
    box->setPosition(200, 200);
    scene->addChild(box);
    std::vector<CheckBoxEventType> events;
    box->addEventListener([&](Ref*, CheckBoxEventType t) { events.push_back(t); });

    box->setSelected(true);  // by the program: no event
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(box->getFrontCrossRenderer()->isVisible());
    // The box starts selected, so the first tap clears it and the second sets it; that gives the
    // order of the events below.
    tap(200, 200);
    EXPECT_FALSE(box->isSelected());
    EXPECT_FALSE(box->getFrontCrossRenderer()->isVisible());
    tap(200, 200);
    EXPECT_TRUE(box->isSelected());
    EXPECT_EQ(events, (std::vector<CheckBoxEventType>{CheckBoxEventType::UNSELECTED, CheckBoxEventType::SELECTED}));
    box->setEnabled(false);
    tap(200, 200);
    EXPECT_TRUE(box->isSelected());
}

TEST_F(UITest, LoadingBarShowsItsPercentFromEitherEdge) {
    LoadingBar* bar = LoadingBar::create("ui_bar.png", 25);
    Sprite* shown = bar->getBarRenderer();
    EXPECT_EQ(shown->getTextureRect(), Rect(0, 0, 50, 20));
    bar->setDirection(LoadingBarDirection::RIGHT);
    // From the right the last 50 pixels are kept: 200 - 50 = 150 is both where the cut starts in
    // the picture and where the sprite moves to, so the piece stays in its place on the bar.
    EXPECT_EQ(shown->getTextureRect(), Rect(150, 0, 50, 20));
    EXPECT_EQ(shown->getPosition(), Vec2(150, 0));
    bar->setPercent(140);
    EXPECT_FLOAT_EQ(bar->getPercent(), 100);
    bar->setPercent(-5);
    EXPECT_FLOAT_EQ(bar->getPercent(), 0);
    // At zero per cent the sprite is hidden, since no width is left to show; values outside 0 to
    // 100 are clamped first.
    EXPECT_FALSE(shown->isVisible());
}

TEST_F(UITest, ScrollViewDragsTakesOverChildTouchesAndGlidesOnVirtualTime) {
    Layout* root = load();
    ASSERT_NE(root, nullptr);
    auto* scroll = Helper::seekWidgetByName<ScrollView>(root, "ScrollView");
    auto* row = Helper::seekWidgetByName<Button>(root, "Button_row");
    int clicks = 0;
    std::vector<TouchEventType> rowEvents;
    row->addClickEventListener([&](Ref*) { ++clicks; });
    row->addTouchEventListener([&](Ref*, TouchEventType t) { rowEvents.push_back(t); });
    // The view spans (20, 20) to (220, 320); the row stands at (120, 270) in the world.
    Vec2 at = centre(row);
    ASSERT_EQ(at, Vec2(120, 270));

    // A drag that starts on the row scrolls the view and cancels the row's touch.
    director()->injectTouchBegan(1, at.x, at.y);
    director()->injectTouchMoved(1, at.x, at.y - 30);  // beyond the take-over distance
    director()->injectTouchMoved(1, at.x, at.y - 130);
    // The finger goes down and would pull the content past its top position, so the container
    // stays at its limit.
    EXPECT_FLOAT_EQ(scroll->getInnerContainerPosition().y, -600);  // at the top: cannot go further down
    director()->injectTouchEnded(1, at.x, at.y - 130);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(rowEvents.back(), TouchEventType::CANCELED);

    // Dragging up shows what lies below; the release glides on as virtual time passes.
    director()->injectTouchBegan(2, 100, 100);
    // Frames between the moves let virtual time pass, so the drag has a speed when it is released.
    director()->step(1.0f / 60);
    director()->injectTouchMoved(2, 100, 150);
    director()->step(1.0f / 60);
    director()->injectTouchMoved(2, 100, 200);
    // The finger went up 100 in two moves and the container followed by the full distance: -600 +
    // 100 = -500.
    EXPECT_FLOAT_EQ(scroll->getInnerContainerPosition().y, -500);
    director()->injectTouchEnded(2, 100, 200);
    EXPECT_TRUE(scroll->isAutoScrolling());
    director()->advance(0.1f);
    float glided = scroll->getInnerContainerPosition().y;
    EXPECT_GT(glided, -500);
    director()->advance(3.0f);
    EXPECT_FALSE(scroll->isAutoScrolling());
    // The glide may go no further than 0, where the bottom of the content meets the bottom of the
    // view.
    EXPECT_LE(scroll->getInnerContainerPosition().y, 0);

    // The row scrolled out of the view: a tap where it now stands (outside the clip) does nothing.
    scroll->jumpToBottom();
    Vec2 moved = centre(row);
    // At the bottom the container stands at 0, so the row is 600 higher: 270 + 600 = 870, above
    // the view's upper edge at 320.
    EXPECT_GT(moved.y, 320);
    tap(moved.x, moved.y);
    EXPECT_EQ(clicks, 0);
    scroll->scrollToTop(0.5f, true);
    director()->advance(0.6f);
    EXPECT_FLOAT_EQ(scroll->getInnerContainerPosition().y, -600);
    tap(at.x, at.y);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UITest, ListViewStacksItemsFromTheTopAndReportsTheClickedOne) {
    ListView* list = ListView::create();
    list->setContentSize({300, 200});
    list->setItemsMargin(10);
    for (int i = 0; i < 5; ++i) list->pushBackCustomItem(Button::create("ui_pic.png"));  // 100 x 50 each
    EXPECT_EQ(list->getInnerContainerSize(), Size(300, 290));  // 5 * 50 + 4 * 10
    // Items hang from the top of the 290 high container: 290 - 25 = 265 for the first centre, then
    // 50 + 10 lower, 205, for the second. The view is 200 high, so a container at 200 - 290 = -90
    // shows the top.
    EXPECT_EQ(list->getItem(0)->getPosition(), Vec2(150, 265));
    EXPECT_EQ(list->getItem(1)->getPosition(), Vec2(150, 205));
    EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, -90));  // the first item shows at the top

    scene->addChild(list);
    std::vector<ListViewEventType> events;
    list->addEventListener([&](Ref*, ListViewEventType t) { events.push_back(t); });
    Vec2 second = centre(list->getItem(1));
    tap(second.x, second.y);
    EXPECT_EQ(list->getCurSelectedIndex(), 1);
    EXPECT_EQ(events.size(), 2u);

    list->removeItem(0);
    EXPECT_EQ(list->getItems().size(), 4u);
    EXPECT_EQ(list->getIndex(list->getItem(0)), 0);
}

TEST_F(UITest, TextAtlasCutsCellsFromItsCharacterMap) {
    // ui_bar.png is 200 x 20: ten cells of 20 x 20, "0" to "9".
    TextAtlas* cost = TextAtlas::create("38", "ui_bar.png", 20, 20, "0");
    EXPECT_EQ(cost->getContentSize(), Size(40, 20));
    // The cell is the character's distance from "0" times 20: "3" starts at 60 and "8" at 160.
    EXPECT_EQ(cost->getLetter(0)->getTextureRect(), Rect(60, 0, 20, 20));
    EXPECT_EQ(cost->getLetter(1)->getTextureRect(), Rect(160, 0, 20, 20));
    EXPECT_EQ(cost->getLetter(1)->getPosition(), Vec2(20, 0));
    cost->setString("1x2");  // off the map: an empty cell
    // "x" is 72 places after "0", far beyond the ten cells. It has no letter sprite but still
    // takes 20 of width, so "2" stands at 40 and the whole is 3 * 20 = 60 wide.
    EXPECT_EQ(cost->getLetter(1), nullptr);
    EXPECT_EQ(cost->getLetter(2)->getPosition(), Vec2(40, 0));
    EXPECT_EQ(cost->getContentSize(), Size(60, 20));
}

// Records what a widget tree asks the renderer to draw.
class RecordingRenderer : public Renderer {
public:
    void drawColorRect(const Rect& rect, const AffineTransform& t, const Color4B&) override {
        // Recorded in world coordinates and cut to whole numbers, so the expected text needs no
        // decimals.
        Rect r = t.applyRect(rect);
        calls.push_back("rect " + std::to_string(static_cast<int>(r.getMinX())) + "," +
                        std::to_string(static_cast<int>(r.getMinY())) + " " +
                        std::to_string(static_cast<int>(r.size.width)) + "x" +
                        std::to_string(static_cast<int>(r.size.height)));
    }
    void drawSprite(const Sprite& sprite, const AffineTransform&) override {
        calls.push_back(sprite.isGray() ? "grey sprite" : "sprite");
    }
    void beginClip(bool, float) override { calls.push_back("clip"); }
    void beginClipContent() override { calls.push_back("content"); }
    void endClip() override { calls.push_back("end clip"); }
    std::vector<std::string> calls;
};

TEST_F(UITest, WidgetsDrawAsSpritesAndScrollViewsClipToTheirRectangle) {
    ScrollView* view = ScrollView::create();
    view->setContentSize({200, 300});
    view->setPosition(20, 20);
    Button* row = Button::create("ui_pic.png");
    // Disabled without a disabled picture, so it is drawn grey and can be told apart in the list.
    row->setEnabled(false);
    view->addChild(row);
    scene->addChild(view);
    RecordingRenderer renderer;
    scene->visit(&renderer, AffineTransform::identity());
    // The order is the rule: open the clip, draw the rectangle that marks the visible area, switch
    // to content, draw the children, close the clip.
    EXPECT_EQ(renderer.calls,
              (std::vector<std::string>{"clip", "rect 20,20 200x300", "content", "grey sprite", "end clip"}));
}

}  // namespace
}  // namespace engine::test
