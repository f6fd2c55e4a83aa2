/*
 * Offers the novice tasks in a small popup whose go button puts the task list in its place, on the
 * same parent and z order.
 */
#include "meta/TaskNoviceGift.h"

#include "meta/TaskNoviceLayer.h"

TaskNoviceGift* TaskNoviceGift::create() {
    auto* gift = new TaskNoviceGift();
    if (!gift->init()) {
        delete gift;
        return nullptr;
    }
    gift->autorelease();
    return gift;
}

bool TaskNoviceGift::init() {
    if (!engine::Layer::init()) return false;
    if (!initPopup("task_novice_gift", layoutName(kLayout), kVeilAlpha)) return false;
    onButton("Button_close", [this] { closePopup(); });
    onButton("Button_go", [this] { openTasks(); });
    return true;
}

void TaskNoviceGift::openTasks() {
    if (isClosing()) return;
    engine::Node* parent = getParent();
    // The tag check keeps a second list off the parent; the gift closes either way.
    if (parent != nullptr && parent->getChildByTag(TaskNoviceLayer::kTag) == nullptr) {
        TaskNoviceLayer* list = TaskNoviceLayer::create();
        // The list inherits the gift's callback.
        list->setOnGo(onGo_);
        parent->addChild(list, getLocalZOrder(), TaskNoviceLayer::kTag);
    }
    closePopup();
}
