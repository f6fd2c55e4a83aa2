// LineBreak: where the words of a text picture break into lines: at its bars only, when it has
// any (a text broken by hand keeps its lines, so that a gap left in one for a number stays where
// it was put), else where a line would grow wider than the picture, between words, or between
// any two characters of Chinese text except before a closing mark and after an opening one.
//
//   std::vector<std::string> lines;
//   breakLines("Swap two|candies", false, 300, measure, lines);   // {"Swap two", "candies"}
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace content {

// ---- Operations -----------------------------------------------------------------------------

// The UTF-8 characters of `s`, each as its own string.
std::vector<std::string> utf8Characters(const std::string& s);

// Breaks `text` into `lines` at most `width` wide as `widthOf` measures them: at each '|' when
// it has one, else Chinese (`cjk`) between characters and other text at spaces. Spaces that open
// a line are kept, so a line can leave room for a number. False when a piece that may not be
// split (or a line broken by hand) is wider than `width`.
bool breakLines(const std::string& text, bool cjk, int width, const std::function<int(const std::string&)>& widthOf,
                std::vector<std::string>& lines);

}  // namespace content
