// CChildren: the cat child above the board of a normal level. It only reacts to the play: it
// cheers when goal pieces are collected, is upset when few moves are left, falls asleep when
// the player is idle, cheers without end on a win, cries on a loss and leaves at the end.
//
// The session creates it, adds it above the board and lets it come:
//     CChildren* cat = CChildren::create();
//     screen->addChild(cat, -3);
//     cat->come();
//
// Moods (getMood): 0 normal, 1 asleep, 2 upset (few moves left), 3 upset and comforted by extra
// moves. An upset child does not cheer; only an asleep child wakes up.
#pragma once

#include <functional>
#include <string>

#include "session/CPerson.h"

// ---- Types ----------------------------------------------------------------------------------

enum E_CHILD_MOOD {
    CHILD_NORMAL = 0,
    CHILD_ASLEEP = 1,
    CHILD_UPSET = 2,
    CHILD_COMFORTED = 3,
};

// ---- The child ------------------------------------------------------------------------------

class CChildren : public CPerson {
public:
    static constexpr const char* kArmatureFile = "armature/cat/cat.ExportJson";
    static constexpr const char* kArmatureName = "cat";

    // ---- Creation ---------------------------------------------------------------------------

    // The child, idling, autoreleased; never null.
    static CChildren* create();
    // Loads the armature, starts idling and listens to its own movements.
    virtual bool initChildren();
    CChildren() = default;

    // ---- Reactions --------------------------------------------------------------------------

    // Entering the screen: "come".
    void come();
    // Leaving: "out", which stays.
    void out();
    // Mood normal, no cheer, and a random stand movement; a new one after each loop.
    void idle();
    // Goal pieces were collected: "cheer1", "cheer2" or "cheer3"; ignored while upset or while
    // a cheer plays.
    void cheers();
    // The level is won: "win" without end (cheers that follow are ignored).
    void cheersAlways();
    // Extra moves were granted: "cheer2"; when it ends an upset child is comforted.
    void get5Steps();
    // Few moves left: once per upset, mood upset and "upset".
    void upset();
    // The board has been idle: unless asleep or upset, mood asleep, a yawn and "sleep".
    void sleep();
    // The board moves again: only an asleep child wakes up and idles.
    void wake();
    // The level is lost: "fail", which stays.
    void cry();
    // "win".
    void win();

    // ---- Reading ----------------------------------------------------------------------------

    int getMood() const { return mood_; }
    bool isCheering() const { return cheering_; }
    bool isAsleep() const { return mood_ == CHILD_ASLEEP; }

    // Called with the name of every reaction shown ("come", "idle", "cheer", "upset", ...); the
    // simulator prints them.
    void setReactionListener(std::function<void(const std::string&)> listener) { listener_ = std::move(listener); }

private:
    void onMovement(engine::MovementEventType type, const std::string& movement);
    void playStand();
    void react(const char* reaction);

    bool cheering_ = false;
    int mood_ = CHILD_NORMAL;
    std::function<void(const std::string&)> listener_;
};
