/*
 * Draws a banner, interstitial or video ad from plain shapes and labels and reports how it ended
 * through two callbacks. The kind, fixed at creation, decides the drawing, which touches are taken
 * and whether a countdown runs. The ways out are the countdown, close(), dismiss() and leaving the
 * scene, and they share two flags: reported_ guards the result and ended_ guards the end.
 * Whichever comes first sets them, so the others then do nothing. Set the callbacks before the
 * overlay can end, as they are looked up at that moment.
 */
#include "platform/AdOverlay.h"

#include <cmath>

#include "engine/DrawNode.h"
#include "engine/Event.h"
#include "engine/EventDispatcher.h"
#include "engine/Director.h"
#include "engine/Label.h"

namespace platform {

namespace {
constexpr float kCloseSize = 72;
// Corners of the panel in the 640 by 1136 design space: 520 by 700 points, with 60 left free on
// each side.
const engine::Vec2 kPanelOrigin(60, 240);
const engine::Vec2 kPanelEnd(580, 940);
}  // namespace

AdOverlay* AdOverlay::create(Kind kind, int itemId, int seconds) {
    auto* overlay = new AdOverlay(kind, itemId, seconds);
    overlay->init();
    overlay->autorelease();
    return overlay;
}

// The button's centre, 8 points in from the panel's top right corner: 580 - 36 - 8 = 536 and 940 -
// 36 - 8 = 896. Drawing, the touch test and the keyboard focus box all use it, so moving it here
// moves all three.
engine::Vec2 AdOverlay::getCloseButtonPosition() const {
    return {kPanelEnd.x - kCloseSize / 2 - 8, kPanelEnd.y - kCloseSize / 2 - 8};
}

bool AdOverlay::init() {
    setContentSize(engine::Size(kWidth, kind_ == Kind::Banner ? kBannerHeight : kHeight));
    if (kind_ == Kind::Banner) {
        buildBanner();
    } else {
        buildPanel();
    }

    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
        // Returning false leaves a touch above the strip to the listeners below, so the game stays
        // playable over a banner.
        if (kind_ == Kind::Banner) return touch->getLocation().y <= kBannerHeight;  // only its own strip
        return true;  // the panel takes every touch
    };
    listener->onTouchEnded = [this](engine::Touch* touch, engine::Event*) {
        if (kind_ == Kind::Banner) return;
        // Tested when the finger lifts, wherever it went down. The touch location is compared
        // directly with the button's position, so the overlay is expected to stand unmoved at the
        // scene's origin.
        const engine::Vec2 at = touch->getLocation();
        const engine::Vec2 button = getCloseButtonPosition();
        if (std::abs(at.x - button.x) <= kCloseSize / 2 && std::abs(at.y - button.y) <= kCloseSize / 2) close();
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    if (kind_ == Kind::Video) {
        // The first tick comes one second after the start, so a 5 second video ends on its fifth
        // tick.
        schedule([this](float dt) { tick(dt); }, 1.0f, "ad_countdown");
    }
    if (kind_ != Kind::Banner) {
        // Over everything: the keyboard walks its close button only.
        engine::Director::getInstance()->getKeyboardFocus()->addScope(this, [this] {
            engine::FocusItem close;
            close.name = "ad_close";
            close.box = [this] {
                // Converted on each request, so the focus box follows the overlay if it is moved.
                const engine::Vec2 at = convertToWorldSpace(getCloseButtonPosition());
                return engine::Rect(at.x - kCloseSize / 2, at.y - kCloseSize / 2, kCloseSize, kCloseSize);
            };
            close.preferred = true;
            return std::vector<engine::FocusItem>{close};
        }, false);
    }
    return true;
}

void AdOverlay::buildBanner() {
    auto* strip = engine::DrawNode::create();
    strip->drawSolidRect({0, 0}, {kWidth, kBannerHeight}, {0.10f, 0.12f, 0.22f, 0.95f});
    strip->drawRect({4, 4}, {kWidth - 4, kBannerHeight - 4}, {0.95f, 0.75f, 0.20f, 1});
    addChild(strip);
    auto* tag = engine::Label::createWithSystemFont("AD", "arial", 22);
    tag->setTextColor({255, 200, 60, 255});
    tag->setPosition(40, kBannerHeight / 2);
    addChild(tag);
    auto* text = engine::Label::createWithSystemFont("Tivra Deluxe - sweeter levels every week", "arial", 26);
    text->setPosition(kWidth / 2 + 20, kBannerHeight / 2);
    addChild(text);
}

void AdOverlay::buildPanel() {
    auto* veil = engine::DrawNode::create();
    // The children are laid out in drawing order: veil, panel, frame, then the close button with
    // its cross on top.
    veil->drawSolidRect({0, 0}, {kWidth, kHeight}, {0, 0, 0, 0.8f});
    veil->drawSolidRect(kPanelOrigin, kPanelEnd, {0.16f, 0.10f, 0.30f, 1});
    veil->drawRect(kPanelOrigin, kPanelEnd, {0.95f, 0.75f, 0.20f, 1});
    const engine::Vec2 button = getCloseButtonPosition();
    const float half = kCloseSize / 2;
    veil->drawSolidRect({button.x - half, button.y - half}, {button.x + half, button.y + half}, {0.85f, 0.2f, 0.25f, 1});
    veil->drawSegment({button.x - 18, button.y - 18}, {button.x + 18, button.y + 18}, 4, {1, 1, 1, 1});
    veil->drawSegment({button.x - 18, button.y + 18}, {button.x + 18, button.y - 18}, 4, {1, 1, 1, 1});
    addChild(veil);

    auto* title = engine::Label::createWithSystemFont(
        kind_ == Kind::Video ? "Rewarded video" : "Advertisement", "arial", 40);
    title->setPosition(kWidth / 2, 800);
    addChild(title);
    auto* body = engine::Label::createWithSystemFont("Tivra Deluxe\nsweeter levels every week", "arial", 30,
                                                     engine::Size(440, 0), engine::TextHAlignment::CENTER);
    body->setPosition(kWidth / 2, 620);
    addChild(body);
    if (kind_ == Kind::Video) {
        countdown_ = engine::Label::createWithSystemFont("", "arial", 34);
        countdown_->setTextColor({255, 200, 60, 255});
        countdown_->setPosition(kWidth / 2, 400);
        addChild(countdown_);
        // Fills the label at once; otherwise it would stay empty until the first tick.
        updateCountdown();
    }
}

// The label exists for videos only. With 3 seconds left it reads "Reward in 3 s", and at 0 "Reward
// earned!".
void AdOverlay::updateCountdown() {
    if (!countdown_) return;
    countdown_->setString(secondsLeft_ > 0 ? "Reward in " + std::to_string(secondsLeft_) + " s" : "Reward earned!");
}

// Counts down one second per call. From 1 it goes to 0, updates the label, stops the timer and
// finishes with success. The count has to start above 0 for the video to end by itself.
void AdOverlay::tick(float) {
    if (reported_ || secondsLeft_ <= 0) return;
    --secondsLeft_;
    updateCountdown();
    if (secondsLeft_ == 0) {
        unschedule("ad_countdown");
        finish(0);
    }
}

void AdOverlay::close() {
    if (ended_) return;
    // A video closed before its end is an abort; an interstitial closed has been seen.
    finish(kind_ == Kind::Video ? 1 : 0);
}

// The common end for the countdown and the close button: result first, then the closed callback,
// then removal. ended_ is set before either callback, so one that closes or removes the overlay
// cannot start a second ending through close(), dismiss() or onExit().
void AdOverlay::finish(int result) {
    if (ended_) return;
    ended_ = true;
    retain();  // the callbacks may take this overlay off its parent
    if (!reported_) {
        reported_ = true;
        if (onResult) onResult(itemId_, result);
    }
    if (onClosed) onClosed(itemId_);
    // A callback may already have removed the overlay, hence the check.
    if (getParent()) removeFromParent();
    release();
}

// onResult stays silent here, but onClosed is still called, so the owner learns that the item is
// gone.
void AdOverlay::dismiss() {
    if (ended_) return;
    ended_ = true;
    reported_ = true;  // the game closed it: no result
    retain();
    if (onClosed) onClosed(itemId_);
    if (getParent()) removeFromParent();
    release();
}

// Also runs when finish() or dismiss() removes the overlay, but ended_ is already set then and
// nothing is reported twice. On any other exit the result is 1, for an interstitial or banner as
// well as a video.
void AdOverlay::onExit() {
    // Gone with its scene before it reported: the ad did not run to its end.
    if (!ended_) {
        ended_ = true;
        if (!reported_) {
            reported_ = true;
            if (onResult) onResult(itemId_, 1);
        }
        if (onClosed) onClosed(itemId_);
    }
    Node::onExit();
}

}  // namespace platform
