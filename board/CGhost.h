// CGhost: a ghost that eats candies of one colour (its recipe) at the end of every accepted
// swap. A hit makes it faint; a second hit before it revives kills it.
#pragma once

#include "board/CObject.h"

class Candy;

class CGhost : public CObject {
public:
    enum { STATE_IDLE = 0, STATE_MOVING = 1, STATE_FAINTED = 2 };

    static CGhost* create(E_CANDY_COLOR recipe);
    bool init(E_CANDY_COLOR recipe);

    bool canFall() override;
    bool canTouch() override { return false; }
    // A hit: faints, or dies when already hurt.
    void affected(CObject* by, float delay) override;
    int TYPE() override { return KIND_GHOST; }
    engine::Rect getTextureRect() override { return {0, 0, 70, 70}; }
    // A hit (as affected(null, 0)).
    void crash() override { affected(nullptr, 0); }

    // Virtual operations added by ghosts, in this order.
    virtual E_CANDY_COLOR getRecipe() { return recipe_; }
    virtual void setRecipe(E_CANDY_COLOR recipe) { recipe_ = recipe; }
    virtual int getState() { return state_; }
    virtual void setState(int state) { state_ = state; }
    virtual Candy* getTargetFood() { return targetFood_; }
    virtual void setTargetFood(Candy* food) { targetFood_ = food; }

    // Its turn's bookkeeping.
    bool isFainted() const { return fainted_; }
    bool isLocked() const { return locked_; }
    void setLocked(bool locked) { locked_ = locked; }
    int getBlood() const { return blood_; }
    // Back to full blood, not fainted, idle.
    void relive();
    // The idle clip.
    void idle();

    // Where a ghost stands relative to its cell centre.
    static constexpr float kOffsetX = 6;
    static constexpr float kOffsetY = 8;

private:
    int blood_ = 2;
    bool fainted_ = false;
    engine::Node* animation_ = nullptr;
    bool locked_ = false;
    E_CANDY_COLOR recipe_ = COLOR_NONE;
    int state_ = STATE_IDLE;
    Candy* targetFood_ = nullptr;
};
