// TeachStep: one step of a lesson: the elements it shows, in the script's order, and owns.
#pragma once

#include <memory>
#include <vector>

#include "session/BaseElem.h"

class SelectorElem;

// ---- The step -------------------------------------------------------------------------------

class TeachStep {
public:
    // Appends an element (the step owns it).
    void addElem(std::unique_ptr<BaseElem> elem) { elems_.push_back(std::move(elem)); }
    // Frees every element.
    void clearElems() { elems_.clear(); }
    const std::vector<std::unique_ptr<BaseElem>>& getElems() const { return elems_; }
    bool isEmpty() const { return elems_.empty(); }
    // Whether the step brings its own gesture: a selector or a dialog with a continue button.
    bool hasGesture() const;
    // The step's last selector (the one the overlay keeps), null when it has none.
    const SelectorElem* lastSelector() const;

private:
    std::vector<std::unique_ptr<BaseElem>> elems_;
};
