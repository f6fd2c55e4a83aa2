/*
 * Builds the autoreleased queue items and runs the queue, which passes them to its callback in
 * order of arrival, one for each pump() call.
 */
#include "board/EffectBumper.h"

namespace {
template <typename T>
T* autoreleased(T* object) {
    object->autorelease();
    return object;
}
}  // namespace

EffectPoint* EffectPoint::create(engine::Vec2 p) {
    struct Made : EffectPoint {};
    auto* e = autoreleased(static_cast<EffectPoint*>(new Made()));
    e->point = p;
    return e;
}

EffectFlight* EffectFlight::create(float duration, engine::Vec2 start, engine::Vec2 end, std::function<void()> onArrival,
                                   CObject* target) {
    struct Made : EffectFlight {};
    auto* f = autoreleased(static_cast<EffectFlight*>(new Made()));
    f->duration = duration;
    f->start = start;
    f->end = end;
    f->onArrival = std::move(onArrival);
    f->target = PieceRef<CObject>(target);
    return f;
}

EffectBumper* EffectBumper::create(Callback callback) {
    auto* b = new EffectBumper();
    b->callback_ = std::move(callback);
    b->autorelease();
    return b;
}

void EffectBumper::showEffect(engine::Ref* item) {
    if (item) items_.emplace_back(item);
}

void EffectBumper::pump() {
    if (items_.empty()) return;
    // The item is retained locally and taken off the list before the callback runs, so it stays
    // alive and the callback may itself add or clear items. Without a callback the item is simply
    // dropped.
    engine::RefPtr<engine::Ref> item = items_.front();
    items_.erase(items_.begin());
    if (callback_) callback_(item.get());
}
