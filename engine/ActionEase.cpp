/*
 * Makes an interval action play along a curve instead of at a steady pace. A create() call goes
 * through makeEase and init to initWithAction, which retains the inner action and takes over its
 * duration. After that, start and stop are forwarded to the inner action, and update() hands it
 * ease(t) in place of t. The curves are plain functions without state, while clone() and reverse()
 * build a new wrapper around the inner action's own clone or reverse.
 */
#include "engine/ActionEase.h"

#include <cmath>

#include "engine/Log.h"

namespace engine {

// ---- Curves ---------------------------------------------------------------------------------

namespace easing {
namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kOvershoot = 1.70158f;
}  // namespace

float sineIn(float t) { return -1 * std::cos(t * kPi / 2) + 1; }
float sineOut(float t) { return std::sin(t * kPi / 2); }
float sineInOut(float t) { return -0.5f * (std::cos(kPi * t) - 1); }

// Taking off 0.001 nearly cancels 2^-10, so the curve leaves 0 without a visible step, but it also
// ends on 0.999. ActionEase::update covers that by sending exactly 1 at the end.
float expoIn(float t) { return t <= 0 ? 0 : std::pow(2.0f, 10 * (t - 1)) - 0.001f; }
float expoOut(float t) { return t >= 1 ? 1 : -std::pow(2.0f, -10 * t) + 1; }
float expoInOut(float t) {
    // The exponentials only come within about 0.0005 of 0 and 1, so both end points are returned
    // outright.
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    t *= 2;
    if (t < 1) return 0.5f * std::pow(2.0f, 10 * (t - 1));
    return 0.5f * (-std::pow(2.0f, -10 * (t - 1)) + 2);
}

float elasticIn(float t, float period) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    // A quarter period of shift puts the sine at -1 when the shifted t reaches 0, so the curve
    // meets 1 there: -1 * sin(-pi/2) = 1.
    float s = period / 4;
    t -= 1;
    return -std::pow(2.0f, 10 * t) * std::sin((t - s) * kPi * 2 / period);
}
float elasticOut(float t, float period) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    float s = period / 4;
    // A swing around 1 that dies away. With period 0.3, t = 0.15 gives about 1.35 and t = 0.3
    // gives 0.875, so users of the result must cope with fractions above 1.
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * kPi * 2 / period) + 1;
}
float elasticInOut(float t, float period) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    t *= 2;
    // The period is a divisor below, so 0 is replaced by 0.45.
    if (period == 0) period = 0.3f * 1.5f;
    float s = period / 4;
    t -= 1;
    if (t < 0) return -0.5f * std::pow(2.0f, 10 * t) * std::sin((t - s) * kPi * 2 / period);
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * kPi * 2 / period) * 0.5f + 1;
}

float backIn(float t) { return t * t * ((kOvershoot + 1) * t - kOvershoot); }
float backOut(float t) {
    t -= 1;
    return t * t * ((kOvershoot + 1) * t + kOvershoot) + 1;
}
float backInOut(float t) {
    const float overshoot = kOvershoot * 1.525f;
    t *= 2;
    if (t < 1) return (t * t * ((overshoot + 1) * t - overshoot)) / 2;
    t -= 2;
    return (t * t * ((overshoot + 1) * t + overshoot)) / 2 + 1;
}

float bounceOut(float t) {
    // 7.5625 is 2.75 squared, so this first parabola reaches 1 exactly at t = 1/2.75. The later
    // ones are centred on their own low points (0.75, 0.9375, 0.984375) and meet their neighbours
    // at 1, so changing one constant alone makes the curve jump.
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
float bounceIn(float t) { return 1 - bounceOut(1 - t); }
float bounceInOut(float t) {
    if (t < 0.5f) return bounceIn(t * 2) * 0.5f;
    return bounceOut(t * 2 - 1) * 0.5f + 0.5f;
}
}  // namespace easing

// ---- ActionEase -----------------------------------------------------------------------------

ActionEase::~ActionEase() {
    // Still null when initWithAction turned down a null action and makeEase deletes the unfinished
    // ease.
    if (inner_) inner_->release();
}

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) {
        logWarn("engine", "an ease needs an action to ease (a create() failed?)");
        return false;
    }
    inner_ = action;
    // Given back in the destructor, which also covers a failure of initWithDuration below.
    inner_->retain();
    return initWithDuration(action->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    // The inner action needs its own stop: Blink, for one, restores the node's visibility there.
    inner_->stop();
    ActionInterval::stop();
}

// The last step sends exactly 1 whatever the curve yields, so the inner action lands on its end
// value. Before that, back and elastic curves may send fractions below 0 or above 1.
void ActionEase::update(float t) { inner_->update(t >= 1.0f ? 1.0f : ease(t)); }

namespace {
template <typename T, typename... Args>
T* makeEase(ActionInterval* action, Args... args) {
    auto* e = new T();
    if (e->init(action, args...)) return static_cast<T*>(e->autorelease());
    delete e;
    return nullptr;
}
}  // namespace

// ---- Rate eases -----------------------------------------------------------------------------

EaseIn* EaseIn::create(ActionInterval* action, float rate) { return makeEase<EaseIn>(action, rate); }
EaseIn* EaseIn::clone() const { return create(inner_->clone(), rate_); }
ActionEase* EaseIn::reverse() const {
    ActionInterval* r = inner_->reverse();
    // EaseOut inverts its rate again when it raises t, so rate 2 becomes 0.5 here and the exponent
    // in use is still 2. A null inner reverse is passed on as null.
    return r ? EaseOut::create(r, 1 / rate_) : nullptr;
}
float EaseIn::ease(float t) const { return std::pow(t, rate_); }

EaseOut* EaseOut::create(ActionInterval* action, float rate) { return makeEase<EaseOut>(action, rate); }
EaseOut* EaseOut::clone() const { return create(inner_->clone(), rate_); }
ActionEase* EaseOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseIn::create(r, 1 / rate_) : nullptr;
}
float EaseOut::ease(float t) const { return std::pow(t, 1 / rate_); }

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) { return makeEase<EaseInOut>(action, rate); }
EaseInOut* EaseInOut::clone() const { return create(inner_->clone(), rate_); }
ActionEase* EaseInOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseInOut::create(r, rate_) : nullptr;
}
float EaseInOut::ease(float t) const {
    t *= 2;
    // With rate 2, t = 0.25 gives 0.5 * 0.5^2 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875. The
    // halves mirror each other, which is why reverse() keeps the rate.
    if (t < 1) return 0.5f * std::pow(t, rate_);
    return 1.0f - 0.5f * std::pow(2 - t, rate_);
}

// ---- Curve eases ----------------------------------------------------------------------------

#define TIVRA_EASE_IMPL(Name, Reverse, expr)                                      \
    Name* Name::create(ActionInterval* action) { return makeEase<Name>(action, 0.0f); } \
    Name* Name::clone() const { return create(inner_->clone()); }                \
    ActionEase* Name::reverse() const {                                          \
        ActionInterval* r = inner_->reverse();                                   \
        return r ? Reverse::create(r) : nullptr;                                 \
    }                                                                            \
    float Name::ease(float t) const { return expr; }

// Each row gives the class, the class its reverse builds, and the curve as an expression in t. In
// and Out name each other; the symmetrical InOut curves name themselves.
TIVRA_EASE_IMPL(EaseSineIn, EaseSineOut, easing::sineIn(t))
TIVRA_EASE_IMPL(EaseSineOut, EaseSineIn, easing::sineOut(t))
TIVRA_EASE_IMPL(EaseSineInOut, EaseSineInOut, easing::sineInOut(t))
TIVRA_EASE_IMPL(EaseExponentialIn, EaseExponentialOut, easing::expoIn(t))
TIVRA_EASE_IMPL(EaseExponentialOut, EaseExponentialIn, easing::expoOut(t))
TIVRA_EASE_IMPL(EaseExponentialInOut, EaseExponentialInOut, easing::expoInOut(t))
TIVRA_EASE_IMPL(EaseBackIn, EaseBackOut, easing::backIn(t))
TIVRA_EASE_IMPL(EaseBackOut, EaseBackIn, easing::backOut(t))
TIVRA_EASE_IMPL(EaseBackInOut, EaseBackInOut, easing::backInOut(t))
TIVRA_EASE_IMPL(EaseBounceIn, EaseBounceOut, easing::bounceIn(t))
TIVRA_EASE_IMPL(EaseBounceOut, EaseBounceIn, easing::bounceOut(t))
TIVRA_EASE_IMPL(EaseBounceInOut, EaseBounceInOut, easing::bounceInOut(t))
TIVRA_EASE_IMPL(EaseQuadraticActionIn, EaseQuadraticActionOut, t * t)
TIVRA_EASE_IMPL(EaseQuadraticActionOut, EaseQuadraticActionIn, -t * (t - 2))
TIVRA_EASE_IMPL(EaseQuadraticActionInOut, EaseQuadraticActionInOut,
                t < 0.5f ? 2 * t * t : -2 * t * t + 4 * t - 1)
#undef TIVRA_EASE_IMPL

#define TIVRA_ELASTIC_IMPL(Name, Reverse, fn)                                     \
    Name* Name::create(ActionInterval* action, float period) { return makeEase<Name>(action, period); } \
    Name* Name::clone() const { return create(inner_->clone(), param_); }         \
    ActionEase* Name::reverse() const {                                           \
        ActionInterval* r = inner_->reverse();                                    \
        return r ? Reverse::create(r, param_) : nullptr;                          \
    }                                                                             \
    float Name::ease(float t) const { return fn(t, param_); }

TIVRA_ELASTIC_IMPL(EaseElasticIn, EaseElasticOut, easing::elasticIn)
TIVRA_ELASTIC_IMPL(EaseElasticOut, EaseElasticIn, easing::elasticOut)
TIVRA_ELASTIC_IMPL(EaseElasticInOut, EaseElasticInOut, easing::elasticInOut)
#undef TIVRA_ELASTIC_IMPL

}  // namespace engine
