/*
 * Shows the novice tasks as rows in a vertical scroll view and keeps the view aligned to whole
 * rows. Opening builds the rows first and then scrolls, because the scroll limits come from the
 * inner container's size. Offsets are counted from the top of the list, while the scroll view
 * stores a position from the bottom, and getScrollOffset and setScrollOffset convert between the
 * two. A timer watches for the end of a drag and snaps, and collecting a reward rebuilds the rows.
 */
#include "meta/TaskNoviceLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/UIImageView.h"
#include "engine/UILayout.h"
#include "engine/UIScrollView.h"
#include "meta/RotaryResultLayer.h"
#include "meta/TaskNoviceItemLayer.h"
#include "player/ConfigManage.h"

namespace {
constexpr float kRow = TaskNoviceItemLayer::kHeight;
}  // namespace

TaskNoviceLayer* TaskNoviceLayer::create() {
    auto* list = new TaskNoviceLayer();
    if (!list->init()) {
        delete list;
        return nullptr;
    }
    list->autorelease();
    return list;
}

// Starts two rows before openTask, but no further than the last full page. With 10 tasks and 5
// rows shown, 6 gives 4 and 9 gives 7, cut to 5. With 3 tasks the limit is -2, so the last step
// brings it back to 0.
int TaskNoviceLayer::startRow(int openTask, int taskCount) {
    int row = std::max(openTask - 2, 0);
    row = std::min(row, taskCount - kRowsShown);
    return std::max(row, 0);
}

bool TaskNoviceLayer::init() {
    if (!engine::Layer::init()) return false;
    if (!initPopup("task_novice", kLayout, kVeilAlpha)) return false;
    onButton("Button_close", [this] { closePopup(); });
    if (auto* title = widget<engine::ui::ImageView>("Image_title")) {
        title->loadTexture(language() == 1 ? "GUI/task/img_title_novice.png" : "GUI/en0/task/img_title_novice.png");
    }
    engine::ui::Widget* holder = widget("Panel_Item");
    table_ = engine::ui::ScrollView::create();
    table_->setName("task_table");
    table_->setDirection(engine::ui::ScrollDirection::VERTICAL);
    table_->setBounceEnabled(true);
    // Without the holder panel the table is 490 by 600, five rows of 120.
    table_->setContentSize(holder != nullptr ? holder->getContentSize() : engine::Size(TaskNoviceItemLayer::kWidth, kRow * kRowsShown));
    table_->addTouchEventListener([this](engine::Ref*, engine::ui::TouchEventType type) {
        if (type == engine::ui::TouchEventType::ENDED || type == engine::ui::TouchEventType::CANCELED) dragged_ = true;
    });
    if (holder != nullptr) {
        holder->addChild(table_);
    } else {
        table_->setPosition(75, 300);
        layout_->addChild(table_, 2);
    }
    reloadData();
    ConfigTaskNovice& tasks = ConfigManage::getInstance()->getTaskNovice();
    setScrollOffset(startRow(tasks.getCurTaskIdx(), static_cast<int>(tasks.getTasks().size())) * kRow);
    lastOffset_ = getScrollOffset();
    schedule([this](float dt) { snapWhenStill(dt); }, 0.1f, "TaskNoviceLayer.snap");
    return true;
}

void TaskNoviceLayer::reloadData() {
    // Read before the container is resized below, since the offset is worked out from the
    // container's size.
    const float offset = getScrollOffset();
    table_->removeAllChildren();
    const auto& tasks = ConfigManage::getInstance()->getTaskNovice().getTasks();
    const int n = static_cast<int>(tasks.size());
    // Never smaller than the view, so a short list hangs from the top and the lower limit used in
    // setScrollOffset is not above 0.
    table_->setInnerContainerSize({table_->getContentSize().width, std::max(n * kRow, table_->getContentSize().height)});
    const float top = table_->getInnerContainerSize().height;
    // Cell i from the bottom shows task n - i - 1, so the first task is the top row.
    for (int i = 0; i < n; ++i) {
        const TaskNoviceInfo& task = *tasks[static_cast<size_t>(n - i - 1)];
        TaskNoviceItemLayer* row = TaskNoviceItemLayer::create(task, n - i);
        // With 7 tasks and a view 600 high, top is 840: i = 0 puts task 7 at y 0 and i = 6 puts
        // task 1 at y 720.
        row->setPosition(0, top - (n - i) * kRow);
        row->setOnGo([this](int id) { go(id); });
        row->setOnCollect([this](int id) { collect(id); });
        table_->addChild(row, 0, TaskNoviceItemLayer::kTag);
    }
    setScrollOffset(offset);
}

// With a view of 600 and a container of 840, lowest is -240: position -240 is offset 0 (the top)
// and position 0 is offset 240 (the bottom).
float TaskNoviceLayer::getScrollOffset() const {
    if (table_ == nullptr) return 0;
    const float lowest = table_->getContentSize().height - table_->getInnerContainerSize().height;
    return table_->getInnerContainerPosition().y - lowest;
}

void TaskNoviceLayer::setScrollOffset(float offset) {
    const float lowest = table_->getContentSize().height - table_->getInnerContainerSize().height;
    const float clamped = std::clamp(offset, 0.0f, -lowest);
    table_->setInnerContainerPosition({0, lowest + clamped});
}

// Runs every 0.1 s and counts the list as still when it moved less than 1.1 points since the last
// run and is not auto-scrolling. dragged_ stays set until then. Offset 250 is 2.08 rows and snaps
// to 240; 310 is 2.58 rows and aims for 360, clamped to the end of the list.
void TaskNoviceLayer::snapWhenStill(float) {
    const float offset = getScrollOffset();
    const bool still = std::fabs(offset - lastOffset_) < 1.1f && !table_->isAutoScrolling();
    lastOffset_ = offset;
    if (!dragged_ || !still) return;
    dragged_ = false;
    setScrollOffset(std::round(offset / kRow) * kRow);
    lastOffset_ = getScrollOffset();
}

void TaskNoviceLayer::collect(int id) {
    const TaskRewardTaken taken = ConfigManage::getInstance()->getTaskNovice().takeReward(id);
    if (!taken.taken) return;
    // A negative type skips the popup, but the rows are still rebuilt to show the task's new
    // stage.
    if (taken.type >= 0) {
        engine::Node* parent = getParent() != nullptr ? getParent() : this;
        if (engine::Node* old = parent->getChildByTag(kRewardTag)) old->removeFromParent();
        auto* popup = RotaryResultLayer::createGranted(taken.grant, false);
        popup->setAutoClose(5.0f);
        openOver(popup, kRewardTag);  // above the list, not hidden under its veil
    }
    reloadData();
}

void TaskNoviceLayer::go(int) {
    // Copied first, because closing may destroy this list and onGo_ with it. The id is not used:
    // every row's "go" does the same.
    std::function<void()> onGo = onGo_;
    closePopup();
    if (onGo) onGo();
}
