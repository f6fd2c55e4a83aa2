#include "session/TeachProcess.h"

void TeachProcess::reset() {
    isToolLesson = 0;
    steps_.clear();
}

TeachStep* TeachProcess::getStep(int index) const {
    if (index < 0 || index >= stepCount()) return nullptr;
    return steps_[index].get();
}

bool TeachProcess::isPlayable(std::string* why) const {
    auto fail = [why](std::string text) {
        if (why) *why = std::move(text);
        return false;
    };
    if (steps_.empty()) return fail("it has no step");
    bool anyElem = false;
    for (const auto& s : steps_) anyElem = anyElem || !s->isEmpty();
    if (!anyElem) return fail("none of its steps has an element of a known kind");
    // A selector stays with the overlay until a later step brings another, so a step without a
    // gesture of its own is left by the last one shown.
    bool gesture = false;
    for (int i = 0; i < stepCount(); ++i) {
        gesture = gesture || steps_[i]->hasGesture();
        if (!gesture) return fail("step " + std::to_string(i + 1) + " has no gesture to go on with");
    }
    return true;
}
