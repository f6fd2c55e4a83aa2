// SessionRules: the game screen's arithmetic as plain functions: points for broken and
// collected pieces, and the stars a score earns.
//
// Stars come from the level's row of "config/LevelScore.csv" (three thresholds written
// "{1000,2000,3000}") for levels 1 to 133; other levels, or a level without a readable row, use
// the goal total T (100 per goal unit, boss blood included): 1 star from T, 2 from 1.2 T, 3 from
// 1.3 T.
//
// Example: int stars = starsFor(score, LevelScoreTable::shared().thresholdsOf(level), goalTotal);
#pragma once

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>

// ---- Points ---------------------------------------------------------------------------------

// Points for a piece of `kind` that the board reports broken: 100 candy, paper candy and stone,
// 150 ghost, 0 for the rest.
int breakPoints(int kind);
// Points for a cleared or blasted piece: a goal candy 100 per unit of its number, a goal stone
// 300; otherwise 50 for a candy and 100 for anything else.
int collectedValue(int kind, int increasement, bool countsForGoal);

// ---- Stars ----------------------------------------------------------------------------------

using StarThresholds = std::array<int, 3>;

// The three numbers of a cell written "{s1,s2,s3}"; none when it is not of that form.
std::optional<StarThresholds> parseStarThresholds(const std::string& cell);
// Stars (0 to 3) for `score`: by the thresholds when there are some, else by the goal total.
int starsFor(unsigned score, const std::optional<StarThresholds>& thresholds, int goalTotal);

// The thresholds of "config/LevelScore.csv", read once.
class LevelScoreTable {
public:
    static constexpr int kLastLevel = 133;
    static constexpr const char* kFile = "config/LevelScore.csv";

    static LevelScoreTable& shared();
    // Forgets what was read (tests, content changes).
    static void resetForTests();

    // The thresholds of `level`; none above level 133 or when its row is missing or broken
    // (logged once per level).
    std::optional<StarThresholds> thresholdsOf(int level);

private:
    void load();

    bool loaded_ = false;
    std::map<int, std::string> cells_;  // level -> its threshold cell
    std::set<int> reported_;
};
