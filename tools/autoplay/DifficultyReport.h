// DifficultyReport: the plays of the difficulty bot summed up per level, the rules the curve
// must keep, and the report in its three forms: JSON (every figure, for tools), Markdown (for
// people, docs/difficulty.md) and an SVG chart of the win rate along the run
// (docs/difficulty.svg). It also proposes each level's star thresholds from the scores of the
// bot's wins.
//
//   DifficultyReport report(catalog);
//   report.add(result);                   // for every play
//   std::vector<CurveFinding> f = report.check();
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "tools/autoplay/LevelCatalog.h"
#include "tools/autoplay/LevelPlayer.h"

namespace autoplay {

// ---- Types ----------------------------------------------------------------------------------

// The plays of one level.
struct LevelStats {
    LevelInfo info;
    int plays = 0;
    int wins = 0;
    int stalled = 0;            // plays the game screen never decided
    int deadBoards = 0;         // plays with a board that no shuffle could mend
    int shuffles = 0;           // over all plays
    int errors = 0;
    int lessonsStuck = 0;       // plays whose lesson never came to its end
    std::array<int, 4> stars{};           // wins by stars earned
    std::vector<int> usedOnWins;          // moves used by each win, sorted
    std::vector<int> leftOnWins;          // moves left by each win, sorted
    std::vector<unsigned> winScores;      // final scores of the wins, sorted

    double winRate() const { return plays ? static_cast<double>(wins) / plays : 0; }
    // The median of moves left on wins (0 without a win).
    double medianLeft() const;
    // The smallest move limit at which the bot would have won `share` of these plays, from the
    // moves its wins used; -1 when no limit reaches it.
    int limitFor(double share) const;
};

// One rule of the curve that a level breaks.
struct CurveFinding {
    int level = 0;
    std::string rule;   // short name: "first ten", "range", "new mechanic", "step", "dead board", "stalled"
    std::string text;   // the sentence for the report
};

// Star thresholds of one level.
struct StarThresholds3 {
    int s1 = 0, s2 = 0, s3 = 0;
};

// ---- The report -----------------------------------------------------------------------------

class DifficultyReport {
public:
    explicit DifficultyReport(const LevelCatalog& catalog);

    void add(const PlayResult& r);
    const std::map<int, LevelStats>& levels() const { return levels_; }

    // Every level that breaks a rule of the curve:
    //  - levels 1 to 10 are won at least 90 % of the time;
    //  - after level 10 no level below 10 % or above 99 %, except a level with a lesson (the
    //    first of a new mechanic), which needs at least 60 %;
    //  - neighbours differ by at most 25 points unless one of them is a boss or lesson level;
    //  - no play meets a board that no shuffle can mend, none stalls, every lesson comes to
    //    its end.
    std::vector<CurveFinding> check() const;

    // Thresholds that the bot's wins justify: the first star at the least score a win must
    // reach (never above the lowest winning score seen), the second at the median winning
    // score, the third at the 80th percentile, in steps of 50.
    StarThresholds3 thresholdsFor(const LevelStats& s) const;
    // "config/LevelScore.csv" for levels 1 to `upTo`.
    std::string levelScoreCsv(int upTo) const;

    std::string json(int playsPerLevel, double seconds) const;
    std::string markdown(int playsPerLevel, double seconds, int workers) const;
    std::string svg() const;

private:
    const LevelCatalog& catalog_;
    std::map<int, LevelStats> levels_;
};

}  // namespace autoplay
