// Busy indicator: what it shows over the running scene, that it takes every touch, and the ways
// it goes away.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/ActivityIndicator.h"
#include "common/TzButton.h"
#include "engine/Director.h"
#include "engine/Sprite.h"

namespace {

using engine::Director;

// Gives each test a fresh director with one running scene, which is where the indicator attaches
// itself. After a director reset scene_ must be left alone, so the test that resets early does so
// as its last step.
class ActivityIndicatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::resetForTests();
        scene_ = engine::Scene::create();
        Director::getInstance()->runWithScene(scene_);
    }
    void TearDown() override {
        Director::resetForTests();
        engine::TextureCache::resetForTests();
    }
    // Counts by tag instead of using getChildByTag, because several indicators can be shown at
    // once and a lookup would return just one of them.
    int indicatorsShown() const {
        int n = 0;
        for (engine::Node* child : scene_->getChildren()) n += child->getTag() == ActivityIndicator::kTag;
        return n;
    }
    engine::Scene* scene_ = nullptr;
};

TEST_F(ActivityIndicatorTest, CoversTheWindowWithASpinningPicture) {
    ActivityIndicator* indicator = ActivityIndicator::create();
    ASSERT_NE(indicator, nullptr);
    // The test never adds the indicator to the scene; create() does that. The literal number also
    // pins the tag's value, which indicatorsShown() would not notice changing.
    EXPECT_EQ(scene_->getChildByTag(8080), indicator);
    EXPECT_EQ(indicator->getLocalZOrder(), 1);
    EXPECT_EQ(indicator->getColor(), engine::Color3B::BLACK);
    EXPECT_EQ(indicator->getOpacity(), 125);
    EXPECT_EQ(indicator->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(indicator->getContentSize(), engine::Size(640, 1136));

    engine::Sprite* spinner = indicator->getPicture();
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->getTexture()->getKey(), "common/Indicator.png");
    EXPECT_EQ(spinner->getLocalZOrder(), 2);
    EXPECT_EQ(spinner->getPosition(), engine::Vec2(320, 568));
    EXPECT_EQ(spinner->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    Director::getInstance()->advance(0.25f);
    // The angle is taken once the spin is under way, and the later checks use the difference, so
    // the starting angle does not matter.
    const float start = spinner->getRotation();
    Director::getInstance()->advance(0.5f);  // half a turn back each half second
    EXPECT_NEAR(spinner->getRotation() - start, -180.0f, 0.5f);
    Director::getInstance()->advance(2.0f);  // and on past its first turns
    // In all 2.5 s have passed since start, five half turns or -900 degrees. fmod keeps the sign
    // and drops two full turns, leaving -180.
    EXPECT_NEAR(std::fmod(spinner->getRotation() - start, 360.0f), -180.0f, 0.5f);
}

TEST_F(ActivityIndicatorTest, SwallowsTouchesWhileShownAndTheScreenWorksAgainAfter) {
    struct Counter : engine::Ref {
        void onPress(TzButton*) { ++presses; }
        int presses = 0;
    } counter;
    // The picture is made in memory, 100 by 50 pixels at four bytes each, so the button has an
    // area to touch without an image file.
    TzButton* button = TzButton::createWithTexture(
        engine::Texture2D::createWithPixels("btn", std::vector<uint8_t>(100 * 50 * 4), 100, 50));
    button->setPosition(200, 300);
    button->setTarget(&counter, &Counter::onPress);
    scene_->addChild(button);
    auto* d = Director::getInstance();
    // Taken after the button is added and before the indicator exists, so the button's own
    // listeners are part of the number to return to.
    const size_t listeners = d->getEventDispatcher()->listenerCount();

    ActivityIndicator::create();
    d->injectTouchBegan(0, 200, 300);
    // Checked between began and ended: the button must not even look pressed under the indicator,
    // which a count of presses alone would miss.
    EXPECT_FALSE(button->isPressed());
    d->injectTouchEnded(0, 200, 300);
    EXPECT_EQ(counter.presses, 0);

    ActivityIndicator::cancelIndicator();
    // The indicator leaves the scene within the cancel call, as the last test shows by counting
    // without a frame. Here one frame runs before the listeners are compared.
    d->step(1.0f / 60);
    EXPECT_EQ(indicatorsShown(), 0);
    EXPECT_EQ(d->getEventDispatcher()->listenerCount(), listeners);  // its listeners went with it
    d->injectTouchBegan(0, 200, 300);
    d->injectTouchEnded(0, 200, 300);
    EXPECT_EQ(counter.presses, 1);

    // Taken away by the back key just the same.
    ActivityIndicator::create();
    d->injectKeyReleased(engine::KeyCode::KEY_BACK);
    d->step(1.0f / 60);
    EXPECT_EQ(indicatorsShown(), 0);
    d->injectTouchBegan(0, 200, 300);
    d->injectTouchEnded(0, 200, 300);
    EXPECT_EQ(counter.presses, 2);
    ActivityIndicator::cancelIndicator();  // nothing left to cancel
    // The one child left is the button, so a cancel without an indicator removed nothing else.
    EXPECT_EQ(scene_->getChildrenCount(), 1u);
}

TEST_F(ActivityIndicatorTest, EachCancelRemovesOneIndicatorAndNoneIsHarmless) {
    ActivityIndicator::cancelIndicator();
    engine::Node* other = engine::Node::create();
    // A bystander with another tag, which must survive the surplus cancels before and after the
    // indicators.
    scene_->addChild(other, 0, 7);

    ActivityIndicator::create();
    // A second create() stacks another indicator instead of reusing the first, so each create()
    // needs its own cancel.
    ActivityIndicator::create();
    EXPECT_EQ(indicatorsShown(), 2);
    ActivityIndicator::cancelIndicator();
    EXPECT_EQ(indicatorsShown(), 1);
    ActivityIndicator::cancelIndicator();
    EXPECT_EQ(indicatorsShown(), 0);
    ActivityIndicator::cancelIndicator();
    EXPECT_EQ(scene_->getChildByTag(7), other);

    Director::resetForTests();  // no scene: nothing to show it on
    // Without a running scene create() returns null, so a caller must check the result before
    // using it; cancelling must also cope with having no scene.
    EXPECT_EQ(ActivityIndicator::create(), nullptr);
    ActivityIndicator::cancelIndicator();
}

}  // namespace
