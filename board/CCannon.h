// CCannon: the drawing of a cannon fixed in its cell that fires along its line or row after
// every accepted swap (and once when play begins). It never moves, never matches and is never
// destroyed.
//
// Where a shot flies and what it raises is the board's rule, along the grid (ObstaclePlayer):
// the shot flies from the cannon by one window width (left, right) or height (up, down) at 600
// points per second; every plain candy it passes that counts for a goal of the level has its
// number raised once per shot; the first rope across its line of fire stops it. This node shows
// the firing.
#pragma once

#include <cstdint>
#include <vector>

#include "board/CObject.h"

class CCannon : public CObject {
public:
    enum { DIR_FIRE_UP = 0, DIR_FIRE_LEFT = 1, DIR_FIRE_DOWN = 2, DIR_FIRE_RIGHT = 3 };
    // Tag of a shot's particles.
    enum { TAG_SHOT = 1949 };
    // The shot's speed and the muzzle's distance from the cannon centre.
    static constexpr float kShotSpeed = 600;
    static constexpr float kMuzzle = 35;

    // A cannon firing in `direction` (0 up, 1 left, 2 down, 3 right).
    static CCannon* create(int direction);
    bool init(int direction);
    using engine::Node::init;  // the plain init() stays visible beside this one
    ~CCannon() override;
    // The direction for a level cell's shape_type: 3 left, 4 down, 5 right, anything else up.
    static int directionForShape(int shapeType);

    bool canFall() override { return false; }
    bool canTouch() override { return false; }
    void affected(CObject* by, float delay) override {}
    int TYPE() override { return KIND_CANNON; }
    engine::Rect getTextureRect() override { return {0, 0, 70, 70}; }

    int getDirection() const { return direction_; }
    // One shot along its line of fire (only the firing clip when it stands on no board).
    void fire();
    // Whether a shot is still flying.
    bool isShotFlying() const { return flying_ > 0; }
    // The pieces (ids) the shot fired last has hit.
    const std::vector<int>& getHitCandys() const { return hits_; }

    // ---- Looks (the board's view) -------------------------------------------------------------

    // The firing clip: the body hides while the recoil plays in its place.
    void showFiring();
    // A shot of this cannon started (`started`) or ended; `hits` of the last one so far.
    void showShot(bool started) { flying_ += started ? 1 : -1; }
    void showHits(const std::vector<int>& hits) { hits_ = hits; }

private:
    int direction_ = DIR_FIRE_UP;
    engine::Node* body_ = nullptr;
    std::vector<int> hits_;  // hit by the shot fired last (kept after it is gone)
    int flying_ = 0;
};
