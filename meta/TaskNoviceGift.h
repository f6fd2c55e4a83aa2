// TaskNoviceGift: the popup that introduces the novice tasks once their gate has opened, with
// the timed gift's promise; "go" opens the task list on the screen below. Panel name:
// task_novice_gift.
//
// Example: map->addChild(TaskNoviceGift::create(), 10);
#pragma once

#include <functional>

#include "meta/MetaPopup.h"

class TaskNoviceGift : public MetaPopup {
public:
    static constexpr const char* kLayout = "GUI/SugarBee_Task_Novice_Gift_%d.json";

    static TaskNoviceGift* create();
    // What the task list's "go" does (passed on to the list it opens).
    void setOnGo(std::function<void()> onGo) { onGo_ = std::move(onGo); }
    // Opens the task list on the parent (tag 107) and closes.
    void openTasks();

private:
    TaskNoviceGift() = default;
    bool init() override;
    std::function<void()> onGo_;
};
