// TeachProcess: a parsed lesson script: its steps in order, and whether it is a booster lesson.
// The session owns it for the whole play; the overlay (TeachLayer) only reads it.
//
//     TeachProcess lesson;
//     if (TeachParser::loadLessonOfLevel(level, lesson) == 0) ... show the overlay ...
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "session/TeachStep.h"

// ---- The script -----------------------------------------------------------------------------

class TeachProcess {
public:
    // Empties the script: no steps, not a booster lesson.
    void reset();
    // Appends a step (owned).
    void addStep(std::unique_ptr<TeachStep> step) { steps_.push_back(std::move(step)); }
    const std::vector<std::unique_ptr<TeachStep>>& getSteps() const { return steps_; }
    int stepCount() const { return static_cast<int>(steps_.size()); }
    // Null outside 0 .. stepCount()-1.
    TeachStep* getStep(int index) const;

    // Whether the lesson can be played to its end: it has a step with an element, and every
    // step has a gesture to leave it by (its own, or the selector an earlier step left). When
    // not, `why` (if given) says what is wrong.
    bool isPlayable(std::string* why = nullptr) const;

    int isToolLesson = 0;  // 1: a booster lesson ("type" is "tool")

private:
    std::vector<std::unique_ptr<TeachStep>> steps_;
};
