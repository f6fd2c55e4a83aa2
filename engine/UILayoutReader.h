// UILayoutReader: builds a widget tree from one of our layout files (JSON; the format is
// described in docs/layout-format.md): a root panel with named widgets inside, each with its
// kind, place, look, flags, pictures and text.
//
// A file that is missing, is not JSON, or whose root is not a panel gives null and one log
// line naming the file. Inside a good file, an unknown widget kind becomes a plain widget (its
// children are kept) and a bad value falls back to its default, each with a log line.
//
//   char name[64];
//   std::snprintf(name, sizeof name, "GUI/SugarBee_End_%d.json", language);
//   if (auto* root = ui::UILayoutReader::widgetFromJsonFile(name)) addChild(root);
#pragma once

#include <string>

#include "engine/UILayout.h"

namespace engine::ui {

class UILayoutReader {
public:
    // The root panel of the layout in `file` (autoreleased), or null.
    static Layout* widgetFromJsonFile(const std::string& file);
    // The same from JSON text; `name` is used in log lines.
    static Layout* widgetFromJsonString(const std::string& json, const std::string& name);
};

}  // namespace engine::ui
