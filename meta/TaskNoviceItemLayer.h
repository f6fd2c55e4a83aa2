// TaskNoviceItemLayer: one row of the novice task list (490 by 120): the task's number, its
// target level, its first reward with the amount, and by stage a lock, "go", "collect" or
// "done". Made for one task; the list builds a new row when a task changes.
//
// Example: auto* row = TaskNoviceItemLayer::create(task, 3);
#pragma once

#include <functional>

#include "engine/Scene.h"
#include "player/ConfigTaskNovice.h"

namespace engine::ui {
class Layout;
class Widget;
}  // namespace engine::ui

class TaskNoviceItemLayer : public engine::Node {
public:
    static constexpr const char* kLayout = "GUI/SugarBee_Task_Item_%d.json";
    static constexpr float kWidth = 490;
    static constexpr float kHeight = 120;
    static constexpr int kTag = 10086;

    // The row of `task`, numbered `number`. Autoreleased.
    static TaskNoviceItemLayer* create(const TaskNoviceInfo& task, int number);

    // Called with the task's id when its "go" or its "collect" button is pressed.
    void setOnGo(std::function<void(int id)> onGo) { onGo_ = std::move(onGo); }
    void setOnCollect(std::function<void(int id)> onCollect) { onCollect_ = std::move(onCollect); }

    int getTaskId() const { return id_; }
    engine::ui::Layout* getLayout() const { return layout_; }

private:
    TaskNoviceItemLayer() = default;
    bool initWith(const TaskNoviceInfo& task, int number);

    int id_ = 0;
    engine::ui::Layout* layout_ = nullptr;
    std::function<void(int)> onGo_;
    std::function<void(int)> onCollect_;
};
