// FunnelReport: what players did on each level, from the analytics events the desktop writes
// (analytics.jsonl in the player's folder, one JSON line per call on the analytics back-end:
// {"t":..,"call":"startLevel","args":["12"]}). A play of level N starts with startLevel("N")
// and runs to the next start: won when finishLevel("N") follows, failed when failLevel("N")
// follows together with the failure's own figures (prop_used_failed or target_left_failed),
// quit otherwise (left, restarted, or the game closed). Boosters are the use_tool events of
// the level; moves left come with bonus time (level_left_step) on wins.
//
//   FunnelReport f;
//   f.addLine(line);            // for every line of the file
//   std::cout << f.table();
#pragma once

#include <map>
#include <string>

namespace funnel {

// ---- Types ----------------------------------------------------------------------------------

struct LevelFunnel {
    int starts = 0;
    int wins = 0;
    int fails = 0;
    int quits = 0;           // starts that were neither won nor failed
    int boosters = 0;        // boosters used in all plays
    int movesLeftSum = 0;    // over the wins that reported their moves left
    int movesLeftWins = 0;
};

// ---- The report -----------------------------------------------------------------------------

class FunnelReport {
public:
    // Reads one line of the events file; false when it is not an event (the line is skipped).
    bool addLine(const std::string& line);
    // Ends the play under way (at the end of the file).
    void finish();

    const std::map<int, LevelFunnel>& levels() const { return levels_; }
    // One line per level: starts, wins, fails, quits, the share won, boosters, moves left.
    std::string table() const;

private:
    void endPlay();
    std::map<int, LevelFunnel> levels_;
    int level_ = 0;        // the level of the play under way, 0 for none
    bool won_ = false, failed_ = false, failFigures_ = false;
};

}  // namespace funnel
