// Helper: finding widgets in a loaded layout by name or tag, at any depth.
//
//   auto* close = ui::Helper::seekWidgetByName(root, "Button_close");
//   auto* score = ui::Helper::seekWidgetByName<ui::TextBMFont>(root, "BitmapLabel_score");
#pragma once

#include <string>

#include "engine/UIWidget.h"

namespace engine::ui {

class Helper {
public:
    // The first widget named `name` in `root`'s subtree, `root` included, depth first in draw
    // order; null when none (or `root` is null).
    static Widget* seekWidgetByName(Node* root, const std::string& name);
    static Widget* seekWidgetByTag(Node* root, int tag);
    // The same for any node.
    static Node* seekNodeByName(Node* root, const std::string& name);
    // The widget of that name as a T, or null when it is missing or of another kind.
    template <typename T>
    static T* seekWidgetByName(Node* root, const std::string& name) {
        return dynamic_cast<T*>(seekWidgetByName(root, name));
    }
};

}  // namespace engine::ui
