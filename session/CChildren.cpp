/*
 * Plays a child's reactions as armature movements and keeps a mood and a cheering flag that decide
 * which reactions are let through. Calls from outside start a movement, and onMovement picks what
 * follows when it ends, usually idle(), which resets both mood and flag. Reactions shown are
 * passed by name to an optional listener.
 */
#include "session/CChildren.h"

#include "common/SoundPlayer.h"
#include "engine/Random.h"

namespace {

double childRandom() { return engine::Random::source("child").drand48(); }

bool isStand(const std::string& id) { return id == "stand1" || id == "stand2" || id == "stand4" || id == "stand5"; }

}  // namespace

CChildren* CChildren::create() {
    auto* child = new CChildren();
    if (!child->initChildren()) {
        delete child;
        return nullptr;
    }
    child->autorelease();
    return child;
}

// Uses playStand rather than idle() for the first movement, so creation reports no reaction.
bool CChildren::initChildren() {
    if (!initPerson(kArmatureFile, kArmatureName)) return false;
    getAnimation()->setMovementEventCallFunc(
        [this](engine::Armature*, engine::MovementEventType type, const std::string& id) { onMovement(type, id); });
    cheering_ = false;
    mood_ = CHILD_NORMAL;
    playStand();
    return true;
}

// ---- Reactions ------------------------------------------------------------------------------

void CChildren::come() {
    getAnimation()->play("come");
    react("come");
}

void CChildren::out() {
    getAnimation()->play("out");
    react("out");
}

void CChildren::idle() {
    cheering_ = false;
    mood_ = CHILD_NORMAL;
    playStand();
    react("idle");
}

void CChildren::playStand() {
    const double r = childRandom();
    // The limits are cumulative: 80 % "stand1", 10 % "stand2" and 5 % each for "stand4" and
    // "stand5".
    const char* stand = r <= 0.8 ? "stand1" : r <= 0.9 ? "stand2" : r <= 0.95 ? "stand4" : "stand5";
    getAnimation()->play(stand);
}

void CChildren::cheers() {
    if (mood_ == CHILD_UPSET || cheering_) return;
    const double r = childRandom();
    // Shares of 25, 40 and 35 %. The flag set below blocks another cheer until idle() or the
    // comforting clears it.
    getAnimation()->play(r <= 0.25 ? "cheer1" : r <= 0.65 ? "cheer2" : "cheer3");
    cheering_ = true;
    react("cheer");
}

void CChildren::cheersAlways() {
    cheering_ = true;
    getAnimation()->play("win", -1, 1);
    react("win");
}

// Leaves the mood alone; an upset child is comforted in onMovement once "cheer2" completes, so
// that name links the two.
void CChildren::get5Steps() {
    getAnimation()->play("cheer2");
    react("extra_moves");
}

void CChildren::upset() {
    if (mood_ == CHILD_UPSET) return;
    mood_ = CHILD_UPSET;
    getAnimation()->play("upset");
    react("upset");
}

void CChildren::sleep() {
    // A comforted child does not fall asleep either; it must first return to normal through
    // idle().
    if (mood_ == CHILD_ASLEEP || mood_ == CHILD_UPSET || mood_ == CHILD_COMFORTED) return;
    mood_ = CHILD_ASLEEP;
    GC_PLAY_EFFECT("sounds/SFX/cat_sleep.mp3");
    getAnimation()->play("sleep");
    react("sleep");
}

void CChildren::wake() {
    if (mood_ != CHILD_ASLEEP) return;
    idle();
}

void CChildren::cry() {
    getAnimation()->play("fail");
    react("cry");
}

void CChildren::win() {
    getAnimation()->play("win");
    react("win");
}

void CChildren::onMovement(engine::MovementEventType type, const std::string& id) {
    if (type == engine::MovementEventType::LOOP_COMPLETE) {
        // A stand loop ended: pick the next idle movement.
        if (isStand(id)) idle();
        return;
    }
    if (type != engine::MovementEventType::COMPLETE) return;
    // No new movement follows these two, so the child stays away or stays in its last pose.
    if (id == "out" || id == "fail") return;
    if (mood_ == CHILD_UPSET) {
        if (id == "cheer2") {
            // The extra moves comforted it: it stands again, comforted.
            mood_ = CHILD_COMFORTED;
            // Upset may have cut off a cheer before its end, leaving the flag set; clearing it
            // lets the child cheer again.
            cheering_ = false;
            // Not idle(), which would set the mood to normal at once. The comforted mood lasts
            // until a stand loop completes.
            playStand();
            react("comforted");
        }
        return;
    }
    idle();
}

void CChildren::react(const char* reaction) {
    if (listener_) listener_(reaction);
}
