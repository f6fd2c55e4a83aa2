/*
 * Searches a step's elements by their run-time type, for a way to leave the step and for the
 * selector that counts.
 */
#include "session/TeachStep.h"

#include "session/DialogElem.h"
#include "session/SelectorElem.h"

bool TeachStep::hasGesture() const {
    for (const auto& e : elems_) {
        if (dynamic_cast<const SelectorElem*>(e.get())) return true;
        // A dialog without its button offers no way on, so the search continues.
        if (auto* d = dynamic_cast<const DialogElem*>(e.get()); d && d->withBtn) return true;
    }
    return false;
}

const SelectorElem* TeachStep::lastSelector() const {
    const SelectorElem* last = nullptr;
    for (const auto& e : elems_)
        if (auto* s = dynamic_cast<const SelectorElem*>(e.get())) last = s;
    return last;
}
