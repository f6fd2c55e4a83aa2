/*
 * Timed actions that change a node's position, scale, rotation, opacity, colour or visibility.
 * init() stores the parameters, startWithTarget() reads the node's present state and works out the
 * change from it, and update(t) computes the value for fraction t from that starting state, so
 * startWithTarget() has to run before update(). The To actions know only their goal until they
 * start, so their clones copy the goal and not the computed change. Move, jump and Bezier actions
 * also re-read the position on each update to take in what others did to the node.
 */
#include "engine/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"

namespace engine {

// ---- MoveBy / MoveTo ------------------------------------------------------------------------
// Moves stack: each step adds what the node moved since the last one, so two moves (or a move
// and a jump) on one node add up instead of fighting.

MoveBy* MoveBy::create(float duration, const Vec2& delta) { return createAutoreleased<MoveBy>(duration, delta); }

bool MoveBy::init(float duration, const Vec2& delta) {
    delta_ = delta;
    return initWithDuration(duration);
}

MoveBy* MoveBy::clone() const { return create(duration_, delta_); }
MoveBy* MoveBy::reverse() const { return create(duration_, -delta_); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both start equal, so the first update sees no outside movement.
    previous_ = start_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (!target_) return;
    Vec2 current = target_->getPosition();
    // Shifts the origin by whatever others moved the node since the last step. With a delta of
    // (100, 0) from (0, 0), t = 0.5 writes x = 50; if another action then pushes the node to 60,
    // start_ becomes 10 and t = 0.6 writes 70.
    start_ += current - previous_;
    Vec2 next = start_ + delta_ * t;
    target_->setPosition(next);
    // Must hold the value just written, or the next update would take this action's own step for
    // outside movement.
    previous_ = next;
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return createAutoreleased<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Vec2& position) {
    end_ = position;
    // The zero delta is a placeholder; the real one depends on where the node stands when the
    // action starts.
    return MoveBy::init(duration, Vec2());
}

MoveTo* MoveTo::clone() const { return create(duration_, end_); }

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Worked out anew on each start, so one action run again from another place still heads for
    // end_. It has to follow the base call, which only records the position.
    delta_ = end_ - target->getPosition();
}

// ---- JumpBy / JumpTo ------------------------------------------------------------------------

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    return createAutoreleased<JumpBy>(duration, delta, height, jumps);
}

bool JumpBy::init(float duration, const Vec2& delta, float height, int jumps) {
    delta_ = delta;
    height_ = height;
    // At least one hop: 0 would leave a flat slide, and a negative count would turn the arc
    // downwards.
    jumps_ = std::max(1, jumps);
    return initWithDuration(duration);
}

JumpBy* JumpBy::clone() const { return create(duration_, delta_, height_, jumps_); }
JumpBy* JumpBy::reverse() const { return create(duration_, -delta_, height_, jumps_); }

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    previous_ = start_ = target->getPosition();
}

void JumpBy::update(float t) {
    if (!target_) return;
    // Progress within the current hop: with 2 jumps, t = 0.25 gives 0.5, the top of the first one.
    float frac = std::fmod(t * static_cast<float>(jumps_), 1.0f);
    // From t = 1 on the node is on the ground. An ease that overshoots to 1.1 would otherwise
    // begin another hop.
    if (t >= 1.0f) frac = 0;
    // 4 * frac * (1 - frac) is a parabola that is 0 at both ends of a hop and 1 in the middle, so
    // height_ is the peak. The steady climb towards delta_.y is added on top.
    float y = height_ * 4 * frac * (1 - frac) + delta_.y * t;
    float x = delta_.x * t;
    Vec2 current = target_->getPosition();
    start_ += current - previous_;
    Vec2 next = start_ + Vec2(x, y);
    target_->setPosition(next);
    previous_ = next;
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    return createAutoreleased<JumpTo>(duration, position, height, jumps);
}

bool JumpTo::init(float duration, const Vec2& position, float height, int jumps) {
    end_ = position;
    return JumpBy::init(duration, Vec2(), height, jumps);
}

JumpTo* JumpTo::clone() const { return create(duration_, end_, height_, jumps_); }

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // start_ was set by the base call just above, so the order matters.
    delta_ = end_ - start_;
}

// ---- BezierBy / BezierTo --------------------------------------------------------------------

namespace {
// One coordinate of a cubic Bezier curve: a at t = 0, d at t = 1, with b and c pulling in between.
// At t = 0.5 the weights are 1/8, 3/8, 3/8 and 1/8. BezierBy passes 0 for a because its points are
// offsets from the start.
float bezierAt(float a, float b, float c, float d, float t) {
    float u = 1 - t;
    return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}
}  // namespace

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    return createAutoreleased<BezierBy>(duration, config);
}

bool BezierBy::init(float duration, const BezierConfig& config) {
    config_ = config;
    return initWithDuration(duration);
}

BezierBy* BezierBy::clone() const { return create(duration_, config_); }

BezierBy* BezierBy::reverse() const {
    BezierConfig r;
    // The old end becomes the new origin, and the control points swap because they are met in the
    // opposite order. Controls (20, 50) and (80, 50) with end (100, 0) turn into (-20, 50) and
    // (-80, 50) with end (-100, 0).
    r.endPosition = -config_.endPosition;
    r.controlPoint_1 = config_.controlPoint_2 - config_.endPosition;
    r.controlPoint_2 = config_.controlPoint_1 - config_.endPosition;
    return create(duration_, r);
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    previous_ = start_ = target->getPosition();
}

void BezierBy::update(float t) {
    if (!target_) return;
    float x = bezierAt(0, config_.controlPoint_1.x, config_.controlPoint_2.x, config_.endPosition.x, t);
    float y = bezierAt(0, config_.controlPoint_1.y, config_.controlPoint_2.y, config_.endPosition.y, t);
    Vec2 current = target_->getPosition();
    start_ += current - previous_;
    Vec2 next = start_ + Vec2(x, y);
    target_->setPosition(next);
    previous_ = next;
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    return createAutoreleased<BezierTo>(duration, config);
}

bool BezierTo::init(float duration, const BezierConfig& config) {
    // Kept apart because startWithTarget() overwrites config_ with offsets; clones and later
    // starts need the absolute points.
    absolute_ = config;
    return BezierBy::init(duration, config);
}

BezierTo* BezierTo::clone() const { return create(duration_, absolute_); }

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    // Turns absolute points into offsets from the start, the form BezierBy::update() expects.
    config_.controlPoint_1 = absolute_.controlPoint_1 - start_;
    config_.controlPoint_2 = absolute_.controlPoint_2 - start_;
    config_.endPosition = absolute_.endPosition - start_;
}

// ---- Cardinal splines -----------------------------------------------------------------------

namespace {
// Point on the segment from p1 (t = 0) to p2 (t = 1). p0 and p3 only shape the slopes: the curve
// leaves p1 along s * (p2 - p0) and reaches p2 along s * (p3 - p1). A tension of 1 makes s zero,
// which leaves straight segments; lower values give rounder ones.
Vec2 cardinalSplineAt(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float tension, float t) {
    float t2 = t * t, t3 = t2 * t;
    float s = (1 - tension) / 2;
    float b1 = s * ((-t3 + (2 * t2)) - t);
    float b2 = s * (-t3 + t2) + (2 * t3 - 3 * t2 + 1);
    float b3 = s * (t3 - 2 * t2 + t) + (-2 * t3 + 3 * t2);
    float b4 = s * (t3 - t2);
    return {p0.x * b1 + p1.x * b2 + p2.x * b3 + p3.x * b4, p0.y * b1 + p1.y * b2 + p2.y * b3 + p3.y * b4};
}
}  // namespace

CardinalSplineTo* CardinalSplineTo::create(float duration, const std::vector<Vec2>& points, float tension) {
    return createAutoreleased<CardinalSplineTo>(duration, points, tension);
}

bool CardinalSplineTo::init(float duration, const std::vector<Vec2>& points, float tension) {
    // At least one point is needed: update() clamps indices to n - 1, and
    // CardinalSplineBy::reverse() reads the last point.
    if (points.empty()) return false;
    points_ = points;
    tension_ = tension;
    return initWithDuration(duration);
}

CardinalSplineTo* CardinalSplineTo::clone() const { return create(duration_, points_, tension_); }

CardinalSplineTo* CardinalSplineTo::reverse() const {
    std::vector<Vec2> r(points_.rbegin(), points_.rend());
    return create(duration_, r, tension_);
}

void CardinalSplineTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The share of time for one segment: 5 points make 4 segments of 0.25 each. A single point has
    // no segment, so 1 avoids a division by zero.
    deltaT_ = points_.size() > 1 ? 1.0f / static_cast<float>(points_.size() - 1) : 1.0f;
}

void CardinalSplineTo::update(float t) {
    if (!target_) return;
    const auto n = static_cast<long>(points_.size());
    long p;
    float lt;
    if (t >= 1.0f || n == 1) {
        // With p on the last point, the clamped lookups below make p1 and p2 the same point, so
        // the result is that point.
        p = n - 1;
        lt = 1;
    } else {
        // p is the segment and lt the progress inside it. With 3 points deltaT_ is 0.5, so t =
        // 0.75 gives p = 1 and lt = 0.5, midway along the second segment.
        p = static_cast<long>(t / deltaT_);
        lt = (t - deltaT_ * static_cast<float>(p)) / deltaT_;
    }
    // The first and last segments lack an outer neighbour; clamping repeats the end point in its
    // place.
    auto at = [&](long i) { return points_[static_cast<size_t>(std::clamp(i, 0L, n - 1))]; };
    place(cardinalSplineAt(at(p - 1), at(p), at(p + 1), at(p + 2), tension_, lt));
}

// The step that differs between the two splines: here points are absolute positions, while
// CardinalSplineBy adds its start. update() has already checked target_.
void CardinalSplineTo::place(const Vec2& p) { target_->setPosition(p); }

CardinalSplineBy* CardinalSplineBy::create(float duration, const std::vector<Vec2>& points, float tension) {
    return createAutoreleased<CardinalSplineBy>(duration, points, tension);
}

CardinalSplineBy* CardinalSplineBy::clone() const { return create(duration_, points_, tension_); }

CardinalSplineBy* CardinalSplineBy::reverse() const {
    // Walk the same shape backwards: relative to the last point, then shifted to end at the start.
    std::vector<Vec2> r;
    Vec2 last = points_.back();
    // Points (0, 0), (50, 20), (100, 0) become (0, 0), (-50, 20), (-100, 0).
    for (auto it = points_.rbegin(); it != points_.rend(); ++it) r.push_back(*it - last);
    return create(duration_, r, tension_);
}

void CardinalSplineBy::startWithTarget(Node* target) {
    CardinalSplineTo::startWithTarget(target);
    start_ = target->getPosition();
}

// Unlike MoveBy, start_ stays fixed during the run, so a position written by another action is
// overwritten here.
void CardinalSplineBy::place(const Vec2& p) { target_->setPosition(start_ + p); }

CatmullRomTo* CatmullRomTo::create(float duration, const std::vector<Vec2>& points) {
    auto* a = new CatmullRomTo();
    // A cardinal spline with its tension fixed at 0.5, set up through the spline's own init().
    if (a->init(duration, points, 0.5f)) return static_cast<CatmullRomTo*>(a->autorelease());
    delete a;
    return nullptr;
}

CatmullRomBy* CatmullRomBy::create(float duration, const std::vector<Vec2>& points) {
    auto* a = new CatmullRomBy();
    if (a->init(duration, points, 0.5f)) return static_cast<CatmullRomBy*>(a->autorelease());
    delete a;
    return nullptr;
}

// ---- ScaleTo / ScaleBy ----------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createAutoreleased<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    endX_ = scaleX;
    endY_ = scaleY;
    return initWithDuration(duration);
}

ScaleTo* ScaleTo::clone() const { return create(duration_, endX_, endY_); }

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    deltaX_ = endX_ - startX_;
    deltaY_ = endY_ - startY_;
}

void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScaleX(startX_ + deltaX_ * t);
    target_->setScaleY(startY_ + deltaY_ * t);
}

ScaleBy* ScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    auto* a = new ScaleBy();
    if (a->init(duration, scaleX, scaleY)) return static_cast<ScaleBy*>(a->autorelease());
    delete a;
    return nullptr;
}

ScaleBy* ScaleBy::clone() const { return create(duration_, endX_, endY_); }

ScaleBy* ScaleBy::reverse() const {
    // The inverse factor undoes the scaling: 2 becomes 0.5. A factor of 0 has no inverse, so it
    // stays 0 and no division takes place.
    return create(duration_, endX_ != 0 ? 1 / endX_ : 0, endY_ != 0 ? 1 / endY_ : 0);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // In ScaleBy, endX_ and endY_ are factors, so the deltas the base call computed for absolute
    // goals are replaced. A node at scale 2 with factor 3 gets a delta of 4 and ends at 6.
    deltaX_ = startX_ * endX_ - startX_;
    deltaY_ = startY_ * endY_ - startY_;
}

// ---- RotateTo / RotateBy --------------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float degrees) { return createAutoreleased<RotateTo>(duration, degrees); }

bool RotateTo::init(float duration, float degrees) {
    end_ = degrees;
    return initWithDuration(duration);
}

RotateTo* RotateTo::clone() const { return create(duration_, end_); }

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = std::fmod(target->getRotation(), 360.0f);
    // Picks the shorter way round. From 10 to 350 the difference is 340, which becomes -20, so the
    // node turns back to -10, the same heading as 350. A difference of exactly 180 is kept with
    // its sign.
    delta_ = std::fmod(end_ - start_, 360.0f);
    if (delta_ > 180) delta_ -= 360;
    if (delta_ < -180) delta_ += 360;
}

void RotateTo::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

RotateBy* RotateBy::create(float duration, float degrees) { return createAutoreleased<RotateBy>(duration, degrees); }

bool RotateBy::init(float duration, float degrees) {
    delta_ = degrees;
    return initWithDuration(duration);
}

RotateBy* RotateBy::clone() const { return create(duration_, delta_); }
RotateBy* RotateBy::reverse() const { return create(duration_, -delta_); }

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The angle is not reduced here, and neither is delta_, so a turn of 720 degrees really makes
    // two rounds.
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

// ---- Fades ----------------------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) { return createAutoreleased<FadeTo>(duration, opacity); }

bool FadeTo::init(float duration, uint8_t opacity) {
    to_ = opacity;
    return initWithDuration(duration);
}

FadeTo* FadeTo::clone() const { return create(duration_, to_); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    float v = static_cast<float>(from_) + (static_cast<float>(to_) - static_cast<float>(from_)) * t;
    // Eases can push t outside 0..1: fading from 0 to 255 at t = 1.1 gives 280.5, which would not
    // fit in a byte without the clamp.
    target_->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f))));
}

FadeIn* FadeIn::create(float duration) {
    auto* a = new FadeIn();
    // Only the goal is fixed. The fade starts from the node's current opacity, so a node that is
    // already opaque shows no change.
    if (a->init(duration, 255)) return static_cast<FadeIn*>(a->autorelease());
    delete a;
    return nullptr;
}

FadeIn* FadeIn::clone() const { return create(duration_); }
FadeTo* FadeIn::reverse() const { return FadeOut::create(duration_); }

FadeOut* FadeOut::create(float duration) {
    auto* a = new FadeOut();
    if (a->init(duration, 0)) return static_cast<FadeOut*>(a->autorelease());
    delete a;
    return nullptr;
}

FadeOut* FadeOut::clone() const { return create(duration_); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(duration_); }

// ---- Tints ----------------------------------------------------------------------------------

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    return createAutoreleased<TintTo>(duration, Color3B{red, green, blue});
}

bool TintTo::init(float duration, Color3B to) {
    to_ = to;
    return initWithDuration(duration);
}

TintTo* TintTo::clone() const { return create(duration_, to_.r, to_.g, to_.b); }

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintTo::update(float t) {
    if (!target_) return;
    auto mix = [t](uint8_t a, uint8_t b) {
        // Rounds to the nearest step instead of cutting off: 0 to 255 at t = 0.5 gives 128.
        return static_cast<uint8_t>(std::lround(static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t));
    };
    target_->setColor({mix(from_.r, to_.r), mix(from_.g, to_.g), mix(from_.b, to_.b)});
}

TintBy* TintBy::create(float duration, int16_t red, int16_t green, int16_t blue) {
    return createAutoreleased<TintBy>(duration, red, green, blue);
}

bool TintBy::init(float duration, int16_t red, int16_t green, int16_t blue) {
    dr_ = red;
    dg_ = green;
    db_ = blue;
    return initWithDuration(duration);
}

TintBy* TintBy::clone() const { return create(duration_, dr_, dg_, db_); }
TintBy* TintBy::reverse() const {
    // Negating an int16_t yields an int, hence the casts back.
    return create(duration_, static_cast<int16_t>(-dr_), static_cast<int16_t>(-dg_), static_cast<int16_t>(-db_));
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintBy::update(float t) {
    if (!target_) return;
    auto add = [t](uint8_t a, int16_t d) {
        // Computed from the starting colour each time, so clamping does not build up over updates:
        // 200 + 100 stops at 255. After such a clamp the reverse does not lead back to the old
        // colour, since it takes 100 off 255.
        return static_cast<uint8_t>(std::clamp(std::lround(static_cast<float>(a) + static_cast<float>(d) * t), 0L, 255L));
    };
    target_->setColor({add(from_.r, dr_), add(from_.g, dg_), add(from_.b, db_)});
}

// ---- Blink ----------------------------------------------------------------------------------

Blink* Blink::create(float duration, int blinks) { return createAutoreleased<Blink>(duration, blinks); }

bool Blink::init(float duration, int blinks) {
    // update() divides by the count, so it has to be at least 1.
    blinks_ = std::max(1, blinks);
    return initWithDuration(duration);
}

Blink* Blink::clone() const { return create(duration_, blinks_); }

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    originalVisible_ = target->isVisible();
}

void Blink::stop() {
    // A blink cut short during its hidden half would otherwise leave the node invisible.
    if (target_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

void Blink::update(float t) {
    if (!target_) return;
    // Without this case the remainder at t = 1 would be about 0, which counts as hidden.
    if (t >= 1.0f) {
        target_->setVisible(originalVisible_);
        return;
    }
    float slice = 1.0f / static_cast<float>(blinks_);
    float m = std::fmod(t, slice);
    // Each blink is hidden for its first half and shown for its second. With 2 blinks a slice is
    // 0.5, so t = 0.3 is shown (0.3 > 0.25) and t = 0.6 is hidden (remainder 0.1).
    target_->setVisible(m > slice / 2);
}

}  // namespace engine
