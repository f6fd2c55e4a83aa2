/*
 * Actions that do their whole work in a single update() call and ignore the fraction passed to it.
 * Each update() first checks that there is a target; clones are rebuilt from the stored
 * parameters, and Show and Hide create each other as reverse.
 */
#include "engine/ActionInstant.h"

#include "engine/Node.h"

namespace engine {

Show* Show::create() { return createAutoreleased<Show>(); }
Show* Show::clone() const { return create(); }
ActionInstant* Show::reverse() const { return Hide::create(); }
void Show::update(float) {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() { return createAutoreleased<Hide>(); }
Hide* Hide::clone() const { return create(); }
ActionInstant* Hide::reverse() const { return Show::create(); }
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() { return createAutoreleased<ToggleVisibility>(); }
ToggleVisibility* ToggleVisibility::clone() const { return create(); }
void ToggleVisibility::update(float) {
    // Flipping twice restores the first state, so a plain clone serves as the reverse.
    if (target_) target_->setVisible(!target_->isVisible());
}

Place* Place::create(const Vec2& position) { return createAutoreleased<Place>(position); }
Place* Place::clone() const { return create(position_); }
void Place::update(float) {
    if (target_) target_->setPosition(position_);
}

RemoveSelf* RemoveSelf::create(bool cleanup) { return createAutoreleased<RemoveSelf>(cleanup); }
RemoveSelf* RemoveSelf::clone() const { return create(cleanup_); }
void RemoveSelf::update(float) {
    // Keep this the last statement: target_ may point to a destroyed node afterwards.
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

}  // namespace engine
