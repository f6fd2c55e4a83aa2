/*
 * Draws one board cell: a 70 by 70 picture plus the decorations of its effect, which hang in two
 * outside nodes, back_ and front_, not under the cell itself. A change asked for with
 * setEffectType or removeEffect goes to the host when there is one, and straight to showEffect
 * otherwise. Decorations are found again by tags made from the cell's index, so the position must
 * be set before an effect is shown and must not change while it is drawn.
 */
#include "board/CBox.h"

#include "board/BoardFx.h"
#include "board/ChessGeometry.h"
#include "board/PieceHost.h"
#include "engine/Action.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"

using namespace engine;

CBox* CBox::create(const std::string& picture) {
    auto* b = new CBox();
    if (b->init(picture)) {
        b->autorelease();
        return b;
    }
    delete b;
    return nullptr;
}

bool CBox::init(const std::string& picture) {
    setContentSize({70, 70});
    setAnchorPoint({0, 0});
    Node* look = boardfx::createPicture(picture);
    look->setPosition({35, 35});
    addChild(look);
    return true;
}

Vec2 CBox::centre() const { return geometry::cellCentre(inPos_); }

// Corners run from the lower left: k = 0 joins corners 0 and 1, the bottom; k = 3 joins corners 3
// and 0, the left side, because (3 + 1) & 3 wraps to 0.
CellEdge CBox::edge(int k) const {
    const Vec2 o = geometry::cellCorner(inPos_);
    const Vec2 p[4] = {o, {o.x + 70, o.y}, {o.x + 70, o.y + 70}, {o.x, o.y + 70}};
    return {p[k & 3], p[(k + 1) & 3]};
}

// A plus asked for on a plus is dropped here even when the shape differs, so the first shape
// stays.
void CBox::setEffectType(E_EFFECT_TYPE type, _CRASH_TYPE shape) {
    if (type == effect_) return;
    if (host_) host_->cellEffect(inPos_, type, shape);
    else showEffect(type, shape);
}

void CBox::removeEffect() {
    if (host_) host_->cellEffect(inPos_, EFFECT_NONE, crashType_);
    else showEffect(EFFECT_NONE, crashType_);
}

// Tags are the cell's index plus an offset: cell 12 uses 12 and 1012 in back_, and 2012, 3012 or
// 4012 for an intro and 8012 for the loop in front_. An index of 1000 or more would collide with
// another cell's tags.
void CBox::clearDecorations() {
    if (back_) {
        back_->removeChildByTag(index());
        back_->removeChildByTag(index() + 1000);
    }
    if (front_)
        for (int t : {2000, 8000, 3000, 4000, 5000, 6000}) front_->removeChildByTag(index() + t);
}

bool CBox::effectDrawn() const {
    // With nowhere to draw, missing decorations are the correct state, so the check passes.
    if (!back_ || !front_ || !boardfx::isDrawing()) return true;
    const bool plusUnder = back_->getChildByTag(index()) != nullptr;
    const bool rainbowUnder = back_->getChildByTag(index() + 1000) != nullptr;
    switch (effect_) {
        case EFFECT_NONE: return !plusUnder && !rainbowUnder && !front_->getChildByTag(index() + 8000);
        case EFFECT_PLUS: return plusUnder && !rainbowUnder;
        case EFFECT_RAINBOW: return rainbowUnder && !plusUnder;
        default: return !plusUnder && !rainbowUnder;
    }
}

void CBox::showEffect(E_EFFECT_TYPE type, _CRASH_TYPE shape) {
    if (type == EFFECT_NONE) {
        effect_ = EFFECT_NONE;
        // Runs even when the effect is already none; the new number makes callbacks that are still
        // waiting give up.
        ++showing_;
        clearDecorations();
        return;
    }
    if (type == effect_) return;
    effect_ = type;
    if (type == EFFECT_PLUS) crashType_ = shape == CRASH_FOUR_ROW ? CRASH_FOUR_ROW : CRASH_FOUR_LINE;
    const unsigned showing = ++showing_;
    clearDecorations();
    if (!back_ || !front_ || !boardfx::isDrawing()) return;
    Node* front = front_;
    const int loopTag = index() + 8000;
    const Vec2 at = centre();
    // The callbacks hold a reference, so the cell outlives a delay or an intro still pending in
    // front_.
    RefPtr<CBox> self(this);
    // The loop takes over at the intro's event, unless the cell has shown another effect since.
    auto addLoop = [self, front, loopTag, at, showing](const char* clip) {
        if (self->showing_ != showing) return;
        front->removeChildByTag(loopTag);
        boardfx::playAnimation(front, {clip, clip, {}, true, false}, at, 0, {}, {}, loopTag);
    };
    switch (type) {
        case EFFECT_PLUS: {
            Node* under = boardfx::createPicture("images/candy/eft_add_num.png");
            under->setPosition(at);
            back_->addChild(under, 0, index());
            const bool turned = crashType_ == CRASH_FOUR_ROW;
            const int introTag = index() + 2000;
            // The quarter-second delay runs untagged on front_, so clearDecorations does not stop
            // it; the comparison with showing_ keeps an outdated intro from appearing.
            front_->runAction(Sequence::create(
                {DelayTime::create(0.25f), CallFunc::create([self, front, at, turned, addLoop, showing, introTag] {
                     if (self->showing_ != showing) return;
                     Node* intro = boardfx::playAnimation(front, {"Jiahao_1", "jiahao_1", {"jiahao"}, false, true}, at, 0,
                                                          [addLoop](const std::string&) { addLoop("jiahao_2_loop"); }, {},
                                                          introTag);
                     if (turned) intro->setRotation(90);
                 })}));
            break;
        }
        case EFFECT_RAINBOW: {
            Node* window = boardfx::createPicture("images/candy/rainbow.png");
            window->setPosition(at);
            window->runAction(RepeatForever::create(RotateBy::create(0.5f, -360)));
            back_->addChild(window, 0, index() + 1000);
            boardfx::playAnimation(front_, {"tongse_1", "tongse_1", {"tongse"}, false, true}, at, 0,
                                   [addLoop](const std::string&) { addLoop("tongse_2_loop"); }, {}, index() + 3000);
            break;
        }
        case EFFECT_CROSS: {
            boardfx::playAnimation(front_, {"shizi_1", "shizi_1", {"shizi"}, false, true}, at, 0,
                                   [addLoop](const std::string&) { addLoop("shizi_2_loop"); }, {}, index() + 4000);
            break;
        }
        default: break;
    }
}
