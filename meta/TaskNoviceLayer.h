// TaskNoviceLayer: the novice task list: one row per task, the first task at the top, scrolled
// on opening so that the open task stands near the top, and snapped to whole rows when a drag
// comes to rest. A row's "collect" hands out the task's reward (shown in the reward popup,
// closing by itself after 5 seconds) and the list is drawn again at the same place; its "go"
// closes the list and asks for the start popup of the newest level. Panel name: task_novice.
//
// Example: MetaScreens::openTaskNovice(map);   // at MetaScreens::kZPopup, tag 107
#pragma once

#include <functional>

#include "meta/MetaPopup.h"

namespace engine::ui {
class ScrollView;
}

class TaskNoviceLayer : public MetaPopup {
public:
    static constexpr const char* kLayout = "GUI/SugarBee_Task_Novice_1.json";
    static constexpr int kTag = 107;
    static constexpr int kRewardTag = 303;
    static constexpr int kRowsShown = 5;

    static TaskNoviceLayer* create();

    // What "go" does once the list has closed (the map opens the newest level's start popup).
    void setOnGo(std::function<void()> onGo) { onGo_ = std::move(onGo); }

    // ---- The list ----
    // Builds the rows again, keeping the scroll position.
    void reloadData();
    // The row (from the top, 0 first) the list starts at when it opens.
    static int startRow(int openTask, int taskCount);
    // The list's offset from its top, in points (a multiple of the row height at rest).
    float getScrollOffset() const;
    void setScrollOffset(float offset);
    engine::ui::ScrollView* getTable() const { return table_; }

    // A row's buttons.
    void collect(int id);
    void go(int id);

private:
    TaskNoviceLayer() = default;
    bool init() override;
    void snapWhenStill(float dt);

    engine::ui::ScrollView* table_ = nullptr;
    std::function<void()> onGo_;
    bool dragged_ = false;
    float lastOffset_ = 0;
};
