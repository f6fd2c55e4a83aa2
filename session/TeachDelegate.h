// TeachDelegate: what the lesson overlay (TeachLayer) asks of the game session that plays the
// level: to carry out a gesture the lesson let through, and to end the lesson.
//
// The session implements it and hands itself to TeachLayer::setTouchDelegate; the overlay calls
// it on the main thread, from its touch handling and when its last step is done. The delegate
// is not owned by the overlay and must outlive it or be unset.
#pragma once

#include <string>

#include "engine/Types.h"

// ---- The delegate ---------------------------------------------------------------------------

class TeachDelegate {
public:
    virtual ~TeachDelegate() = default;

    // A gesture the current step allows: `point` where it was made (design points), `action`
    // "click" or "slide", `kind` the slide's direction ("left", "right", "top", "buttom") or the
    // tap's phase ("down", "up"), `name` the selector's name ("tool1" .. "tool4",
    // "trigger_tool", ...). True when the session took it; the overlay then clears the step.
    virtual bool handlerTouchAction(engine::Vec2 point, const std::string& action, const std::string& kind,
                                    const std::string& name) = 0;
    // The lesson is over (its last step was done, or it cannot go on): the session removes the
    // overlay and gives the board and its own touches back.
    virtual void handlerFinishTeach() = 0;
};
