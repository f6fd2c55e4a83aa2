// SessionPerson: the character above the board as the game screen drives it: the cat child on
// a normal level, the boss on a boss level. These are plain stand-ins with the operations the
// screen calls (the child's reactions, the boss's blood, hits, win and laugh); the animated
// characters with their full rules replace them.
//
// Example:
//   SessionChild* child = SessionChild::create();
//   screen->addChild(child, -3);
//   child->come();
#pragma once

#include <string>

#include "board/MapsLoader.h"
#include "engine/Node.h"

class ChessLayer;
namespace engine {
class Sprite;
}

// ---- The cat child --------------------------------------------------------------------------

class SessionChild : public engine::Node {
public:
    static SessionChild* create();
    bool init() override;

    void come();
    void out();
    void idle();
    // Goal pieces collected: ignored while upset or while a cheer plays.
    void cheers();
    // The level is won: cheers without end.
    void cheersAlways();
    // Extra moves were granted.
    void get5Steps();
    // Few moves left: once per upset.
    void upset();
    // The board has been idle: unless asleep or upset.
    void sleep();
    // The board moved again: only while asleep.
    void wake();
    void cry();
    void win();

    // 0 normal, 1 asleep, 2 upset, 3 upset and comforted by extra moves.
    int getMood() const { return mood_; }
    // The last reaction shown ("come", "cheer", "upset", ...), for tests and the simulator.
    const std::string& getReaction() const { return reaction_; }

private:
    void show(const std::string& reaction);

    int mood_ = 0;
    bool cheering_ = false;
    std::string reaction_;
    engine::Sprite* face_ = nullptr;  // a child
};

// ---- The boss -------------------------------------------------------------------------------

class SessionBoss : public engine::Node {
public:
    enum State { IDLE = 0, LAUGHING = 1, PREPARING = 2, ATTACKING = 3, FAINTED = 4, DEAD = 5, WON = 6 };

    // A boss with the record's blood, idle; null never.
    static SessionBoss* createWithData(const _T_BOSS_DATA& data);

    void setChessLayer(ChessLayer* board) { board_ = board; }
    const _T_BOSS_DATA& getBossData() const { return data_; }

    void come();
    void idle();
    void laugh();
    void wins();
    // A goal piece reached the boss: blood goes down by `damage`; at 0 the boss dies.
    void beAttack(int damage);
    // A step of the player ended.
    void updateState() {}

    int getBlood() const { return blood_; }
    // Blood left in percent of the record's, at least 1 while any blood is left.
    int getBloodPersence() const { return bloodPercent_; }
    int getState() const { return state_; }

private:
    bool initWithData(const _T_BOSS_DATA& data);

    _T_BOSS_DATA data_;
    ChessLayer* board_ = nullptr;  // not owned
    int blood_ = 0;
    int bloodPercent_ = 100;
    int state_ = IDLE;
};
