// ListView: a scroll view whose items are laid out one after another, top to bottom
// (vertical, the default) or left to right, with a margin between them and a gravity across.
// A click on an item (a touch that ends on it without becoming a drag) selects it; items
// (or widgets inside them) must be touch enabled for that.
//
//   auto* list = ui::ListView::create();
//   list->setContentSize({490, 600});
//   list->setItemsMargin(8);
//   list->pushBackCustomItem(row);
#pragma once

#include <vector>

#include "engine/UIScrollView.h"

namespace engine::ui {

enum class ListViewGravity { LEFT, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };
enum class ListViewEventType { ON_SELECTED_ITEM_START, ON_SELECTED_ITEM_END };

class ListView : public ScrollView {
public:
    using ItemCallback = std::function<void(Ref* sender, ListViewEventType type)>;

    static ListView* create();
    bool init() override;

    // ---- Items ------------------------------------------------------------------------------

    void pushBackCustomItem(Widget* item);
    void insertCustomItem(Widget* item, size_t index);
    void removeItem(size_t index);
    void removeLastItem();
    void removeAllItems();
    // Null past the end.
    Widget* getItem(size_t index) const { return index < items_.size() ? items_[index] : nullptr; }
    const std::vector<Widget*>& getItems() const { return items_; }
    // -1 when `item` is not in the list.
    long getIndex(const Widget* item) const;

    // ---- Layout -----------------------------------------------------------------------------

    void setItemsMargin(float margin);
    float getItemsMargin() const { return margin_; }
    void setGravity(ListViewGravity gravity);
    ListViewGravity getGravity() const { return gravity_; }
    // Lays the items out again (done after every change above; call it after resizing items).
    void refreshView();

    // ---- Selection --------------------------------------------------------------------------

    // The item last clicked, or -1.
    long getCurSelectedIndex() const { return selected_; }
    void addEventListener(ItemCallback callback) { itemCallback_ = std::move(callback); }
    using ScrollView::addEventListener;

    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

protected:
    void onSizeChanged() override;

private:
    std::vector<Widget*> items_;  // children of the inner container
    float margin_ = 0;
    ListViewGravity gravity_ = ListViewGravity::CENTER_HORIZONTAL;
    long selected_ = -1;
    long touchedItem_ = -1;
    ItemCallback itemCallback_;
};

}  // namespace engine::ui
