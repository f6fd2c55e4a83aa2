// Sprite button: what a press does (which touches complete it, the look while pressed and after),
// the switches that silence it, its listener's registration and the grey look.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/TzButton.h"
#include "engine/Director.h"
#include "engine/Scene.h"

namespace {

using engine::Director;

// A picture of w by h pixels made in memory.
engine::Texture2D* picture(const std::string& key, int w, int h) {
    // Four zero bytes for each pixel. The tests look at size and identity, not at colours. Casting
    // the width first makes the product a size_t instead of an int.
    return engine::Texture2D::createWithPixels(key, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4), w, h);
}

// Counts the presses it is called with.
class Owner : public engine::Ref {
public:
    // The counters are updated before the hook runs, because the hook may remove the button from
    // its parent.
    void onPress(TzButton* button) {
        ++presses;
        last = button;
        if (onPressed) onPressed(button);
    }
    int presses = 0;
    TzButton* last = nullptr;
    std::function<void(TzButton*)> onPressed;
};

class TzButtonTest : public ::testing::Test {
protected:
    // A button registers for touches when it is on a running scene, so the scene is started before
    // a test adds one.
    void SetUp() override {
        Director::resetForTests();
        scene_ = engine::Scene::create();
        Director::getInstance()->runWithScene(scene_);
    }
    void TearDown() override {
        Director::resetForTests();
        engine::TextureCache::resetForTests();
        engine::SpriteFrameCache::resetForTests();
    }
    // A 100 by 50 button centred on (200, 300): x 150..250, y 275..325 on the screen.
    TzButton* addButton() {
        // The caller gets a borrowed pointer; after the next frame it is the scene's reference
        // that keeps the button alive.
        TzButton* b = TzButton::createWithTexture(picture("btn", 100, 50));
        b->setPosition(200, 300);
        b->setTarget(&owner_, &Owner::onPress);
        scene_->addChild(b);
        return b;
    }
    // One finger with id 0 goes down and up at the same point. Injected touches are handled at
    // once, so no frame has to be stepped in between.
    static void click(float x, float y) {
        Director::getInstance()->injectTouchBegan(0, x, y);
        Director::getInstance()->injectTouchEnded(0, x, y);
    }
    // Counts the listeners of the whole dispatcher, so tests compare it with a count taken earlier
    // and not with a fixed number.
    size_t listeners() const { return Director::getInstance()->getEventDispatcher()->listenerCount(); }

    engine::Scene* scene_ = nullptr;
    Owner owner_;
};

struct Step {
    char phase;  // b began, m moved, e ended, c cancelled
    float x, y;
};
struct TouchCase {
    const char* name;
    std::vector<Step> steps;
    int presses;
};

TEST_F(TzButtonTest, OnlyATouchThatStaysStrictlyInsideCompletesAPress) {
    // Borders count as outside: x = 150 and y = 325 lie exactly on the edges of 150..250 and
    // 275..325 and give no press. Leaving ends the press for good: in the fourth case y = 400 is
    // above 325, and coming back to 300 does not revive it. A touch that begins at x = 100 is not
    // taken up later either.
    const std::vector<TouchCase> cases = {
        {"inside", {{'b', 200, 300}, {'e', 200, 300}}, 1},
        {"moves about inside", {{'b', 160, 280}, {'m', 240, 320}, {'e', 245, 320}}, 1},
        {"ends outside after moving out", {{'b', 200, 300}, {'m', 300, 300}, {'e', 300, 300}}, 0},
        {"leaves and comes back", {{'b', 200, 300}, {'m', 200, 400}, {'m', 200, 300}, {'e', 200, 300}}, 0},
        {"begins outside, ends inside", {{'b', 100, 300}, {'m', 200, 300}, {'e', 200, 300}}, 0},
        {"left border", {{'b', 150, 300}, {'e', 150, 300}}, 0},
        {"top border", {{'b', 200, 325}, {'e', 200, 325}}, 0},
        {"cancelled", {{'b', 200, 300}, {'c', 200, 300}}, 0},
    };
    TzButton* button = addButton();
    auto* d = Director::getInstance();
    for (const TouchCase& c : cases) {
        SCOPED_TRACE(c.name);
        owner_.presses = 0;
        for (const Step& s : c.steps) {
            if (s.phase == 'b') d->injectTouchBegan(0, s.x, s.y);
            if (s.phase == 'm') d->injectTouchMoved(0, s.x, s.y);
            if (s.phase == 'e') d->injectTouchEnded(0, s.x, s.y);
            if (s.phase == 'c') d->injectTouchCancelled(0, s.x, s.y);
        }
        EXPECT_EQ(owner_.presses, c.presses);
        // Whatever way the touch ended, the button must be at rest again; the next case uses the
        // same one.
        EXPECT_FALSE(button->isPressed());
        EXPECT_EQ(button->getOpacity(), 255);
    }
    EXPECT_EQ(owner_.last, button);
}

TEST_F(TzButtonTest, PressShowsTheEffectUntilTheTouchLeavesAndDoesNotSwallow) {
    TzButton* button = addButton();
    int heardBelow = 0;
    auto* below = engine::EventListenerTouchOneByOne::create();
    // Returning true claims the touch for this listener as well, which works only if the button
    // above has not swallowed it.
    below->onTouchBegan = [&](engine::Touch*, engine::Event*) { ++heardBelow; return true; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(below, scene_);

    auto* d = Director::getInstance();
    d->injectTouchBegan(0, 200, 300);
    EXPECT_TRUE(button->isPressed());
    EXPECT_EQ(button->getOpacity(), 100);  // fade by default, to the weight
    EXPECT_EQ(heardBelow, 1);              // the scene under the button heard it too
    // x = 260 is past the right edge at 250, so the look goes back at once, without waiting for
    // the finger to lift.
    d->injectTouchMoved(0, 260, 300);
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(button->getOpacity(), 255);
    d->injectTouchMoved(0, 200, 300);  // back inside: the effect stays off
    EXPECT_FALSE(button->isPressed());
    d->injectTouchEnded(0, 200, 300);
    EXPECT_EQ(owner_.presses, 0);
}

TEST_F(TzButtonTest, EachPressStyleLooksItsWayWhilePressedAndReturns) {
    // What the button should look like while held, for one press style.
    struct Look {
        E_BUTTON_SEL_STYLE type;
        uint8_t opacity;
        float scaleX, scaleY;
        bool gray;
    };
    // Base scale (2, 1), weight 100: w = 100/255, so w * 0.5 = 0.19608.
    const Look looks[] = {
        {BUTTON_SEL_FADE, 100, 2.0f, 1.0f, false},
        {BUTTON_SEL_GROW, 255, 2.19608f, 1.09804f, false},
        {BUTTON_SEL_SHRINK, 255, 1.80392f, 0.90196f, false},
        {BUTTON_SEL_DARKEN, 255, 2.0f, 1.0f, true},
    };
    TzButton* button = addButton();
    auto* child = engine::Sprite::createWithTexture(picture("badge", 10, 10));
    button->addChild(child);
    // The child gets the inverse scale, 1/2 across and 1/1 up, which cancels the stretch of its
    // parent.
    button->setButtomScale(2, 1);
    EXPECT_FLOAT_EQ(child->getScaleX(), 0.5f);  // children keep their own size
    EXPECT_FLOAT_EQ(child->getScaleY(), 1.0f);
    // On the screen the button now spans x 100..300.
    auto* d = Director::getInstance();
    for (const Look& look : looks) {
        SCOPED_TRACE(look.type);
        button->setSelectedType(look.type);
        // x = 290 is inside only because of the doubled width. Even measured at the shrunk scale
        // it stays inside, as the edge is then at 200 + 50 * 1.80392 = 290.2.
        d->injectTouchBegan(0, 290, 300);
        EXPECT_EQ(button->getOpacity(), look.opacity);
        EXPECT_NEAR(button->getScaleX(), look.scaleX, 1e-4);
        EXPECT_NEAR(button->getScaleY(), look.scaleY, 1e-4);
        EXPECT_EQ(button->isGray(), look.gray);
        EXPECT_EQ(child->isGray(), look.gray);
        d->injectTouchEnded(0, 290, 300);
        EXPECT_EQ(button->getOpacity(), 255);
        EXPECT_FLOAT_EQ(button->getScaleX(), 2.0f);
        EXPECT_FLOAT_EQ(button->getScaleY(), 1.0f);
        EXPECT_FALSE(button->isGray());
        EXPECT_FALSE(child->isGray());
    }
    // One completed press for each of the four styles.
    EXPECT_EQ(owner_.presses, 4);

    // The tutorial dialog's button: shrinking with the default weight from scale 1.
    button->setButtomScale(1, 1);
    button->setSelectedType(BUTTON_SEL_SHRINK);
    d->injectTouchBegan(0, 200, 300);
    // From scale 1 the same amount is taken off: 1 - 0.196 = 0.804.
    EXPECT_NEAR(button->getScaleX(), 0.804f, 1e-3);
    d->injectTouchEnded(0, 200, 300);
}

TEST_F(TzButtonTest, APressedPictureIsSwappedInInsteadOfTheEffect) {
    engine::Texture2D* normal = picture("normal", 100, 50);
    // Larger than the normal picture, so that the content size also shows which of the two is in
    // place.
    engine::Texture2D* pressed = picture("pressed", 120, 60);
    TzButton* button = TzButton::createWithSpriteFrame(
        engine::SpriteFrame::createWithTexture(normal, engine::Rect(0, 0, 100, 50)),
        engine::SpriteFrame::createWithTexture(pressed, engine::Rect(0, 0, 120, 60)));
    ASSERT_NE(button, nullptr);
    button->setPosition(200, 300);
    // Darkening is chosen because its mark, the grey look, is easy to rule out below. With a
    // pressed picture the style is not applied.
    button->setSelectedType(BUTTON_SEL_DARKEN);
    // This button has no target, so the release below also covers a press with nobody to call.
    scene_->addChild(button);

    auto* d = Director::getInstance();
    d->injectTouchBegan(0, 200, 300);
    EXPECT_EQ(button->getTexture(), pressed);
    EXPECT_EQ(button->getContentSize().width, 120);
    EXPECT_FALSE(button->isGray());
    d->injectTouchEnded(0, 200, 300);
    EXPECT_EQ(button->getTexture(), normal);
    EXPECT_EQ(button->getContentSize().width, 100);
}

TEST_F(TzButtonTest, DisabledAndTouchDisabledButtonsGetNothing) {
    TzButton* button = addButton();
    // Taken while the button is registered, so one less means that exactly its listener has gone.
    const size_t registered = listeners();

    button->setEnabled(false);
    Director::getInstance()->injectTouchBegan(0, 200, 300);
    EXPECT_FALSE(button->isPressed());
    Director::getInstance()->injectTouchEnded(0, 200, 300);
    EXPECT_EQ(owner_.presses, 0);
    button->setEnabled(true);

    // Disabled in the middle of a press: the effect goes, the target is not called.
    Director::getInstance()->injectTouchBegan(0, 200, 300);
    // Disabling ends the running press, so the touch that ends inside afterwards is not counted.
    button->setEnabled(false);
    Director::getInstance()->injectTouchEnded(0, 200, 300);
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(owner_.presses, 0);
    button->setEnabled(true);

    // Unlike the visible look, this switch works on the registration: the listener is removed and
    // later added again, as the counts show.
    button->setTouchEnabled(false);
    EXPECT_EQ(listeners(), registered - 1);
    click(200, 300);
    EXPECT_EQ(owner_.presses, 0);
    button->setTouchEnabled(true);
    EXPECT_EQ(listeners(), registered);
    click(200, 300);
    EXPECT_EQ(owner_.presses, 1);

    // Invisible buttons are not pressed either.
    button->setVisible(false);
    click(200, 300);
    EXPECT_EQ(owner_.presses, 1);
}

TEST_F(TzButtonTest, TheListenerFollowsTheScreenTouchSwitchAndPriority) {
    // Taken before the button exists, so that base + 1 stands for the button's one listener.
    const size_t base = listeners();
    TzButton* button = TzButton::createWithTexture(picture("btn", 100, 50));
    button->setPosition(200, 300);
    button->setTarget(&owner_, &Owner::onPress);
    // Off the screen these calls just store their values. Registration waits until the button
    // enters a running scene.
    button->setTouchEnabled(false);
    button->setTouchEnabled(true);
    button->setTouchPriority(3);
    EXPECT_EQ(listeners(), base);  // nothing registered off the screen
    scene_->addChild(button);
    EXPECT_EQ(listeners(), base + 1);

    button->setTouchPriority(7);  // registered again: still one listener, still one call a press
    EXPECT_EQ(button->getTouchPriority(), 7);
    EXPECT_EQ(listeners(), base + 1);
    click(200, 300);
    EXPECT_EQ(owner_.presses, 1);

    // Leaving the screen in the middle of a press drops the listener and the effect.
    Director::getInstance()->injectTouchBegan(0, 200, 300);
    // The extra reference keeps the button alive between leaving the scene and being added again;
    // it is given back once the scene holds its own.
    button->retain();
    button->removeFromParent();
    EXPECT_EQ(listeners(), base);
    EXPECT_FALSE(button->isPressed());
    // The finger lifts after the listener has gone. It must not reach the target, and the next
    // full click after the button returns must count once.
    Director::getInstance()->injectTouchEnded(0, 200, 300);
    EXPECT_EQ(owner_.presses, 1);
    scene_->addChild(button);
    button->release();
    click(200, 300);
    EXPECT_EQ(owner_.presses, 2);
}

TEST_F(TzButtonTest, ATargetMayRemoveTheButtonItWasCalledWith) {
    TzButton* button = addButton();
    // The scene's reference goes away inside the callback, so the button has to keep itself alive
    // until its own touch handling has returned.
    owner_.onPressed = [](TzButton* b) { b->removeFromParent(); };
    Director::getInstance()->step(1.0f / 60);  // the pool lets go: the scene holds the only reference
    click(200, 300);
    EXPECT_EQ(owner_.presses, 1);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
    (void)button;
}

TEST_F(TzButtonTest, TheGreyLookReachesEverySpriteBelowTheNode) {
    engine::Node* root = engine::Node::create();
    auto* top = engine::Sprite::createWithTexture(picture("a", 4, 4));
    // A plain node without a grey look of its own: the walk must pass through it to reach the
    // sprite below.
    engine::Node* group = engine::Node::create();
    auto* deep = engine::Sprite::createWithTexture(picture("b", 4, 4));
    root->addChild(top);
    root->addChild(group);
    group->addChild(deep);
    TzButton::NodeToGray(root, true);
    EXPECT_TRUE(top->isGray());
    EXPECT_TRUE(deep->isGray());
    TzButton::NodeToGray(root, false);
    EXPECT_FALSE(top->isGray());
    EXPECT_FALSE(deep->isGray());
}

TEST_F(TzButtonTest, CreationFailsWithoutAPictureAndTheAttachedObjectIsHeld) {
    // A picture that was asked for and cannot be had gives null. Asking for none at all, as
    // create() does below, gives a button.
    EXPECT_EQ(TzButton::create(""), nullptr);
    EXPECT_EQ(TzButton::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(TzButton::createWithSpriteFrameName("nowhere.png"), nullptr);
    EXPECT_EQ(TzButton::createWithTexture(nullptr), nullptr);
    ASSERT_NE(TzButton::create(), nullptr);

    // Frames by name; a missing pressed frame leaves the effect in charge.
    engine::SpriteFrameCache::getInstance()->addSpriteFrame(
        engine::SpriteFrame::createWithTexture(picture("sheet", 64, 64), engine::Rect(0, 0, 32, 32)), "ok.png");
    // The second name is not in the cache. That is no failure: the button is made and falls back
    // on the press effect, here the fade to opacity 100.
    TzButton* named = TzButton::createWithSpriteFrameName("ok.png", "ok_down.png");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->getContentSize().width, 32);
    named->_hilight();
    EXPECT_EQ(named->getOpacity(), 100);
    named->_restore();

    // Starts with one reference, the test's own. Attaching adds a second, detaching gives it back,
    // and the last release frees the object.
    Owner* attached = new Owner();
    named->setObject1(attached);
    EXPECT_EQ(attached->getReferenceCount(), 2u);
    EXPECT_EQ(named->getObject1(), attached);
    named->setObject1(nullptr);
    EXPECT_EQ(attached->getReferenceCount(), 1u);
    attached->release();
}

}  // namespace
