/*
 * Runs a lesson over the board, one step at a time. loadStep replaces the previous step's nodes,
 * builds the new ones from the script's elements and checks the selector against the board.
 * Touches pass through touchDown, touchMove and touchUp to tryGesture, which either advances a
 * dialog itself or asks the delegate to carry out the gesture. The flags waiting_, armed_ and
 * finished_ decide whether a gesture may still count. A step that cannot be played ends the lesson
 * through giveUp and finish.
 */
#include "session/TeachLayer.h"

#include <cmath>

#include "board/Candy.h"
#include "board/ChessGeometry.h"
#include "board/ChessLayer.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/Event.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "session/ClippingElem.h"
#include "session/DialogElem.h"
#include "session/ImageElem.h"
#include "session/SelectorElem.h"
#include "session/TeachDelegate.h"
#include "session/TeachDialog.h"
#include "session/TeachImage.h"
#include "session/TeachProcess.h"

using engine::Vec2;

namespace {

constexpr const char* kTag = "teach";
constexpr const char* kGiveUpTimer = "teach_give_up";
// z-orders of the overlay's children.
constexpr int kZVeil = 0, kZDialog = 2, kZImage = 3;

// The origin serves as the mark for "no slide start", so touchStart_ is set to it to switch slide
// detection off.
bool isOrigin(Vec2 p) { return p.x == 0 && p.y == 0; }

}  // namespace

TeachLayer* TeachLayer::create(TeachProcess* process) {
    auto* layer = new TeachLayer();
    if (!layer->init(process)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

TeachLayer::TeachLayer() = default;

TeachLayer::~TeachLayer() {
    // Balances the retain in init.
    if (fullStencil_) fullStencil_->release();
}

bool TeachLayer::init(TeachProcess* process) {
    if (!engine::Layer::init()) return false;
    process_ = process;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    fullStencil_ = engine::DrawNode::create();
    // The extra reference keeps the full-window stencil alive while a step's own stencil takes its
    // place in veilClip_.
    fullStencil_->retain();
    fullStencil_->drawSolidRect(Vec2(0, 0), Vec2(win.width, win.height), engine::Color4F{1, 1, 1, 1});
    veilClip_ = engine::ClippingNode::create(fullStencil_);
    veilClip_->setInverted(false);
    veilClip_->addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, kVeilAlpha)));
    addChild(veilClip_, kZVeil);

    listener_ = engine::EventListenerTouchOneByOne::create();
    // Together with onTouchBegan returning true, this keeps touches from listeners below the
    // overlay, including those that miss the selector.
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    listener_->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    listener_->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    listener_->onTouchCancelled = [this](engine::Touch*, engine::Event*) { armed_ = false; };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
    return true;
}

int TeachLayer::getStepCount() const { return process_ ? process_->stepCount() : 0; }

// Centre of a board cell, with a pitch of 70 points: cell (2, 3) lies at (178.5, 385).
Vec2 TeachLayer::getBoxPosition(int ix, int iy) { return Vec2(70.0f * ix + 38.5f, 70.0f * iy + 175.0f); }

// ---- Steps ----------------------------------------------------------------------------------

void TeachLayer::loadFirstStep() {
    std::string why;
    if (!process_) {
        giveUp("it has no script");
    } else if (!process_->isPlayable(&why)) {
        giveUp(why);
    } else {
        loadStep(0);
    }
}

void TeachLayer::loadNextStep() {
    if (finished_) return;
    // current_ counts from 0: in a lesson of three steps, index 2 is the last, since 2 + 1 < 3
    // fails, and the lesson finishes.
    if (current_ + 1 < getStepCount()) loadStep(current_ + 1);
    else finish();
}

void TeachLayer::loadStep(int index) {
    removeAllElem();
    current_ = index;
    // Opens the step to gestures again after tryGesture closed the previous one. Clearing armed_
    // as well stops the touch that ended that step from acting on this one when it is released.
    waiting_ = false;
    armed_ = false;
    touchStart_ = Vec2();
    veilClip_->setInverted(false);
    for (const auto& elem : process_->getStep(index)->getElems()) addElem(elem.get());
    if (stepListener_) stepListener_(index + 1, getStepCount());
    std::string why;
    if (!selector_) giveUp("step " + std::to_string(index + 1) + " lets no gesture through");
    else if (!checkSelector(why)) giveUp(why);
}

void TeachLayer::removeAllElem() {
    // Collected first because removeFromParent changes the child list being walked. The veil
    // stays, as it serves all steps.
    std::vector<engine::Node*> doomed;
    for (engine::Node* child : getChildren())
        if (child != veilClip_) doomed.push_back(child);
    for (engine::Node* child : doomed) child->removeFromParent();
    // A full stencil that is not inverted draws the veil over the whole window, with no opening
    // left from the last step.
    veilClip_->setStencil(fullStencil_);
    veilClip_->setInverted(false);
}

void TeachLayer::addElem(const BaseElem* elem) {
    if (auto* d = dynamic_cast<const DialogElem*>(elem)) {
        auto* dialog = TeachDialog::create(d->text, d->withBtn);
        dialog->setPosition(d->x, d->y);
        addChild(dialog, kZDialog);
        if (d->withBtn) {
            // The button is the step's gesture: a tap on it goes to the next step.
            const engine::Rect r = dialog->getButtonWorldRect();
            // The rectangle was taken after the panel was placed and added, because the conversion
            // to window coordinates goes through its parents. The selector made from it sends the
            // button's tap through the same path as other gestures.
            auto button = std::make_unique<SelectorElem>();
            button->classname = "selector";
            button->name = "dialogBtn";
            button->x = r.origin.x;
            button->y = r.origin.y;
            button->width = r.size.width;
            button->height = r.size.height;
            button->touchtype = "click";
            button->touchaction = "up";
            selector_ = std::move(button);
        }
    } else if (auto* i = dynamic_cast<const ImageElem*>(elem)) {
        addChild(TeachImage::create(i), kZImage);
    } else if (auto* c = dynamic_cast<const ClippingElem*>(elem)) {
        // One element may combine a rectangle and single cells; both go into the same stencil and
        // open together.
        auto* stencil = engine::Node::create();
        if (c->width > 0 && c->height > 0) {
            auto* area = engine::DrawNode::create();
            area->drawSolidRect(Vec2(c->x, c->y), Vec2(c->x + c->width, c->y + c->height), engine::Color4F{1, 1, 1, 1});
            stencil->addChild(area);
        }
        for (const InPos& box : c->boxes) {
            auto* cell = engine::Sprite::create("images/candy/background1.png");
            cell->setPosition(getBoxPosition(box.ix, box.iy));
            stencil->addChild(cell);
        }
        veilClip_->setStencil(stencil);
        // Inverted, the veil is drawn outside the stencil, which leaves the marked areas bright.
        veilClip_->setInverted(true);
    } else if (auto* s = dynamic_cast<const SelectorElem*>(elem)) {
        // Copied because the script keeps its own element. A later selector in the step replaces
        // an earlier one, including a dialog button's.
        selector_ = std::make_unique<SelectorElem>(*s);
    }
}

// Whether the step's gesture can be made on the board as it stands: a slide needs a cell under
// the selector whose candy can swap with its neighbour that way; a booster's strike needs a
// piece under the selector.
bool TeachLayer::checkSelector(std::string& why) const {
    // Without a board there is nothing to check against, so the step is accepted.
    if (!board_ || !selector_) return true;
    const SelectorElem& s = *selector_;
    const engine::Rect r = s.rect();
    if (s.isSlide()) {
        int dx = 0, dy = 0;
        SelectorElem::directionStep(s.touchaction, dx, dy);
        if (dx == 0 && dy == 0) {
            why = "slide selector \"" + s.name + "\" has no direction (\"" + s.touchaction + "\")";
            return false;
        }
        bool anyCell = false;
        for (int iy = 0; iy < kBoardRows; ++iy)
            for (int ix = 0; ix < kBoardCols; ++ix) {
                // A cell counts when its centre lies inside the selector. One cell with a possible
                // swap is enough for the step to pass.
                if (!r.containsPoint(getBoxPosition(ix, iy))) continue;
                anyCell = true;
                Candy* a = board_->getBoxEnabled(ix, iy) ? board_->getCandyByInPos(ix, iy) : nullptr;
                Candy* b = board_->getBoxEnabled(ix + dx, iy + dy) ? board_->getCandyByInPos(ix + dx, iy + dy) : nullptr;
                if (a && b && board_->couldCandyMoveTo(a, b)) return true;
            }
        char where[96];
        std::snprintf(where, sizeof where, "(%.1f, %.1f, %.1f, %.1f)", r.origin.x, r.origin.y, r.size.width, r.size.height);
        why = std::string("slide selector at ") + where +
              (anyCell ? " stands on a hole or a blocked candy" : " lies outside the board") + ", sliding " +
              s.touchaction;
        return false;
    }
    if (s.name == "trigger_tool") {
        // The middle of the selector decides the target cell. It may hold any board object, not
        // just a candy.
        const auto cell = geometry::cellAt(Vec2(r.getMidX(), r.getMidY()));
        if (!cell || !board_->getBoxEnabled(cell->ix, cell->iy) || !board_->getCObjectByInPos(*cell)) {
            why = "the booster's target under the selector is a hole or outside the board";
            return false;
        }
    }
    return true;
}

void TeachLayer::finish() {
    if (finished_) return;
    finished_ = true;
    waiting_ = true;
    // The delegate removes the overlay during this call, which could drop the last reference while
    // this method is still running.
    engine::RefPtr<TeachLayer> keep(this);
    if (touchDelegate_) touchDelegate_->handlerFinishTeach();
    else removeFromParent();
}

void TeachLayer::giveUp(const std::string& why) {
    engine::logWarn(kTag, "the lesson ends here, the level is played without it: %s", why.c_str());
    // Blocks gestures during the frame before finish() runs.
    waiting_ = true;
    // On the next frame, so that whoever is showing the step has finished setting it up.
    scheduleOnce([this](float) { finish(); }, 0, kGiveUpTimer);
}

// ---- Touches --------------------------------------------------------------------------------

bool TeachLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
    touchDown(touch->getLocation());
    return true;
}

void TeachLayer::onTouchMoved(engine::Touch* touch, engine::Event*) { touchMove(touch->getLocation()); }

void TeachLayer::onTouchEnded(engine::Touch* touch, engine::Event*) { touchUp(touch->getLocation()); }

void TeachLayer::touchDown(Vec2 point) {
    // Stays false if the press itself is taken as the gesture, so that its release cannot count as
    // a second one.
    armed_ = false;
    if (!selector_) return;
    touchStart_ = point;
    if (selector_->gestureArea().containsPoint(point) && tryGesture("click", "down", point)) return;
    armed_ = true;
}

void TeachLayer::touchMove(Vec2 point) {
    if (!armed_ || isOrigin(touchStart_) || !selector_) return;
    if (!selector_->gestureArea().containsPoint(point)) {
        // Leaving the area cancels the slide until the next touchDown, even if the finger comes
        // back. armed_ stays set, so a release on the selector can still be a tap.
        touchStart_ = Vec2();
        return;
    }
    const Vec2 d = point - touchStart_;
    const char* direction = nullptr;
    // The longer axis decides: (30, -10) is judged by x alone, while an exact diagonal such as
    // (20, 20) gives no direction yet.
    if (std::fabs(d.x) > std::fabs(d.y)) {
        if (d.x > kSlideDistance) direction = "right";
        else if (d.x < -kSlideDistance) direction = "left";
    } else if (std::fabs(d.y) > std::fabs(d.x)) {
        if (d.y > kSlideDistance) direction = "top";
        else if (d.y < -kSlideDistance) direction = "buttom";
    }
    if (!direction) return;
    // Judged where the slide began, for both axes, so that a quick flick counts as a slow one.
    const Vec2 start = touchStart_;
    // Cleared before the attempt, so one touch yields at most one slide, whether or not it is
    // accepted.
    touchStart_ = Vec2();
    tryGesture("slide", direction, start);
}

void TeachLayer::touchUp(Vec2 point) {
    const bool armed = armed_;
    armed_ = false;
    if (armed && selector_ && selector_->rect().containsPoint(point)) tryGesture("click", "up", point);
}

// Returns true when the gesture was used up. Nothing is accepted while waiting_ or finished_ is
// set.
bool TeachLayer::tryGesture(const std::string& action, const std::string& kind, Vec2 point) {
    if (!selector_ || waiting_ || finished_) return false;
    if (!selector_->accepts(action, kind, point)) return false;
    engine::RefPtr<TeachLayer> keep(this);
    if (selector_->name == "dialogBtn") {
        // On the last step loadNextStep goes to finish() rather than loadStep(), so the panel is
        // taken down here.
        removeAllElem();
        loadNextStep();
        return true;
    }
    // Copied because the delegate may load the next step during the call, which can replace
    // selector_ and its name.
    const std::string name = selector_->name;
    const int step = current_;
    if (!touchDelegate_ || !touchDelegate_->handlerTouchAction(point, action, kind, name)) return false;
    // The session may have shown the next step (or ended the lesson) already.
    if (!finished_ && current_ == step) {
        // The delegate took the gesture but stayed on this step: the pictures go, and further
        // gestures are refused until loadStep runs.
        waiting_ = true;
        removeAllElem();
    }
    return true;
}
