// CBoss: the boss above the board of a boss level. It has blood, which the goal pieces that fly
// into it take away; it counts the steps the player makes, prepares an attack every few of them
// and throws ice, stones or ghosts onto the board; a heavy blow makes it faint for a few steps.
//
// The session creates it from the level's boss record, gives it the board and lets it come:
//     CBoss* boss = CBoss::createWithData(record);
//     boss->setChessLayer(board);
//     screen->addChild(boss, -3);
//     boss->come();
// and then calls updateState() at every finished step, beAttack(damage) for every goal piece
// that reaches it (reading getBloodPersence() for the blood bar and getBlood() < 1 for the win),
// wins() and laugh() when the player runs out of moves, and idle() when extra moves are granted.
//
// States (getState): 0 idle, 1 laughing, 2 preparing an attack, 3 attacking, 4 fainted, 5 dead,
// 6 won. A dead or winning boss ignores hits and steps. The hit recovery (0.4 s) and the end
// of an attack (1 s) are one-shot timers on the boss; everything runs on the main thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "board/MapsLoader.h"
#include "engine/Types.h"
#include "session/CPerson.h"

class Candy;
class ChessLayer;

// ---- Types ----------------------------------------------------------------------------------

enum E_BOSS_STATE {
    BOSS_IDLE = 0,
    BOSS_LAUGHING = 1,
    BOSS_PREPARING = 2,
    BOSS_ATTACKING = 3,
    BOSS_FAINTED = 4,
    BOSS_DEAD = 5,
    BOSS_WON = 6,
};

// ---- The boss -------------------------------------------------------------------------------

class CBoss : public CPerson {
public:
    // Where the boss's armature comes from.
    static constexpr const char* kArmatureFile = "armature/redpig/redpig.ExportJson";
    static constexpr const char* kArmatureName = "redpig";
    // Steps a heavy blow makes the boss faint for.
    static constexpr int kFaintSteps = 3;

    // ---- Creation ---------------------------------------------------------------------------

    // A boss from a copy of `data`, idling at full blood, autoreleased; never null.
    static CBoss* createWithData(const _T_BOSS_DATA& data);
    // Copies the record, sets blood and the attack preparation from it, loads the armature,
    // collects the skills, starts idling and listens to its own movements.
    virtual bool initWithData(const _T_BOSS_DATA& data);
    CBoss() = default;
    ~CBoss() override;

    // ---- Collaborators and record -----------------------------------------------------------

    // The board the boss throws onto (not owned; null for none). The board must outlive the
    // boss or be unset.
    void setChessLayer(ChessLayer* board) { board_ = board; }
    ChessLayer* getChessLayer() const { return board_; }
    // Replaces the record (blood and skills stay as they are).
    void setBossData(const _T_BOSS_DATA& data) { bossData_ = data; }
    const _T_BOSS_DATA& getBossData() const { return bossData_; }
    // Idle step ends between attacks; n of 0 or less is ignored.
    void setAttackPrepare(int n);
    int getAttackPrepare() const { return attackPrepare_; }

    // ---- Movements and states ---------------------------------------------------------------

    // Plays "come".
    void come();
    // State idle and an idle movement chosen by the blood left: "angry" from 5 to 34 %, "beg"
    // below 5 %, otherwise "stand1", "stand2" or "stand3" at random.
    void idle();
    // Plays "angry".
    void angry();
    // The player ran out of moves: state laughing, "win".
    void laugh();
    // The player lost: any pending recovery is dropped, state won, "stand1".
    void wins();
    // State fainted for `turns` steps, "yunxuan" (unless "gaihouyun" is playing).
    void faint(int turns);
    // With a skill: state preparing, "stand1". Without one: nothing.
    void prepareAttack();
    // State attacking: pauses the board for a second, plays "throwbug" and throws 5 - rating
    // objects drawn from the skills.
    void attack();
    // State dead, "dead" (once).
    void die();
    // A goal piece hit the boss for `damage` blood (see the class comment); 0 or less is ignored.
    void beAttack(int damage);
    // A finished step: the boss's turn (faint count, idle count, attack). While a hit reaction
    // plays the turn waits and is taken when it ends.
    void updateState();
    // The end of a hit reaction: back to the state's movement, then the waiting turn.
    void recoverState();

    // ---- Reading ----------------------------------------------------------------------------

    int getState() const { return state_; }
    int getBlood() const { return blood_; }
    // Blood left in percent of the record's blood, 0 to 100; at least 1 while blood is left.
    int getBloodPersence() const { return bloodPercent_; }
    const std::vector<int>& getSkills() const { return skills_; }
    unsigned getTurnDamage() const { return turnDamage_; }
    int getFaintTurns() const { return faintTurns_; }
    int getIdleSteps() const { return idleSteps_; }
    bool isBusy() const { return busy_; }
    bool hasPendingTurn() const { return pendingTurn_; }
    int getHits() const { return hits_; }
    // Name of a state for logs and the simulator ("idle", "laughing", ...).
    static const char* stateName(int state);

    // ---- For the session's goal flights -----------------------------------------------------

    // Where a goal piece flies to: the boss's position raised by 60 points and moved by a random
    // whole number from -50 to 49 in each direction, in the coordinates of the boss's parent.
    engine::Vec2 randomHitPoint() const;
    // The hit effect the session shows where a piece arrives: a copy of the armature playing
    // "texiao" that removes itself when it completes; autoreleased.
    static engine::Armature* createHitEffect();

    // Called once for every change of state, blood or percent (the simulator prints it).
    void setChangeListener(std::function<void(const CBoss&)> listener) { listener_ = std::move(listener); }

private:
    void onMovement(engine::MovementEventType type, const std::string& movement);
    void throwObjects(int count);
    void throwOne(int skill, Candy* target);
    void endAttack();
    void setState(int state);
    void changed();
    double random01() const;

    int state_ = BOSS_IDLE;
    std::vector<int> skills_;
    int blood_ = 0;
    int bloodPercent_ = 100;
    unsigned turnDamage_ = 0;
    int faintTurns_ = 0;
    int idleSteps_ = 0;
    int attackPrepare_ = 4;
    _T_BOSS_DATA bossData_;
    ChessLayer* board_ = nullptr;
    bool busy_ = false;
    bool pendingTurn_ = false;
    int hits_ = 0;
    bool pausedBoard_ = false;  // the running attack paused the board and resumes it
    std::function<void(const CBoss&)> listener_;
    struct Reported {
        int state = -1, blood = -1, percent = -1;
        bool operator==(const Reported&) const = default;
    } reported_;  // what the listener was last told
};
