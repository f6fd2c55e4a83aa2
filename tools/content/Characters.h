// Characters: the painters of the boss, the cat child and the lesson panel's pictures.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "tools/content/Canvas.h"

namespace content {

// ---- Operations -----------------------------------------------------------------------------

// Adds a painter for every character picture ("armature/redpig/...", "armature/cat/...", the
// lesson panel, the cat's face and the pointing hand) to `table`, keyed by picture name.
void addCharacterPainters(std::map<std::string, std::function<void(Canvas&)>>& table);

}  // namespace content
