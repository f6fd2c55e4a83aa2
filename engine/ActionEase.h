// Eases: wrappers that reshape the time of an interval action. `EaseOut::create(move, 2)`
// starts fast and slows down; In starts slow, InOut does both.
//
// Rate eases: EaseIn is t^rate, EaseOut t^(1/rate), EaseInOut t^rate over each half (the
// second mirrored). Sine, exponential, elastic (with a period, default 0.3), back (overshoot
// by 1.70158) and bounce follow the usual curves; each In has its Out as reverse.
#pragma once

#include "engine/Action.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    bool initWithAction(ActionInterval* action);
    ActionInterval* getInnerAction() const { return inner_; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // The eased fraction for fraction `t`.
    virtual float ease(float t) const = 0;

protected:
    ActionInterval* inner_ = nullptr;  // retained
};

// Rate eases.
class EaseRateAction : public ActionEase {
public:
    bool init(ActionInterval* action, float rate) { rate_ = rate; return initWithAction(action); }
    float getRate() const { return rate_; }

protected:
    float rate_ = 2;
};

#define TIVRA_RATE_EASE(Name, Reverse)                                          \
    class Name : public EaseRateAction {                                        \
    public:                                                                     \
        static Name* create(ActionInterval* action, float rate);                \
        Name* clone() const override;                                           \
        ActionEase* reverse() const override;                                   \
        float ease(float t) const override;                                     \
    };
TIVRA_RATE_EASE(EaseIn, EaseOut)
TIVRA_RATE_EASE(EaseOut, EaseIn)
TIVRA_RATE_EASE(EaseInOut, EaseInOut)
#undef TIVRA_RATE_EASE

class EaseParamAction : public ActionEase {
public:
    bool init(ActionInterval* action, float param) { param_ = param; return initWithAction(action); }

protected:
    float param_ = 0;
};

#define TIVRA_EASE(Name)                                                        \
    class Name : public EaseParamAction {                                       \
    public:                                                                     \
        static Name* create(ActionInterval* action);                            \
        Name* clone() const override;                                           \
        ActionEase* reverse() const override;                                   \
        float ease(float t) const override;                                     \
    };
TIVRA_EASE(EaseSineIn)
TIVRA_EASE(EaseSineOut)
TIVRA_EASE(EaseSineInOut)
TIVRA_EASE(EaseExponentialIn)
TIVRA_EASE(EaseExponentialOut)
TIVRA_EASE(EaseExponentialInOut)
TIVRA_EASE(EaseBackIn)
TIVRA_EASE(EaseBackOut)
TIVRA_EASE(EaseBackInOut)
TIVRA_EASE(EaseBounceIn)
TIVRA_EASE(EaseBounceOut)
TIVRA_EASE(EaseBounceInOut)
TIVRA_EASE(EaseQuadraticActionIn)
TIVRA_EASE(EaseQuadraticActionOut)
TIVRA_EASE(EaseQuadraticActionInOut)
#undef TIVRA_EASE

// Elastic eases take a period (default 0.3).
#define TIVRA_ELASTIC_EASE(Name)                                                \
    class Name : public EaseParamAction {                                       \
    public:                                                                     \
        static Name* create(ActionInterval* action, float period = 0.3f);       \
        Name* clone() const override;                                           \
        ActionEase* reverse() const override;                                   \
        float ease(float t) const override;                                     \
        float getPeriod() const { return param_; }                              \
    };
TIVRA_ELASTIC_EASE(EaseElasticIn)
TIVRA_ELASTIC_EASE(EaseElasticOut)
TIVRA_ELASTIC_EASE(EaseElasticInOut)
#undef TIVRA_ELASTIC_EASE

// The curves, for tests and for code that eases by hand.
namespace easing {
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
float expoIn(float t);
float expoOut(float t);
float expoInOut(float t);
float elasticIn(float t, float period);
float elasticOut(float t, float period);
float elasticInOut(float t, float period);
float backIn(float t);
float backOut(float t);
float backInOut(float t);
float bounceIn(float t);
float bounceOut(float t);
float bounceInOut(float t);
}  // namespace easing

}  // namespace engine
