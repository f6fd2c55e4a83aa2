// AudioExtManager: the sound effect limiter, so a burst of equal sounds does not turn into noise.
//
// Every effect file has its own `Audio_Ext` limiter, created on its first play and kept for the
// whole process. A limiter lets one file play at most once every 120 milliseconds and at most
// four times within about 900 milliseconds; a refused play returns -1 and sounds nothing. Time
// is the director's virtual clock in milliseconds (a clock function can replace it in tests).
//
// Example: a cascade clears ten groups in one frame; "sounds/SFX/crash.mp3" sounds once.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>

// ---- One file's limiter ---------------------------------------------------------------------

class Audio_Ext {
public:
    // Number of recent plays after which the window rule applies (3).
    int getSecondCount() const { return secondCount_; }
    void setSecondCount(int count) { secondCount_ = count; }
    // Minimum milliseconds between two plays (120).
    long getMinSubTime() const { return minSubTime_; }
    void setMinSubTime(long ms) { minSubTime_ = ms; }

    // Plays `path` through the audio engine unless the rules refuse it at `nowMs`; the effect id,
    // or -1 when refused.
    int playEffect(const std::string& path, bool loop, int64_t nowMs);
    // Stops every recorded play.
    void stopEffect();

    // What the rules remember (tests).
    int64_t getLastPlayTime() const { return lastPlayTime_; }
    const std::deque<int64_t>& getRecentTimes() const { return recentTimes_; }
    const std::deque<int>& getEffectIds() const { return effectIds_; }

private:
    int secondCount_ = 3;
    long minSubTime_ = 120;
    bool played_ = false;  // nothing has played yet: the gap rule has nothing to measure from
    int64_t lastPlayTime_ = 0;
    std::deque<int64_t> recentTimes_;  // oldest first
    std::deque<int> effectIds_;        // the ids of those plays, same order
};

// ---- The manager ----------------------------------------------------------------------------

class AudioExtManager {
public:
    // Milliseconds of a monotonic clock.
    using Clock = std::function<int64_t()>;

    static AudioExtManager* getInstance();
    // Forgets every limiter and restores the director's clock (tests).
    static void resetForTests();

    // Plays `path` through its limiter (created on first use); the effect id or -1.
    int playEffect(const std::string& path, bool loop = false);
    // Stops every recorded play of `path`.
    void stopEffect(const std::string& path);
    // Stops every recorded play of every file.
    void stopAllEffect();

    // The limiter of `path`, or null before its first play.
    Audio_Ext* getAudioExt(const std::string& path);
    // Replaces the clock; an empty function restores the director's virtual clock.
    void setClock(Clock clock) { clock_ = std::move(clock); }
    // Now, in milliseconds of the clock in use.
    int64_t nowMs() const;

private:
    AudioExtManager() = default;

    std::map<std::string, Audio_Ext> limiters_;
    Clock clock_;
};
