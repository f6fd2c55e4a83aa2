// Instant actions: show, hide, toggle visibility, place, remove the node from its parent.
#pragma once

#include "engine/Action.h"

namespace engine {

// Makes the node visible; reverse hides it.
class Show : public ActionInstant {
public:
    static Show* create();
    bool init() { return true; }
    Show* clone() const override;
    ActionInstant* reverse() const override;
    void update(float t) override;
};

// Makes the node invisible; reverse shows it.
class Hide : public ActionInstant {
public:
    static Hide* create();
    bool init() { return true; }
    Hide* clone() const override;
    ActionInstant* reverse() const override;
    void update(float t) override;
};

// Flips the node's visibility.
class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    bool init() { return true; }
    ToggleVisibility* clone() const override;
    ToggleVisibility* reverse() const override { return clone(); }
    void update(float t) override;
};

// Puts the node at `position` at once.
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    bool init(const Vec2& position) { position_ = position; return true; }
    Place* clone() const override;
    void update(float t) override;

private:
    Vec2 position_;
};

// Removes the target from its parent (with cleanup unless asked not to). The last action of a
// sequence that ends a node's life: the node may be destroyed by it.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    bool init(bool cleanup) { cleanup_ = cleanup; return true; }
    RemoveSelf* clone() const override;
    RemoveSelf* reverse() const override { return clone(); }
    void update(float t) override;

private:
    bool cleanup_ = true;
};

}  // namespace engine
