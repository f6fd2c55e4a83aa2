/*
 * Drives the two figures beside the board, the cat child and the boss. The child's calls pass
 * through mood_, which decides whether a reaction is let through, and end in show, which changes
 * the face. The boss tracks its blood, the percentage left and a state that stops further hits
 * once it is dead or has won.
 */
#include "session/SessionPerson.h"

#include "engine/ActionInterval.h"
#include "engine/Sprite.h"

using engine::ScaleTo;
using engine::Sequence;

// ---- The cat child --------------------------------------------------------------------------

SessionChild* SessionChild::create() {
    auto* child = new SessionChild();
    child->init();
    return static_cast<SessionChild*>(child->autorelease());
}

bool SessionChild::init() {
    face_ = engine::Sprite::create("GUI/cat_smile.png");
    addChild(face_);
    return true;
}

void SessionChild::show(const std::string& reaction) {
    reaction_ = reaction;
    if (!face_) return;
    // Stopping a running pulse can leave the face at an in-between size, so the scale is reset
    // too.
    face_->stopAllActions();
    face_->setScale(1.0f);
    if (reaction == "cheer" || reaction == "win" || reaction == "get5Steps") {
        face_->runAction(Sequence::create({ScaleTo::create(0.15f, 1.15f), ScaleTo::create(0.15f, 1.0f)}));
    }
    // Sleep dims the face; any other reaction brings it back to full opacity.
    face_->setOpacity(reaction == "sleep" ? 150 : 255);
}

void SessionChild::come() { show("come"); }
void SessionChild::out() { show("out"); }

void SessionChild::idle() {
    cheering_ = false;
    mood_ = 0;
    show("idle");
}

void SessionChild::cheers() {
    // An upset child does not cheer, and a cheer in progress is not restarted.
    if (mood_ == 2 || cheering_) return;
    cheering_ = true;
    show("cheer");
    // A cheer lasts a moment; then the child may cheer again.
    scheduleOnce([this](float) { cheering_ = false; }, 0.6f, "cheer");
}

void SessionChild::cheersAlways() { show("win"); }

void SessionChild::get5Steps() {
    // Mood 3 lets the child cheer again, while upset() stays blocked until the mood changes.
    if (mood_ == 2) mood_ = 3;
    show("get5Steps");
}

void SessionChild::upset() {
    if (mood_ == 2 || mood_ == 3) return;
    mood_ = 2;
    show("upset");
}

void SessionChild::sleep() {
    // An upset child (2) does not doze off; one already asleep (1) is left alone.
    if (mood_ == 1 || mood_ == 2) return;
    mood_ = 1;
    show("sleep");
}

void SessionChild::wake() {
    if (mood_ == 1) idle();
}

void SessionChild::cry() { show("fail"); }
void SessionChild::win() { show("win"); }

// ---- The boss -------------------------------------------------------------------------------

SessionBoss* SessionBoss::createWithData(const _T_BOSS_DATA& data) {
    auto* boss = new SessionBoss();
    boss->initWithData(data);
    return static_cast<SessionBoss*>(boss->autorelease());
}

bool SessionBoss::initWithData(const _T_BOSS_DATA& data) {
    init();
    data_ = data;
    blood_ = data.blood;
    bloodPercent_ = 100;
    addChild(engine::Sprite::create("GUI/cat_smile.png"));
    return true;
}

void SessionBoss::come() {}

void SessionBoss::idle() {
    // Dead is final here: a late idle call does not revive the boss.
    if (state_ == DEAD) return;
    state_ = IDLE;
}

void SessionBoss::laugh() { state_ = LAUGHING; }

void SessionBoss::wins() { state_ = WON; }

void SessionBoss::beAttack(int damage) {
    if (state_ == DEAD || state_ == WON) return;
    blood_ -= damage;
    if (blood_ <= 0) {
        blood_ = 0;
        bloodPercent_ = 0;
        state_ = DEAD;
        return;
    }
    // Integer division rounds down: 20 of 30 gives 66. The test avoids dividing by a zero total.
    bloodPercent_ = data_.blood > 0 ? blood_ * 100 / data_.blood : 0;
    // A living boss never shows 0: 1 of 500 would round down to 0 and is raised to 1.
    if (bloodPercent_ < 1) bloodPercent_ = 1;
}
