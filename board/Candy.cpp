#include "board/Candy.h"

#include <cstdio>

#include "board/BoardFx.h"
#include "board/ChessHandlerDelegate.h"
#include "board/ChessLayer.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"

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
    return true;
}

void Candy::onEnter() {
    CObject::onEnter();
    updateDisplayShape();
}

bool Candy::canFall() {
    if (frozen_) return false;
    return !(board_ && board_->getRopeOf(inPos_, true));
}

void Candy::shakeFallDown() {
    if (!isCandyColor(color_)) return;
    runAction(Sequence::create({ScaleTo::create(0.1f, 1.0f, 0.6f),
                                EaseElasticOut::create(ScaleTo::create(0.4f, 1.0f, 1.0f))}));
}

void Candy::crash() {
    if (frozen_) {
        unFrozen();
        return;
    }
    blast(true);
}

void Candy::crashQuick() {
    if (frozen_) {
        unFrozen();
        return;
    }
    blast(false);
}

void Candy::setCandyColor(E_CANDY_COLOR color) {
    color_ = color;
    if (isRunning()) updateDisplayShape();
}

void Candy::setIncreasement(int number) {
    number_ = number;
    showNumber();
}

std::string Candy::pictureFile() const {
    char name[64];
    std::snprintf(name, sizeof name, highlighted_ ? "images/candy/guo_hili(%d).png" : "images/candy/guo(%d).png",
                  static_cast<int>(color_));
    return name;
}

void Candy::updateDisplayShape() {
    if (picture_) picture_->removeFromParent();
    picture_ = boardfx::createPicture(pictureFile());
    picture_->setPosition({35, 35});
    picture_->setScale(highlighted_ ? 1.2f : 1.0f);
    addChild(picture_, 0);
}

void Candy::hilight() {
    highlighted_ = true;
    updateDisplayShape();
}

void Candy::unHilight() {
    if (!highlighted_) return;
    highlighted_ = false;
    updateDisplayShape();
}

void Candy::beTouched() {
    if (highlighted_) unHilight();
    else hilight();
}

bool Candy::equals(Candy* other) {
    return other && other->getCandyColor() == getCandyColor() && other->TYPE() == TYPE();
}

void Candy::beFrozen() {
    if (frozen_) return;
    frozen_ = true;
    ice_ = boardfx::createPicture("images/candy/ice.png");
    ice_->setPosition({35, 35});
    addChild(ice_, 1);
}

void Candy::unFrozen() {
    if (!frozen_) return;
    RefPtr<Candy> keep(this);
    boardfx::playSound("sounds/SFX/unlock_gate.mp3");
    if (ice_) {
        ice_->removeFromParent();
        ice_ = nullptr;
    }
    frozen_ = false;
    if (board_) {
        boardfx::playAnimation(board_, {"armature/jineng1/texiao/bingkuai/bingkuai0.plist", "", {}, false, true},
                               getPosition(), 3);
        if (ChessHandlerDelegate* h = board_->getHandlerDelegate()) h->onCObjectBreak(this);
    }
}

void Candy::showNumber() {
    if (number_ > 1) {
        if (!numberLabel_) {
            numberLabel_ = boardfx::createPicture("GUI/fonts/tangshu.fnt");
            numberLabel_->setAnchorPoint({1, 0});
            numberLabel_->setPosition({35 + 25, 35 - 30});
            addChild(numberLabel_, 2);
        }
        numberLabel_->setName(std::to_string(number_));
        numberLabel_->setVisible(true);
    } else if (numberLabel_) {
        numberLabel_->setVisible(false);
    }
}

void Candy::addIncresement() {
    if (frozen_) return;
    if (number_ < 9) ++number_;
    showNumber();
    if (numberLabel_ && number_ > 1) {
        numberLabel_->stopAllActions();
        numberLabel_->setScale(1.0f);
        numberLabel_->runAction(Sequence::create({ScaleTo::create(0.2f, 1.3f), ScaleTo::create(0.2f, 1.0f)}));
    }
}

void Candy::unAffected() {
    number_ = 1;
    showNumber();
}

void Candy::blast(bool burst) {
    if (!isVisible()) return;
    RefPtr<Candy> keep(this);
    setVisible(false);
    ChessLayer* board = board_;
    if (!board) return;
    board->crashBox(inPos_);
    if (burst) {
        boardfx::playAnimation(board, {"xiaochu_" + std::to_string(static_cast<int>(color_)), "", {}, false, true},
                               getPosition(), 22);
        runAction(Sequence::create({DelayTime::create(0.1f), RemoveSelf::create()}));
    } else {
        board->removeCObject(this);
    }
}
