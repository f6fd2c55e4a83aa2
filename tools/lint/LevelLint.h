// LevelLint: the checks a level file must pass as a designer saves it, each finding one line
// with the file and, where there is one, the cell:
//
//   - goals that nothing can fill: a goal colour that no spawn seed brings (nor, without
//     seeds, the starting board), a stone goal above the stones on the board;
//   - goal counts beyond what the move limit allows: more than 20 goal units, 20 blood or 3
//     stone hits a move on average, about twice what the most demanding shipped level asks;
//   - cells no piece can reach: an empty board refilled by the board's own fall rules leaves
//     them empty (holes above and beside them);
//   - ropes that wall off the board: cells that the same refill reaches only without the
//     level's ropes;
//   - a boss that has no file: the level fights the k-th boss file and there are fewer;
//   - lessons whose selectors or holes point at a hole or off the board;
//   - unknown spawn words in the level's spawn sheet, and seeds of unknown kinds or colours;
//   - a board that starts with a run standing, or without a swap that makes one.
//
//   LevelLint lint("assets");
//   std::vector<LintFinding> f = lint.lintLevel(12);
#pragma once

#include <string>
#include <vector>

namespace lint {

// ---- Types ----------------------------------------------------------------------------------

struct LintFinding {
    std::string file;   // as the lint was given it or found it
    int ix = -1, iy = -1;  // the cell, -1 when the finding has none
    std::string text;

    // "assets/configMaps/Map_12.json: cell 3,4: text" (without the cell part when there is none).
    std::string line() const;
};

// ---- The lint -------------------------------------------------------------------------------

class LevelLint {
public:
    // `root` is the content folder holding configMaps/, configBoss/ and config/.
    explicit LevelLint(std::string root) : root_(std::move(root)) {}

    // Level n of configMaps/ (challenge levels of configMapsCopy/ with `challenge`).
    std::vector<LintFinding> lintLevel(int n, bool challenge = false) const;
    // A level file anywhere; its number (the file's "level") names its sheet, lesson and boss.
    std::vector<LintFinding> lintFile(const std::string& path, bool challenge = false) const;
    // Every level the package header counts and every challenge level.
    std::vector<LintFinding> lintAll() const;

    // The level count of the package header (0 when it does not read).
    int levelCount() const;

private:
    std::string root_;
};

}  // namespace lint
