// EffectBumper: a paced queue that releases one queued item per frame to a callback, so that
// many effect visuals started at once spread over consecutive frames.
#pragma once

#include <functional>
#include <vector>

#include "board/CObject.h"
#include "engine/Ref.h"
#include "engine/Types.h"

// ---- Items ----------------------------------------------------------------------------------

// A point wrapped for the queue.
class EffectPoint : public engine::Ref {
public:
    static EffectPoint* create(engine::Vec2 p);
    engine::Vec2 point;
};

// A flight from a start to an end point, with an action to run on arrival.
class EffectFlight : public engine::Ref {
public:
    static EffectFlight* create(float duration, engine::Vec2 start, engine::Vec2 end, std::function<void()> onArrival,
                                CObject* target);
    float duration = 0.75f;
    engine::Vec2 start, end;
    std::function<void()> onArrival;
    PieceRef<CObject> target;  // not kept alive
};

// ---- The queue ------------------------------------------------------------------------------

class EffectBumper : public engine::Ref {
public:
    using Callback = std::function<void(engine::Ref*)>;
    static EffectBumper* create(Callback callback);

    // Appends an item (retained while queued).
    void showEffect(engine::Ref* item);
    // Hands the first queued item to the callback; call once per frame.
    void pump();
    size_t pending() const { return items_.size(); }
    void clear() { items_.clear(); }

private:
    EffectBumper() = default;
    std::vector<engine::RefPtr<engine::Ref>> items_;
    Callback callback_;
};
