/*
 * Drives a boss as a state machine fed from three sides: finished steps enter through updateState,
 * damage through beAttack, and the ends of its own movements through onMovement. Steps carry it
 * from idle through preparing to attacking, where it may pause the board and throws pictures that
 * land by being handed to the board with their target candy. A hit sets busy_, which holds a turn
 * back until recoverState has restored the movement of the current state. Changes of state or
 * blood meet in changed(), which tells the listener. Without a board an attack still plays, but
 * nothing is paused or thrown.
 */
#include "session/CBoss.h"

#include <cstdio>

#include "board/Candy.h"
#include "board/ChessLayer.h"
#include "common/ComfortSettings.h"
#include "common/SoundPlayer.h"
#include "engine/Action.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/ArmatureDataManager.h"
#include "engine/Boxed.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "player/ConfigManage.h"

using engine::Vec2;

namespace {

constexpr const char* kTag = "boss";
constexpr const char* kRecoverTimer = "boss_recover";
constexpr const char* kAttackEndTimer = "boss_attack_end";

// One named source serves the draws for idle movements, skills, targets, ghost colours and hit
// points, so adding or reordering a draw shifts the results of those after it.
engine::Rand48& bossRandom() { return engine::Random::source("boss"); }

// The picture an object of `skill` shows on its way to the board.
std::string thrownPicture(int skill, int ghostColor) {
    switch (skill) {
        case 0: return "images/candy/ice.png";
        case 1: return "images/candy/shitou1.png";
        default: {
            // Ghost colour 3 gives "armature/bug/bug_3/bug_3.png". Even two full-length ints need
            // only 49 characters with the terminator.
            char name[64];
            std::snprintf(name, sizeof name, "armature/bug/bug_%d/bug_%d.png", ghostColor, ghostColor);
            return name;
        }
    }
}

}  // namespace

CBoss* CBoss::createWithData(const _T_BOSS_DATA& data) {
    auto* boss = new CBoss();
    if (!boss->initWithData(data)) {
        // Not yet in the autorelease pool, so a boss that failed to load is deleted directly and
        // the caller gets null.
        delete boss;
        return nullptr;
    }
    boss->autorelease();
    return boss;
}

CBoss::~CBoss() = default;

bool CBoss::initWithData(const _T_BOSS_DATA& data) {
    bossData_ = data;
    blood_ = data.blood;
    bloodPercent_ = 100;
    // Taken from the record once, so a later setBossData leaves the attack pace alone, while the
    // rating and the full blood are read from the current record each time.
    attackPrepare_ = data.strength == 0 ? 2 : data.strength == 1 ? 3 : 4;
    if (data.blood <= 0)
        engine::logWarn(kTag, "boss %d has no blood (%d): it is beaten at the first look", data.boss, data.blood);
    if (!initPerson(kArmatureFile, kArmatureName)) return false;
    skills_.clear();
    // Holds skill numbers, not flags: a record with skills 0 and 2 gives {0, 2}, and throwObjects
    // draws an index into this list.
    for (int k = 0; k < 3; ++k)
        if (data.hasSkill(k)) skills_.push_back(k);
    getAnimation()->setMovementEventCallFunc(
        [this](engine::Armature*, engine::MovementEventType type, const std::string& id) { onMovement(type, id); });
    idle();
    return true;
}

void CBoss::setAttackPrepare(int n) {
    if (n > 0) attackPrepare_ = n;
}

// ---- Movements and states -------------------------------------------------------------------

void CBoss::come() { getAnimation()->play("come"); }

// Also serves as the way back from other states: it overwrites whatever state was set, so callers
// that must keep a state check it first. It does not touch faintTurns_ or idleSteps_.
void CBoss::idle() {
    setState(BOSS_IDLE);
    if (bloodPercent_ >= 5 && bloodPercent_ < 35) {
        getAnimation()->play("angry");
    } else if (bloodPercent_ < 5) {
        getAnimation()->play("beg");
    } else {
        const double r = random01();
        // Out of 1000 picks about 850 are "stand1" and 75 each "stand2" and "stand3"; only the
        // last has a sound.
        if (r <= 0.85) {
            getAnimation()->play("stand1");
        } else if (r <= 0.925) {
            getAnimation()->play("stand2");
        } else {
            getAnimation()->play("stand3");
            GC_PLAY_EFFECT("sounds/SFX/boss_09-6.mp3");
        }
    }
}

void CBoss::angry() { getAnimation()->play("angry"); }

void CBoss::laugh() {
    setState(BOSS_LAUGHING);
    getAnimation()->play("win");
}

void CBoss::wins() {
    unschedule(kRecoverTimer);
    busy_ = false;
    setState(BOSS_WON);
    getAnimation()->play("stand1");
}

// Fainting again while fainted reports no new state but sets the count anew, so 1 step left
// becomes 3 after another heavy blow.
void CBoss::faint(int turns) {
    setState(BOSS_FAINTED);
    if (getAnimation()->getCurrentMovementID() != "gaihouyun") getAnimation()->play("yunxuan");
    faintTurns_ = turns;
}

void CBoss::prepareAttack() {
    if (skills_.empty()) return;
    setState(BOSS_PREPARING);
    getAnimation()->play("stand1");
}

void CBoss::attack() {
    if (ConfigManage::getLanguageIndex() == 1) GC_PLAY_EFFECT("sounds/SFX/boss_ability.mp3");
    setState(BOSS_ATTACKING);
    // A board that is already locked or paused belongs to someone else's wait, so it is left
    // alone; pausedBoard_ makes endAttack resume only a pause made here.
    if (board_ && !board_->isLocked() && !board_->isPaused()) {
        board_->pause();
        pausedBoard_ = true;
    }
    // The timer, not the end of "throwbug", resumes the board: onMovement may return the boss to
    // idle earlier, and the board still waits out the full second.
    scheduleOnce([this](float) { endAttack(); }, 1.0f, kAttackEndTimer);
    getAnimation()->play("throwbug");
    if (skills_.empty()) return;
    // A rating of 2 throws 3 objects; a rating of 5 or more throws none, though the movement and
    // the pause still happen.
    const int count = 5 - bossData_.rating;
    if (count > 0) throwObjects(count);
}

void CBoss::endAttack() {
    // A boss beaten or winning while it threw keeps that state.
    if (state_ != BOSS_IDLE && state_ != BOSS_DEAD && state_ != BOSS_WON) setState(BOSS_IDLE);
    // Runs whatever the state, so a boss beaten during its attack still gives the board back.
    if (pausedBoard_) {
        pausedBoard_ = false;
        if (board_) board_->resume();
    }
}

void CBoss::die() {
    if (state_ == BOSS_DEAD) return;
    if (ConfigManage::getLanguageIndex() == 1) GC_PLAY_EFFECT("sounds/SFX/boss_next_time.mp3");
    getAnimation()->play("dead");
    setState(BOSS_DEAD);
}

void CBoss::beAttack(int damage) {
    if (state_ == BOSS_DEAD || state_ == BOSS_WON || damage <= 0) return;
    blood_ -= damage;
    if (blood_ <= 0) {
        blood_ = 0;
        bloodPercent_ = 0;
        unschedule(kRecoverTimer);
        busy_ = false;
        die();  // reports the change with the blood gone
        return;
    }
    ++hits_;
    if (hits_ % 8 == 0) GC_PLAY_EFFECT("sounds/SFX/boss_trouble.mp3");
    // Adds up over the hits of one step: with 200 full blood, hits of 12 and 8 make 20, and 20 *
    // 10 reaches 200, so the second hit makes it faint. Further hits before the next turn renew
    // the faint.
    turnDamage_ += static_cast<unsigned>(damage);
    const int full = bossData_.blood;
    // The wide product keeps large blood values from overflowing. Division rounds down, so 1 of
    // 200 gives 0, which the next line lifts to 1 because 0 is kept for a beaten boss.
    bloodPercent_ = full > 0 ? static_cast<int>(static_cast<long long>(blood_) * 100 / full) : 0;
    if (bloodPercent_ < 1) bloodPercent_ = 1;
    if (bloodPercent_ > 100) bloodPercent_ = 100;
    // A tenth of the full blood in one step is a heavy blow.
    if (!skills_.empty() && static_cast<long long>(turnDamage_) * 10 >= full) faint(kFaintSteps);
    GC_PLAY_EFFECT("sounds/SFX/boss-beated.mp3");
    busy_ = true;
    // During an attack the hit shows no movement of its own, so "throwbug" plays on; the timer
    // below then ends the busy time.
    if (state_ != BOSS_ATTACKING) getAnimation()->play(random01() < 0.6 ? "hit1" : "hit2");
    scheduleOnce([this](float) { recoverState(); }, 0.4f, kRecoverTimer);
    changed();
}

void CBoss::updateState() {
    if (busy_) {
        // A flag, not a count: several steps finished during one hit reaction become a single
        // turn.
        pendingTurn_ = true;
        return;
    }
    // Cleared only when a turn is really taken, so damage dealt while a turn waits still counts
    // towards the same heavy blow.
    turnDamage_ = 0;
    if (state_ == BOSS_DEAD || state_ == BOSS_WON) return;
    if (faintTurns_ > 0) {
        // A faint of 3 goes 3, 2, 1 and idles on the third turn. That turn returns below without
        // adding to idleSteps_.
        const int was = faintTurns_--;
        if (was == 1) idle();
        return;
    }
    if (state_ == BOSS_PREPARING) {
        attack();
    } else if (state_ == BOSS_IDLE) {
        // With attackPrepare_ at 2, the first idle turn counts 1, the second prepares and the
        // third attacks. Without skills prepareAttack does nothing and the count starts over.
        if (++idleSteps_ >= attackPrepare_) {
            idleSteps_ = 0;
            prepareAttack();
        }
    }
}

void CBoss::recoverState() {
    unschedule(kRecoverTimer);
    // Both the end of the hit movement and the 0.4 second timer lead here; whichever comes second
    // finds busy_ cleared and does nothing.
    if (!busy_) return;
    busy_ = false;
    switch (state_) {
        case BOSS_IDLE: idle(); break;
        case BOSS_LAUGHING: laugh(); break;
        case BOSS_PREPARING: prepareAttack(); break;
        case BOSS_FAINTED:
            // Passes the remaining count back, so replaying the movement does not lengthen the
            // faint.
            if (faintTurns_ > 0) faint(faintTurns_);
            break;
        default: break;
    }
    // Taken after the movement is restored, since the turn may start an attack whose movement must
    // come last.
    if (pendingTurn_) {
        pendingTurn_ = false;
        updateState();
    }
}

void CBoss::onMovement(engine::MovementEventType type, const std::string& id) {
    if (type != engine::MovementEventType::COMPLETE) return;
    if (id == "hit1" || id == "hit2") {
        recoverState();
        return;
    }
    // Movements outside this list, such as "dead", "win" and "yunxuan", start nothing new when
    // they complete.
    if (id != "come" && id != "stand1" && id != "stand2" && id != "stand3" && id != "beg" && id != "throwbug") return;
    switch (state_) {
        case BOSS_IDLE:
        case BOSS_ATTACKING: idle(); break;
        // Preparing and winning stand on: a new idle pick would drop the state.
        case BOSS_PREPARING:
        case BOSS_WON: getAnimation()->play("stand1"); break;
        default: break;
    }
}

// ---- Throwing -------------------------------------------------------------------------------

void CBoss::throwObjects(int count) {
    if (!board_) return;
    std::vector<Candy*> candidates;
    for (Candy* c : board_->getAllCandys()) {
        const InPos p = c->getInPos();
        const int top = board_->getBoxMaxIndexOfRow(p.ix);
        // Skips the candy at the highest index the board reports for its ix, unless that index is
        // 0.
        if (p.iy == top && top > 0) continue;
        // A candy already cleared (its copy may be flying to the goals) is no target.
        if (!c->isVisible()) continue;
        candidates.push_back(c);
    }
    if (candidates.empty()) {
        engine::logInfo(kTag, "no free candy on the board: the boss's %d throw(s) are skipped", count);
        return;
    }
    for (int i = 0; i < count && !candidates.empty(); ++i) {
        // Skills may repeat within one attack, but each target is erased once drawn, so no candy
        // is aimed at twice. The list of skills must not be empty here; attack() checks that.
        const int skill = skills_[bossRandom().uniform(0, static_cast<int>(skills_.size()) - 1)];
        const int pick = bossRandom().uniform(0, static_cast<int>(candidates.size()) - 1);
        Candy* target = candidates[pick];
        candidates.erase(candidates.begin() + pick);
        throwOne(skill, target);
    }
}

void CBoss::throwOne(int skill, Candy* target) {
    const int ghostColor = skill == 2 ? bossRandom().uniform(1, 6) : 0;
    auto* picture = engine::Sprite::create(thrownPicture(skill, ghostColor));
    picture->setUserObject(engine::Integer::create(skill));
    // The picture becomes a child of the board, so both ends of its flight are converted through
    // world space into the board's coordinates. The target is fixed now and does not follow a
    // candy that moves.
    const Vec2 start = board_->convertToNodeSpace(convertToWorldSpace(Vec2(-50, 30)));
    picture->setPosition(start);
    picture->setScale(0.7f);
    picture->setRotation(180);
    board_->addChild(picture, 3);
    engine::Node* pieces = target->getParent();
    const Vec2 end = board_->convertToNodeSpace(pieces ? pieces->convertToWorldSpace(target->getPosition())
                                                       : target->getPosition());
    ChessLayer* board = board_;
    // Keeps the candy alive during the flight, so the landing can still examine it after the board
    // has dropped it.
    engine::RefPtr<Candy> keep(target);
    auto land = engine::CallFunc::create([board, picture, keep, skill, ghostColor] {
        Candy* candy = keep.get();
        // The candy may have been cleared in the meantime; the picture then vanishes without
        // placing anything.
        const bool onBoard = candy->getParent() == board->getPieceLayer() && candy->getTag() >= 0 &&
                             candy->isVisible();
        if (!onBoard) {
            engine::logInfo(kTag, "the candy a thrown object (skill %d) was aimed at has left the board: skipped", skill);
            return;
        }
        // Only ghosts carry a colour to the board; the skill number travels as the picture's user
        // object.
        if (skill == 2) picture->setUserData(new ChessLayer::PlacedGhost{static_cast<E_CANDY_COLOR>(ghostColor)});
        candy->retain();  // released by the board
        board->onPlaceObject(picture, candy);
    });
    // With reduced motion the object flies quicker and does not spin.
    const ComfortSettings& comfort = ComfortSettings::get();
    const float flight = comfort.flightSeconds(0.6f);
    // The landing call runs before RemoveSelf, so the picture is still in the scene when the board
    // receives it. The turn of -180 brings the starting 180 degrees back to 0.
    picture->runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.1f),
         engine::Spawn::create({engine::ScaleTo::create(flight, 1.0f), engine::MoveTo::create(flight, end),
                                engine::RotateBy::create(flight, comfort.reducedMotion() ? 0.0f : -180.0f)}),
         land, engine::RemoveSelf::create()}));
}

// ---- Reading --------------------------------------------------------------------------------

const char* CBoss::stateName(int state) {
    switch (state) {
        case BOSS_IDLE: return "idle";
        case BOSS_LAUGHING: return "laughing";
        case BOSS_PREPARING: return "preparing";
        case BOSS_ATTACKING: return "attacking";
        case BOSS_FAINTED: return "fainted";
        case BOSS_DEAD: return "dead";
        case BOSS_WON: return "won";
        default: return "unknown";
    }
}

Vec2 CBoss::randomHitPoint() const {
    const float dx = static_cast<float>(bossRandom().uniform(-50, 49));
    const float dy = static_cast<float>(bossRandom().uniform(-50, 49));
    return getPosition() + Vec2(dx, 60 + dy);
}

engine::Armature* CBoss::createHitEffect() {
    // Registered here too, so the effect does not depend on a boss having loaded the armature
    // first.
    engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(kArmatureFile);
    auto* effect = engine::Armature::create(kArmatureName);
    effect->getAnimation()->setMovementEventCallFunc(
        [](engine::Armature* a, engine::MovementEventType type, const std::string&) {
            if (type == engine::MovementEventType::COMPLETE) a->removeFromParent();
        });
    effect->getAnimation()->play("texiao");
    return effect;
}

void CBoss::setState(int state) {
    // Repeating a state is silent, which lets recoverState call idle() or prepareAttack() again
    // just to restart the movement.
    if (state == state_) return;
    state_ = state;
    changed();
}

void CBoss::changed() {
    // A faint within a hit changes the state and the blood at once: one report.
    const Reported now{state_, blood_, bloodPercent_};
    if (now == reported_) return;
    // Stored before the call, so a listener that changes the boss again is compared with the
    // report it is now receiving.
    reported_ = now;
    if (listener_) listener_(*this);
}

double CBoss::random01() const { return bossRandom().drand48(); }
