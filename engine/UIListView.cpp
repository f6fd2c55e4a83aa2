/*
 * Keeps an ordered vector of items beside the scroll view's child tree and works out their places
 * from it. Changes to the items, margin, gravity or size end in refreshView, which resizes the
 * inner container to fit and positions the items anew. Touches pass through interceptTouchEvent,
 * which remembers the item where a touch began and selects it if the touch ends there as a click.
 */
#include "engine/UIListView.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

ListView* ListView::create() { return createAutoreleased<ListView>(); }

bool ListView::init() {
    ScrollView::init();
    setDirection(ScrollDirection::VERTICAL);
    return true;
}

void ListView::pushBackCustomItem(Widget* item) { insertCustomItem(item, items_.size()); }

void ListView::insertCustomItem(Widget* item, size_t index) {
    if (!item) return;
    // An index past the end appends: 99 in a list of 3 becomes 3.
    index = std::min(index, items_.size());
    addChild(item);
    items_.insert(items_.begin() + static_cast<long>(index), item);
    refreshView();
}

void ListView::removeItem(size_t index) {
    if (index >= items_.size()) return;
    Widget* item = items_[index];
    // The entry goes before the child is removed, since removeChild may release the last reference
    // to the item.
    items_.erase(items_.begin() + static_cast<long>(index));
    removeChild(item);
    // With 3 items and index 2 selected, a removal leaves 2 items; 2 is now past the end, so
    // nothing is selected.
    if (selected_ >= static_cast<long>(items_.size())) selected_ = -1;
    refreshView();
}

void ListView::removeLastItem() {
    if (!items_.empty()) removeItem(items_.size() - 1);
}

void ListView::removeAllItems() {
    for (Widget* item : items_) removeChild(item);
    items_.clear();
    selected_ = -1;
    refreshView();
}

// Null gives -1 as well, because insertCustomItem refuses null items.
long ListView::getIndex(const Widget* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<long>(it - items_.begin());
}

void ListView::setItemsMargin(float margin) {
    margin_ = margin;
    refreshView();
}

void ListView::setGravity(ListViewGravity gravity) {
    gravity_ = gravity;
    refreshView();
}

void ListView::onSizeChanged() {
    // The base class goes first, as the layout below works on its inner container.
    ScrollView::onSizeChanged();
    refreshView();
}

void ListView::refreshView() {
    // A size change can arrive before the inner container exists; there is nothing to lay out
    // then.
    if (!getInnerContainer()) return;
    // BOTH and NONE are laid out as vertical.
    bool vertical = getDirection() != ScrollDirection::HORIZONTAL;
    const Size& view = getContentSize();
    float total = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        const Size& s = items_[i]->getContentSize();
        total += vertical ? s.height * std::fabs(items_[i]->getScaleY()) : s.width * std::fabs(items_[i]->getScaleX());
        // Margins go between items only: heights 100 and 50 with margin 8 make 158.
        if (i + 1 < items_.size()) total += margin_;
    }
    setInnerContainerSize(vertical ? Size(view.width, total) : Size(total, view.height));
    // Read back rather than assumed to equal total, so placement follows the size the scroll view
    // holds.
    const Size& inner = getInnerContainerSize();
    // y grows upwards, so a vertical list starts at the top and counts down. From 158, an item 100
    // high with anchor 0.5 sits at 108, and the next one starts at 158 - 100 - 8 = 50.
    float cursor = vertical ? inner.height : 0;
    for (Widget* item : items_) {
        float w = item->getContentSize().width * std::fabs(item->getScaleX());
        float h = item->getContentSize().height * std::fabs(item->getScaleY());
        Vec2 a = item->getAnchorPoint();
        if (vertical) {
            float x = a.x * w;  // LEFT
            if (gravity_ == ListViewGravity::RIGHT) x = inner.width - (1 - a.x) * w;
            if (gravity_ == ListViewGravity::CENTER_HORIZONTAL || gravity_ == ListViewGravity::CENTER_VERTICAL ||
                gravity_ == ListViewGravity::TOP || gravity_ == ListViewGravity::BOTTOM)
                x = inner.width / 2 + (a.x - 0.5f) * w;
            item->setPosition(x, cursor - (1 - a.y) * h);
            cursor -= h + margin_;
        } else {
            // LEFT and RIGHT have no meaning across a horizontal list and stay centred.
            float y = inner.height / 2 + (a.y - 0.5f) * h;  // CENTER_VERTICAL
            if (gravity_ == ListViewGravity::TOP) y = inner.height - (1 - a.y) * h;
            if (gravity_ == ListViewGravity::BOTTOM) y = a.y * h;
            item->setPosition(cursor + a.x * w, y);
            cursor += w + margin_;
        }
    }
}

void ListView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    // A callback may drop the last outside reference to the list, and members are still used after
    // the base call.
    RefPtr<ListView> keep(this);
    ScrollView::interceptTouchEvent(type, sender, touch);
    // The item the touched widget belongs to.
    long index = -1;
    // Climbs from the touched widget, perhaps a button deep in a row, to the direct child of the
    // inner container.
    for (Node* n = sender; n && n != this; n = n->getParent()) {
        if (n->getParent() == getInnerContainer()) {
            index = getIndex(dynamic_cast<Widget*>(n));
            break;
        }
    }
    if (type == TouchEventType::BEGAN) {
        touchedItem_ = index;
        if (index >= 0 && itemCallback_) {
            // Called through a copy, so the callback may replace itself with addEventListener
            // while it runs.
            auto cb = itemCallback_;
            cb(this, ListViewEventType::ON_SELECTED_ITEM_START);
        }
    } else if (type == TouchEventType::ENDED && index >= 0 && index == touchedItem_ && !isChildTouchTakenOver() &&
               sender->isHighlighted()) {
        // Stored before the callback runs, so getCurSelectedIndex already gives the new item
        // there.
        selected_ = index;
        if (itemCallback_) {
            auto cb = itemCallback_;
            cb(this, ListViewEventType::ON_SELECTED_ITEM_END);
        }
    }
}

}  // namespace engine::ui
