// ContentPaths: where a program run from the build tree finds the game's files.
//
// The generated content of the build (pictures, fonts) comes first, then the hand-written
// sources in assets/. Tools that take file names from the command line put the current folder
// in front so that relative names work as a shell user expects.
#pragma once

#include <string>
#include <vector>

namespace common {

// The build's content folders, generated first, in lookup order.
std::vector<std::string> builtContentPaths();

// Sets the engine's search paths: `extra` (e.g. an --assets folder) first, then the current
// folder when `withCurrentFolder`, then the built content.
void useBuiltContent(const std::vector<std::string>& extra = {}, bool withCurrentFolder = false);

}  // namespace common
