/*
 * Limits how often one sound file may play. The manager finds the path's limiter and passes it the
 * current time; the limiter tests the gap since the last play, then the window of recent plays,
 * and only then calls the audio engine. Stored times are compared with new ones, so they need to
 * come from the same clock.
 */
#include "common/AudioExtManager.h"

#include <cmath>
#include <memory>

#include "engine/AudioEngine.h"
#include "engine/Director.h"

// ---- One file's limiter ---------------------------------------------------------------------

int Audio_Ext::playEffect(const std::string& path, bool loop, int64_t nowMs) {
    // A clock that went back restarts the gap from now; a long silence forgets the window.
    if (nowMs < lastPlayTime_) {
        lastPlayTime_ = nowMs;
    } else if (nowMs - lastPlayTime_ > 8000) {
        recentTimes_.clear();
        effectIds_.clear();
    }
    // The limit itself is refused: with 120 ms, a play at 1000 blocks one at 1120 and lets one at
    // 1121 through.
    if (played_ && nowMs - lastPlayTime_ <= minSubTime_) return -1;
    // With a count of 3 the rule starts once four plays are recorded: after plays at 0, 130, 260
    // and 390, one at 520 is refused and one at 901 replaces the oldest.
    if (static_cast<int>(recentTimes_.size()) > secondCount_) {
        if (nowMs - recentTimes_.front() < 901) return -1;
        recentTimes_.pop_front();
        if (!effectIds_.empty()) effectIds_.pop_front();
    }
    played_ = true;
    lastPlayTime_ = nowMs;
    recentTimes_.push_back(nowMs);
    // Pitch 1.0, pan 0 and gain 1.0: the engine's plain play.
    const int id = static_cast<int>(engine::AudioEngine::getInstance()->playEffect(path, loop));
    effectIds_.push_back(id);
    return id;
}

void Audio_Ext::stopEffect() {
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    for (int id : effectIds_) audio->stopEffect(static_cast<unsigned>(id));
}

// ---- The manager ----------------------------------------------------------------------------

namespace {

std::unique_ptr<AudioExtManager>& instanceSlot() {
    static std::unique_ptr<AudioExtManager> instance;
    return instance;
}

}  // namespace

AudioExtManager* AudioExtManager::getInstance() {
    std::unique_ptr<AudioExtManager>& slot = instanceSlot();
    if (!slot) slot.reset(new AudioExtManager());
    return slot.get();
}

void AudioExtManager::resetForTests() { instanceSlot().reset(); }

int64_t AudioExtManager::nowMs() const {
    if (clock_) return clock_();
    return static_cast<int64_t>(std::llround(engine::Director::getInstance()->getTotalTime() * 1000.0));
}

int AudioExtManager::playEffect(const std::string& path, bool loop) {
    // operator[] creates the limiter on the first play; stopEffect and getAudioExt use find, so
    // they add none.
    return limiters_[path].playEffect(path, loop, nowMs());
}

void AudioExtManager::stopEffect(const std::string& path) {
    auto it = limiters_.find(path);
    if (it != limiters_.end()) it->second.stopEffect();
}

void AudioExtManager::stopAllEffect() {
    for (auto& [path, limiter] : limiters_) limiter.stopEffect();
}

Audio_Ext* AudioExtManager::getAudioExt(const std::string& path) {
    auto it = limiters_.find(path);
    return it == limiters_.end() ? nullptr : &it->second;
}
