#include "engine/ActionManager.h"

#include <algorithm>
#include <functional>

#include "engine/Action.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace engine {

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Entry* ActionManager::entryFor(const Node* target) {
    return const_cast<Entry*>(static_cast<const ActionManager*>(this)->entryFor(target));
}

// A node remembers where its entry stands; the entry names its node back, so a slot left over
// from a removed entry never matches. Only live nodes are asked.
const ActionManager::Entry* ActionManager::entryFor(const Node* target) const {
    if (!target) return nullptr;
    size_t slot = target->actionSlot_;
    return slot < entries_.size() && entries_[slot].target == target ? &entries_[slot] : nullptr;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        logWarn("engine", "ActionManager::addAction: needs an action and a target");
        return;
    }
    action->retain();
    if (updating_) {
        pending_.emplace_back(action, target);
        return;
    }
    Entry* entry = entryFor(target);
    if (!entry) {
        target->actionSlot_ = entries_.size();
        entries_.push_back(Entry{target, {}, paused});
        entry = &entries_.back();
    }
    entry->actions.push_back(action);
    action->startWithTarget(target);
}

// Removed actions are released only by compact(), after the lists are tidy: releasing an
// action can destroy a node (a callback held its last reference), whose destructor removes its
// own actions and so comes back into this manager.
void ActionManager::detach(Entry& entry, size_t index) {
    graveyard_.push_back(entry.actions[index]);
    entry.actions[index] = nullptr;
    needsCompaction_ = true;
}

size_t ActionManager::removeMatching(Node* target, const std::function<bool(Action*)>& match, bool firstOnly) {
    size_t removed = 0;
    if (Entry* e = entryFor(target)) {
        for (size_t i = 0; i < e->actions.size(); ++i) {
            Action* a = e->actions[i];
            if (!a || !match(a)) continue;
            a->stop();
            // stop() of a composite may already have removed it
            if (e->actions[i] == a) detach(*e, i);
            ++removed;
            if (firstOnly) break;
        }
    }
    // Actions added during this frame's update wait in pending_; a null target matches any.
    for (size_t i = 0; i < pending_.size() && !(firstOnly && removed); ++i) {
        auto [a, t] = pending_[i];
        if ((target && t != target) || !match(a)) continue;
        graveyard_.push_back(a);
        needsCompaction_ = true;
        pending_.erase(pending_.begin() + static_cast<long>(i--));
        ++removed;
    }
    compact();
    return removed;
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    removeMatching(action->getOriginalTarget(), [action](Action* a) { return a == action; }, true);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    removeMatching(target, [tag](Action* a) { return a->getTag() == tag; }, true);
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    removeMatching(target, [tag](Action* a) { return a->getTag() == tag; }, false);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (target) removeMatching(target, [](Action*) { return true; }, false);
}

void ActionManager::removeAllActions() {
    auto live = [](const Entry& e) { return std::any_of(e.actions.begin(), e.actions.end(), [](Action* a) { return a; }); };
    if (updating_) {
        // Nothing is released while stepping, so every live entry's node stays valid.
        for (size_t i = 0; i < entries_.size(); ++i)
            if (live(entries_[i])) removeAllActionsFromTarget(entries_[i].target);
    } else {
        // Each round drops the first entry; releasing may destroy other targets, which remove
        // their own entries, so the list is read again every time.
        while (!entries_.empty()) {
            if (live(entries_.front())) {
                removeAllActionsFromTarget(entries_.front().target);
            } else {
                needsCompaction_ = true;
                compact();
            }
        }
    }
    for (auto& [a, t] : pending_) graveyard_.push_back(a);
    pending_.clear();
    needsCompaction_ = true;
    compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (const Entry* e = entryFor(target))
        for (Action* a : e->actions)
            if (a && a->getTag() == tag) return a;
    for (auto& [a, t] : pending_)
        if (t == target && a->getTag() == tag) return a;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    size_t n = 0;
    if (const Entry* e = entryFor(target)) n = static_cast<size_t>(std::count_if(e->actions.begin(), e->actions.end(), [](Action* a) { return a != nullptr; }));
    for (auto& [a, t] : pending_) n += t == target;
    return n;
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t n = pending_.size();
    for (auto& e : entries_)
        n += static_cast<size_t>(std::count_if(e.actions.begin(), e.actions.end(), [](Action* a) { return a != nullptr; }));
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (Entry* e = entryFor(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* e = entryFor(target)) e->paused = false;
}

void ActionManager::update(float dt) {
    updating_ = true;
    for (size_t ei = 0; ei < entries_.size(); ++ei) {
        const auto& actions = entries_[ei].actions;
        // A target destroyed earlier in this frame has only empty slots left: never touch it.
        if (entries_[ei].paused || std::none_of(actions.begin(), actions.end(), [](Action* a) { return a; })) continue;
        Node* target = entries_[ei].target;
        target->retain();
        for (size_t ai = 0; ai < entries_[ei].actions.size(); ++ai) {
            Entry& e = entries_[ei];
            Action* a = e.actions[ai];
            if (!a || e.paused) continue;
            a->step(dt);
            Entry& after = entries_[ei];  // entries_ does not grow while updating
            if (after.actions[ai] == a && a->isDone()) {
                a->stop();
                if (after.actions[ai] == a) detach(after, ai);
            }
        }
        target->release();  // may destroy the target, which removes its entry's actions
    }
    updating_ = false;
    compact();
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& [action, target] : pending) {
        Entry* e = entryFor(target);
        bool paused = e ? e->paused : !target->isRunning();
        addAction(action, target, paused);
        action->release();  // addAction took its own reference
    }
}

void ActionManager::compact() {
    if (updating_ || !needsCompaction_) return;
    needsCompaction_ = false;
    // Entries keep their order. A dropped entry's node may be gone already: it is not touched.
    size_t kept = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        e.actions.erase(std::remove(e.actions.begin(), e.actions.end(), nullptr), e.actions.end());
        if (e.actions.empty()) continue;
        if (kept != i) {
            entries_[kept] = std::move(e);
            entries_[kept].target->actionSlot_ = kept;
        }
        ++kept;
    }
    entries_.resize(kept);
    // The lists are consistent now; releasing may re-enter (see detach).
    std::vector<Action*> dead;
    dead.swap(graveyard_);
    for (Action* a : dead) a->release();
}

}  // namespace engine
