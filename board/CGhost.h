// CGhost: the drawing of a ghost that eats candies of one colour (its recipe) at the end of
// every accepted swap. A hit makes it faint; a second hit before it revives kills it.
//
// Its turn is the board's rule (rules::ghostTurn): a ghost hit this turn only rests; a fainted
// one revives; otherwise it takes the cell of the first candy of its colour on the board. This
// node then shows the meal: it squashes, jumps there along a ballistic arc and swallows the
// candy when it lands. On a board its blood and flags are the board's record's; its operations
// ask the board (see CObject).
#pragma once

#include <functional>

#include "board/CObject.h"
#include "engine/Ref.h"

class Candy;

class CGhost : public CObject {
public:
    enum { STATE_IDLE = 0, STATE_MOVING = 1, STATE_FAINTED = 2 };

    static CGhost* create(E_CANDY_COLOR recipe);
    bool init(E_CANDY_COLOR recipe);
    using engine::Node::init;  // the plain init() stays visible beside this one
    ~CGhost() override;

    bool canFall() override;
    bool canTouch() override { return false; }
    // A hit: faints, or dies when already hurt.
    void affected(CObject* by, float delay) override;
    int TYPE() override { return KIND_GHOST; }
    // The size of its animation (70 by 70 without one).
    engine::Rect getTextureRect() override { return textureRect_; }
    // A hit (as affected(null, 0)).
    void crash() override;

    // Virtual operations added by ghosts, in this order.
    virtual E_CANDY_COLOR getRecipe() { return recipe_; }
    virtual void setRecipe(E_CANDY_COLOR recipe);
    virtual int getState() { return state_; }
    virtual void setState(int state) { state_ = state; }
    virtual Candy* getTargetFood() { return targetFood_.get(); }
    virtual void setTargetFood(Candy* food);

    // Its turn's bookkeeping.
    bool isFainted() const { return fainted_; }
    bool isLocked() const { return locked_; }
    void setLocked(bool locked);
    int getBlood() const { return blood_; }
    // Back to full blood, not fainted, idle.
    void relive();
    // The idle clip.
    void idle();
    // Moves onto `candy` and eats it (on a board); returns the move time in seconds (0.1 s per
    // cell of straight-line distance), or -1 when it cannot eat (fainted, dead, no board).
    float eat(Candy* candy);

    // Starts the idle clip after a random whole number of seconds from 0 to 3 (when drawn).
    void onEnter() override;
    // A ghost that leaves the board in the middle of a meal takes its food with it.
    void cleanup() override;

    // ---- Looks (the board's view) -------------------------------------------------------------

    // The colour it eats.
    void showRecipe(E_CANDY_COLOR recipe) { recipe_ = recipe; }
    // Blood and flags as the board's record holds them.
    void showState(int blood, bool fainted, bool locked);
    // Revives: idle again.
    void showRevived();
    // Faints: the fainted clip.
    void showFaint();
    // Dies: the death clip; `gone` runs when it has played (the board then takes the ghost away).
    void showDeath(std::function<void()> gone);
    // The meal: from where it stands to `landing`, swallowing `food` when it lands.
    void showMeal(Candy* food, engine::Vec2 landing);

    // Where a ghost stands relative to its cell centre.
    static constexpr float kOffsetX = 6;
    static constexpr float kOffsetY = 8;
    // The jump: horizontal speed, gravity and shortest flight.
    static constexpr float kJumpSpeed = 700;
    static constexpr float kJumpGravity = 3000;
    static constexpr float kJumpMinTime = 0.5f;

    // The flight time of a jump by `delta`.
    static float jumpTime(engine::Vec2 delta);

private:
    void playClip(const char* clip, bool loop, std::function<void()> onComplete = {});
    void swallow(Candy* candy);

    int blood_ = 2;
    engine::Rect textureRect_{0, 0, 70, 70};
    bool fainted_ = false;
    engine::Node* animation_ = nullptr;  // child
    bool locked_ = false;
    E_CANDY_COLOR recipe_ = COLOR_NONE;
    int state_ = STATE_IDLE;
    engine::RefPtr<Candy> targetFood_;
    bool idleStarted_ = false;
};
