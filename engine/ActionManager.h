// ActionManager: steps every running action once per frame, per target in the order targets got
// their first action, and per target in the order the actions were run.
//
// The manager retains each action while it runs; it does not retain targets (a node drops its
// actions when it is destroyed) but holds a reference to a target while stepping its actions,
// so an action may remove its own node. Actions added while stepping begin with the next frame;
// actions removed while stepping are not stepped again and are released after the frame.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ~ActionManager();

    // Starts `action` on `target`; `paused` holds it until the target resumes.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // One frame: steps every action of every unpaused target; finished actions are stopped and
    // released.
    void update(float dt);
    // True while update() steps the actions (an action added now begins with the next frame).
    bool isUpdating() const { return updating_; }

private:
    struct Entry {
        Node* target = nullptr;
        std::vector<Action*> actions;  // null slots are removed actions awaiting compaction
        bool paused = false;
    };
    Entry* entryFor(const Node* target);
    const Entry* entryFor(const Node* target) const;
    void detach(Entry& entry, size_t index);
    // Stops and removes the target's actions that `match` accepts (the first only, or all);
    // returns how many.
    size_t removeMatching(Node* target, const std::function<bool(Action*)>& match, bool firstOnly);
    void compact();

    std::vector<Entry> entries_;                  // in order of first action
    std::vector<std::pair<Action*, Node*>> pending_;  // added while stepping
    std::vector<Action*> graveyard_;                  // removed while stepping
    bool updating_ = false;
    bool needsCompaction_ = false;
};

}  // namespace engine
