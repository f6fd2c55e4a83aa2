/*
 * Builds one task row from a JSON layout by finding widgets by name, filling in their texts and
 * showing or hiding them to match the task's stage. The stage is read once, while the row is being
 * built, so the row does not follow later changes of the task. Button presses go out through two
 * callbacks with the stored task id; the row itself neither collects nor opens anything.
 */
#include "meta/TaskNoviceItemLayer.h"

#include <cstdio>

#include "common/SoundPlayer.h"
#include "engine/Log.h"
#include "engine/UIHelper.h"
#include "engine/UIImageView.h"
#include "engine/UILayout.h"
#include "engine/UILayoutReader.h"
#include "engine/UITextBMFont.h"
#include "meta/MetaPopup.h"
#include "player/RewardGrant.h"

namespace {

void setText(engine::Node* root, const std::string& name, const std::string& text) {
    if (auto* label = engine::ui::Helper::seekWidgetByName<engine::ui::TextBMFont>(root, name)) label->setString(text);
}

void show(engine::Node* root, const std::string& name, bool visible) {
    if (engine::ui::Widget* w = engine::ui::Helper::seekWidgetByName(root, name)) w->setVisible(visible);
}

}  // namespace

TaskNoviceItemLayer* TaskNoviceItemLayer::create(const TaskNoviceInfo& task, int number) {
    auto* row = new TaskNoviceItemLayer();
    if (!row->initWith(task, number)) {
        delete row;
        return nullptr;
    }
    row->autorelease();
    return row;
}

bool TaskNoviceItemLayer::initWith(const TaskNoviceInfo& task, int number) {
    id_ = task.getId();
    setContentSize({kWidth, kHeight});
    setName("task_" + std::to_string(task.getId()));
    layout_ = engine::ui::UILayoutReader::widgetFromJsonFile(MetaPopup::layoutName(kLayout));
    if (layout_ == nullptr) {
        // The row keeps its full size even without its layout, so it still fills its place in the
        // list.
        engine::logError("meta", "the task row's layout cannot be read; task %d shows an empty row", id_);
        layout_ = engine::ui::Layout::create();
        layout_->setContentSize({kWidth, kHeight});
    }
    addChild(layout_);
    setText(layout_, "LabelFontTaskId", std::to_string(number));
    const E_TASK_STAGE stage = task.getTaskStage();
    const bool locked = stage == TASK_STAGE_LOCKED;
    show(layout_, "Panel_Task", !locked);
    show(layout_, "Img_lock", locked);
    // A locked task leaves the target, reward and button widgets as the layout has them, since
    // Panel_Task is hidden.
    if (!locked) {
        setText(layout_, "LabelFontTarget", std::to_string(task.getTargetLevel()));
        const auto& rewards = task.getRewards();
        const bool hasReward = !rewards.empty();
        show(layout_, "Img_rew", hasReward);
        show(layout_, "LabelFontRewCount", hasReward);
        if (hasReward) {
            // Just the first reward entry is shown. A negative amount means the default for that
            // type, so -1 prints rewardDefaultAmount(type), while 0 prints "x0".
            const auto& [type, amount] = *rewards.begin();
            char text[64];
            std::snprintf(text, sizeof text, "x%d", amount < 0 ? rewardDefaultAmount(type) : amount);
            setText(layout_, "LabelFontRewCount", text);
            std::snprintf(text, sizeof text, "GUI/rotary/rotary_reward_%d.png", rewardPictureIndex(type));
            if (auto* icon = engine::ui::Helper::seekWidgetByName<engine::ui::ImageView>(layout_, "Img_rew")) {
                icon->loadTexture(text);
            }
        }
        // The stage equals at most one of these three values, so no two of the widgets are
        // switched on together.
        show(layout_, "btn_go", stage == TASK_STAGE_OPEN);
        show(layout_, "btn_recv", stage == TASK_STAGE_FINISHED);
        show(layout_, "Img_comp", stage == TASK_STAGE_REWARDED);
    }
    auto bind = [this](const char* name, bool go) {
        engine::ui::Widget* button = engine::ui::Helper::seekWidgetByName(layout_, name);
        if (button == nullptr) return;
        button->setTouchEnabled(true);
        button->addClickEventListener([this, go](engine::Ref*) {
            GC_PLAY_EFFECT("sounds/tap.mp3", false);
            // The callback is looked up at the press, not at binding, because the list sets it
            // after create() has already run this code.
            const std::function<void(int)>& call = go ? onGo_ : onCollect_;
            if (call) call(id_);
        });
    };
    bind("btn_go", true);
    bind("btn_recv", false);
    return true;
}
