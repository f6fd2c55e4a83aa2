// Candy: the drawing of a plain candy of one colour, the piece the player swaps and matches.
//
// A candy carries a number (1 to 9) that effects raise, shown in a badge in the candy font
// when it is above 1; it may be frozen in ice (then it cannot be touched, swapped or fall, and a
// clear only breaks the ice), and is highlighted while selected. Paper candies (`PaperCandy`)
// are candies of kind 2 with their own pictures.
//
// On a board the candy shows what the board's record says; its operations ask the board (see
// CObject). The `show...` operations are the board's view's: they change only the looks.
#pragma once

#include <string>

#include "board/CObject.h"

// ---- The candy ------------------------------------------------------------------------------

class Candy : public CObject {
public:
    static Candy* create(E_CANDY_COLOR color);
    bool init(E_CANDY_COLOR color);
    using engine::Node::init;  // the plain init() stays visible beside this one

    // CObject.
    bool canFall() override;
    bool canTouch() override { return !frozen_; }
    void affected(CObject* by, float delay) override {}
    int TYPE() override { return KIND_CANDY; }
    engine::Rect getTextureRect() override { return {0, 0, 70, 70}; }
    // The landing squash (0.6 high over 0.1 s, back with an elastic ease over 0.4 s).
    void shakeFallDown() override;
    // Frozen: loses its ice; otherwise cleared with the burst.
    void crash() override;

    // Virtual operations added by candies, in this order.
    virtual E_CANDY_COLOR getCandyColor() { return color_; }
    virtual void setCandyColor(E_CANDY_COLOR color);
    virtual int getIncreasement() { return number_; }
    virtual void setIncreasement(int number);
    virtual E_CANDY_COLOR getExchangeCandyColor() { return exchangeColor_; }
    virtual void setExchangeCandyColor(E_CANDY_COLOR color);
    virtual int getExchangeIncreasement() { return exchangeNumber_; }
    virtual void setExchangeIncreasement(int number);
    // Frozen: loses its ice; otherwise cleared at once, without the burst.
    virtual void crashQuick();
    // Shows the picture for the colour and highlight.
    virtual void updateDisplayShape();
    // Highlights the candy (bigger picture).
    virtual void hilight();

    // Same colour and same kind.
    bool equals(Candy* other);
    // Selection.
    bool isHilighted() const { return highlighted_; }
    void unHilight();
    // A touch on the candy: toggles the highlight.
    void beTouched();
    // Ice.
    bool isFrozen() const { return frozen_; }
    void beFrozen();
    void unFrozen();
    // Number: +1 up to 9 (not while frozen), shown above 1; back to 1.
    void addIncresement();
    void unAffected();
    // Clears the candy whether frozen or not: it disappears, its cell's effect fires, and it is
    // removed (after the burst when `burst`); only while it is visible.
    void blast(bool burst);

    // ---- Looks (the board's view) -------------------------------------------------------------

    void showColor(E_CANDY_COLOR color);
    void showFrozen(bool frozen);
    // Shows `number` in the badge (hidden at 1); `bump` makes the badge grow and shrink back.
    void showNumber(int number, bool bump);
    void showExchange(E_CANDY_COLOR color, int number) { exchangeColor_ = color, exchangeNumber_ = number; }
    // The picture node (hint pulses run on it, so they do not count as the candy moving).
    engine::Node* getPicture() const { return picture_; }
    // The number badge, null until the number first went above 1.
    engine::Node* getNumberBadge() const { return numberLabel_; }
    // The ice picture, null when not frozen.
    engine::Node* getIcePicture() const { return ice_; }
    // The font of the number badge.
    static constexpr const char* kNumberFont = "GUI/fonts/tangshu.fnt";

protected:
    // The picture file for the current look.
    virtual std::string pictureFile() const;

    bool highlighted_ = false;
    engine::Node* picture_ = nullptr;
    engine::Node* numberLabel_ = nullptr;
    engine::Node* ice_ = nullptr;
    bool frozen_ = false;
    E_CANDY_COLOR color_ = COLOR_NONE;
    int number_ = 1;
    E_CANDY_COLOR exchangeColor_ = COLOR_NONE;
    int exchangeNumber_ = 1;
};
