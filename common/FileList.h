// FileList: the preload lists, plain text files that name one file a line.
//
// Example: getFileListFrom("sounds/SFX/list.txt") gives {"tile_tap.mp3", "move_unused.mp3", ...}.
#pragma once

#include <string>
#include <vector>

// The lines of `path` (read through the services layer's files, archives first): cut at every CR
// or LF, empty lines left out, only the first 32 characters of a longer line kept, and a last
// line that no CR or LF ends dropped. Empty when the file is missing.
std::vector<std::string> getFileListFrom(const std::string& path);

// The same cut of a text already read.
std::vector<std::string> splitFileList(const std::string& text);

// Longest line a list keeps.
constexpr size_t kFileListMaxLine = 32;
