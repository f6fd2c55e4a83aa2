/*
 * Draws a candy from up to three layered children: the fruit picture at depth 0, the ice at 1 and
 * the number badge at 2. Operations that change the candy first ask the board; when there is none,
 * they fall back to the show functions or set the fields directly. Colour and highlight both end
 * in updateDisplayShape(), which rebuilds the picture, while ice and badge are handled apart and
 * survive that.
 */
#include "board/Candy.h"

#include <array>
#include <cstdio>

#include "board/BoardFx.h"
#include "engine/ActionInterval.h"
#include "engine/Label.h"

using namespace engine;

Candy* Candy::create(E_CANDY_COLOR color) {
    auto* c = new Candy();
    if (c->init(color)) {
        c->autorelease();
        return c;
    }
    delete c;
    return nullptr;
}

bool Candy::init(E_CANDY_COLOR color) {
    color_ = color;
    setContentSize({70, 70});
    setAnchorPoint({0.5f, 0.5f});
    updateDisplayShape();
    return true;
}

// Ice holds the candy whatever lies below. Without ice only a rope that the host reports under its
// cell holds it, so off a board a free candy can always fall.
bool Candy::canFall() {
    if (frozen_) return false;
    return !(host_ && host_->ropeUnder(inPos_));
}

void Candy::shakeFallDown() {
    if (!isCandyColor(color_)) return;
    if (host_) host_->pieceSquashes(*this, 1.0f, 0.6f);
    else boardfx::squash(this, 1.0f, 0.6f);
}

// ---- Operations (asked of the board while on one) ---------------------------------------------

void Candy::crash() {
    if (ask(PieceCommand::Crash)) return;
    // Off a board a frozen candy only loses its ice and stays visible; a free one is hidden, not
    // removed from its parent.
    if (frozen_) showFrozen(false);
    else setVisible(false);
}

void Candy::crashQuick() {
    if (ask(PieceCommand::CrashQuick)) return;
    if (frozen_) showFrozen(false);
    else setVisible(false);
}

void Candy::blast(bool burst) {
    if (ask(PieceCommand::Blast, burst ? 1 : 0)) return;
    setVisible(false);
}

void Candy::setCandyColor(E_CANDY_COLOR color) {
    if (!ask(PieceCommand::SetColor, color)) showColor(color);
}

void Candy::setIncreasement(int number) {
    if (!ask(PieceCommand::SetNumber, number)) showNumber(number, false);
}

void Candy::setExchangeCandyColor(E_CANDY_COLOR color) {
    if (!ask(PieceCommand::SetExchangeColor, color)) exchangeColor_ = color;
}

void Candy::setExchangeIncreasement(int number) {
    if (!ask(PieceCommand::SetExchangeNumber, number)) exchangeNumber_ = number;
}

void Candy::beFrozen() {
    if (!ask(PieceCommand::Freeze)) showFrozen(true);
}

void Candy::unFrozen() {
    if (!ask(PieceCommand::Unfreeze)) showFrozen(false);
}

void Candy::addIncresement() {
    if (ask(PieceCommand::RaiseNumber)) return;
    if (frozen_) return;
    // At 9 the number stays 9, but the badge still bumps to answer the hit.
    showNumber(number_ < 9 ? number_ + 1 : number_, true);
}

void Candy::unAffected() {
    if (!ask(PieceCommand::ResetNumber)) showNumber(1, false);
}

// Both values come from virtual calls, so a paper candy never equals a plain candy of the same
// colour. Null gives false.
bool Candy::equals(Candy* other) {
    return other && other->getCandyColor() == getCandyColor() && other->TYPE() == TYPE();
}

// ---- Selection ----------------------------------------------------------------------------------

void Candy::hilight() {
    highlighted_ = true;
    updateDisplayShape();
}

void Candy::unHilight() {
    // Leaves early so that clearing a selection does not rebuild pictures that are already plain.
    if (!highlighted_) return;
    highlighted_ = false;
    updateDisplayShape();
}

void Candy::beTouched() {
    if (highlighted_) unHilight();
    else hilight();
}

// ---- Looks ----------------------------------------------------------------------------------------

std::string Candy::pictureFile() const {
    // Made once: candies are made all the time.
    static const std::array<std::array<std::string, 2>, 8> kNames = [] {
        std::array<std::array<std::string, 2>, 8> names;
        for (int c = 0; c < 8; ++c) {
            names[c][0] = "images/candy/guo(" + std::to_string(c) + ").png";
            names[c][1] = "images/candy/guo_hili(" + std::to_string(c) + ").png";
        }
        return names;
    }();
    // Colours 0 to 7 use the ready-made names, where index 1 is the highlighted picture; colour 3
    // highlighted gives "images/candy/guo_hili(3).png". Other values must not index the table, so
    // their name is formatted on each call.
    if (color_ >= 0 && color_ < 8) return kNames[color_][highlighted_ ? 1 : 0];
    char name[64];
    std::snprintf(name, sizeof name, highlighted_ ? "images/candy/guo_hili(%d).png" : "images/candy/guo(%d).png",
                  static_cast<int>(color_));
    return name;
}

void Candy::updateDisplayShape() {
    // The picture node is replaced, not changed, so a pointer taken from getPicture() before this
    // call must not be used after it.
    if (picture_) picture_->removeFromParent();
    picture_ = boardfx::createPicture(pictureFile());
    picture_->setPosition({35, 35});
    picture_->setScale(highlighted_ ? 1.2f : 1.0f);
    addChild(picture_, 0);
}

void Candy::showColor(E_CANDY_COLOR color) {
    if (color == color_) return;
    color_ = color;
    updateDisplayShape();
}

void Candy::showFrozen(bool frozen) {
    // A repeated freeze must stop here, or a second ice picture would be added and the pointer to
    // the first lost.
    if (frozen == frozen_) return;
    frozen_ = frozen;
    if (frozen) {
        ice_ = boardfx::createPicture("images/candy/ice.png");
        ice_->setPosition({35, 35});
        addChild(ice_, 1);
    } else if (ice_) {
        ice_->removeFromParent();
        // Cleared because getIcePicture() reports null for a candy without ice.
        ice_ = nullptr;
    }
}

void Candy::showNumber(int number, bool bump) {
    number_ = number;
    if (number_ > 1) {
        const std::string text = std::to_string(number_);
        // The badge is made the first time the number goes above 1; after that it is hidden at 1
        // and reused, never made again.
        if (!numberLabel_) {
            numberLabel_ = Label::createWithBMFont(kNumberFont, text);
            numberLabel_->setAnchorPoint({1, 0});
            numberLabel_->setPosition({35 + 25, 35 - 30});
            addChild(numberLabel_, 2);
        } else {
            static_cast<Label*>(numberLabel_)->setString(text);
        }
        numberLabel_->setName(text);
        numberLabel_->setVisible(true);
    } else if (numberLabel_) {
        numberLabel_->setVisible(false);
    }
    if (bump && numberLabel_ && number_ > 1) {
        // Two raises in quick succession would otherwise run two scalings at once, the second
        // starting from a half-grown badge.
        numberLabel_->stopAllActions();
        numberLabel_->setScale(1.0f);
        if (boardfx::isDrawing())
            numberLabel_->runAction(Sequence::create({ScaleTo::create(0.2f, 1.3f), ScaleTo::create(0.2f, 1.0f)}));
    }
}
