/*
 * Keeps the player's comfort settings in memory and in the engine's settings store. The first
 * get() builds the one instance and load() fills it, repairing bad values in the store as it
 * reads; the setters then limit the value where needed, change the member and flush at once.
 * readInteger does the range work for numbers, while the switch and the language have their own
 * checks. Screens pass durations through flightSeconds and blinkInterval, which adjust them only
 * when reduced motion is on.
 */
#include "common/ComfortSettings.h"

#include <algorithm>
#include <charconv>
#include <memory>

#include "engine/Log.h"
#include "engine/UserDefault.h"

namespace {

constexpr const char* kTag = "settings";

std::unique_ptr<ComfortSettings>& instanceSlot() {
    static std::unique_ptr<ComfortSettings> instance;
    return instance;
}

void store(const char* key, int value) {
    engine::UserDefault* s = engine::UserDefault::getInstance();
    s->setIntegerForKey(key, value);
    s->flush();
}

// The whole text as a decimal integer (a sign allowed, spaces around it too); false for
// anything else (a word, a fraction, a number too large for an int).
bool readWhole(const std::string& text, long long& out) {
    const size_t from = text.find_first_not_of(" \t\n");
    const size_t to = text.find_last_not_of(" \t\n");
    // Empty or blank text has no first character to point at, so it must leave before the pointers
    // are formed.
    if (from == std::string::npos) return false;
    const char* first = text.data() + from;
    const char* last = text.data() + to + 1;
    // from_chars accepts a minus sign but not a plus, so a plus is skipped by hand.
    if (*first == '+') ++first;
    const auto [end, ec] = std::from_chars(first, last, out);
    // Parsing must reach the last character: "12abc" and "3.5" stop early and are refused.
    return ec == std::errc() && end == last;
}

// The stored integer under `key`, within lo..hi: absent gives `fallback` quietly; out of
// range is clamped, the wrong type gives `fallback`, each logged and put back in the store
// (written with the next flush).
int readInteger(const char* key, int lo, int hi, int fallback) {
    engine::UserDefault* s = engine::UserDefault::getInstance();
    if (!s->hasKey(key)) return fallback;
    const std::string text = s->getStringForKey(key);
    long long n = 0;
    if (!readWhole(text, n)) {
        engine::logWarn(kTag, "%s holds '%s', not a number: back to %d", key, text.c_str(), fallback);
        s->setIntegerForKey(key, fallback);
        return fallback;
    }
    if (n < lo || n > hi) {
        // n is still a long long here, so a stored 3000000000 is clamped to hi before the cast
        // could change it; a volume of 250 becomes 100.
        const int kept = static_cast<int>(std::clamp<long long>(n, lo, hi));
        engine::logWarn(kTag, "%s is %lld, outside %d..%d: %d", key, n, lo, hi, kept);
        s->setIntegerForKey(key, kept);
        return kept;
    }
    return static_cast<int>(n);
}

}  // namespace

ComfortSettings& ComfortSettings::get() {
    std::unique_ptr<ComfortSettings>& slot = instanceSlot();
    if (!slot) {
        slot.reset(new ComfortSettings());
        slot->load();
    }
    return *slot;
}

void ComfortSettings::resetForTests() { instanceSlot().reset(); }

ComfortSettings::ComfortSettings() = default;

// Runs right after construction and relies on the members' initial values: an absent switch or
// language key leaves them at off and -1.
void ComfortSettings::load() {
    engine::UserDefault* s = engine::UserDefault::getInstance();
    musicVolume_ = readInteger(kMusicVolumeKey, 0, kMaxVolume, kMaxVolume);
    effectVolume_ = readInteger(kEffectVolumeKey, 0, kMaxVolume, kMaxVolume);
    if (s->hasKey(kReducedMotionKey)) {
        const std::string text = s->getStringForKey(kReducedMotionKey);
        if (text == "true" || text == "1") {
            reducedMotion_ = true;
        } else if (text != "false" && text != "0") {
            engine::logWarn(kTag, "%s holds '%s', not a switch: back to off", kReducedMotionKey, text.c_str());
            s->setBoolForKey(kReducedMotionKey, false);
        }
    }
    // A delay of 1 s would be clamped up to the shortest, one of 0 means no hint.
    const int delay = readInteger(kHintDelayKey, kHintNever, kMaxHintDelay, kDefaultHintDelay);
    // readInteger allows 0 to 60, which still lets 1 through; this step turns 1 into 2 and leaves
    // 0 as it is.
    hintDelay_ = clampHintDelay(delay);
    if (hintDelay_ != delay) {
        engine::logWarn(kTag, "%s is %d, shorter than %d s: %d", kHintDelayKey, delay, kMinHintDelay, hintDelay_);
        s->setIntegerForKey(kHintDelayKey, hintDelay_);
    }
    // A language the game does not have is forgotten: the start-up chooses as if none was set.
    if (s->hasKey(kLanguageKey)) {
        const std::string text = s->getStringForKey(kLanguageKey);
        long long n = -1;
        if (readWhole(text, n) && (n == 0 || n == 1)) {
            language_ = static_cast<int>(n);
        } else {
            engine::logWarn(kTag, "%s holds '%s', not 0 or 1: forgotten", kLanguageKey, text.c_str());
            s->deleteValueForKey(kLanguageKey);
        }
    }
    windowSize_ = static_cast<WindowSize>(readInteger(kWindowSizeKey, static_cast<int>(WindowSize::Fitted),
                                                      static_cast<int>(WindowSize::FullScreen),
                                                      static_cast<int>(WindowSize::Fitted)));
}

// ---- Sound ----------------------------------------------------------------------------------

int ComfortSettings::clampVolume(int percent) { return std::clamp(percent, 0, kMaxVolume); }

void ComfortSettings::setMusicVolume(int percent) {
    musicVolume_ = clampVolume(percent);
    store(kMusicVolumeKey, musicVolume_);
}

void ComfortSettings::setEffectVolume(int percent) {
    effectVolume_ = clampVolume(percent);
    store(kEffectVolumeKey, effectVolume_);
}

// ---- Motion ---------------------------------------------------------------------------------

void ComfortSettings::setReducedMotion(bool on) {
    reducedMotion_ = on;
    engine::UserDefault* s = engine::UserDefault::getInstance();
    s->setBoolForKey(kReducedMotionKey, on);
    s->flush();
}

float ComfortSettings::flightSeconds(float seconds) const {
    if (!reducedMotion_) return seconds;
    return std::min(seconds, std::max(kShortestFlight, seconds * kFlightShare));
}

// A longer interval means a slower blink: with reduced motion 0.1 becomes 0.34 and 0.5 stays.
float ComfortSettings::blinkInterval(float seconds) const {
    return reducedMotion_ ? std::max(seconds, kSlowestBlinkInterval) : seconds;
}

// ---- Hints ----------------------------------------------------------------------------------

int ComfortSettings::clampHintDelay(int seconds) {
    // Tested first, because the clamp would turn 0, no hint, into the minimum of 2 seconds.
    if (seconds == kHintNever) return kHintNever;
    return std::clamp(seconds, kMinHintDelay, kMaxHintDelay);
}

void ComfortSettings::setHintDelay(int seconds) {
    hintDelay_ = clampHintDelay(seconds < 0 ? kMinHintDelay : seconds);
    store(kHintDelayKey, hintDelay_);
}

// ---- Language and window --------------------------------------------------------------------

void ComfortSettings::setLanguage(int index) {
    // Every index but 1 is stored as 0, so the -1 of a player who never chose cannot be set again
    // from here.
    language_ = index == 1 ? 1 : 0;
    store(kLanguageKey, language_);
}

void ComfortSettings::setWindowSize(WindowSize size) {
    // An enum class can hold an int outside its named values, so the number is clamped to 0..4
    // before it is kept.
    const int n = std::clamp(static_cast<int>(size), static_cast<int>(WindowSize::Fitted),
                             static_cast<int>(WindowSize::FullScreen));
    windowSize_ = static_cast<WindowSize>(n);
    store(kWindowSizeKey, n);
}
