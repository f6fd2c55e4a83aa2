// LevelBuilder: turns one level of the plan into the level file the game reads. It lays out the
// board from a shape (or a grid written cell by cell), puts the obstacle layers on it, fills
// every other cell with candies of the level's colours so that no run stands at the start and
// at least one swap makes one (checked with the board's own rules), and sets goals, spawn
// seeds, the move limit and the boss. A level's seed makes the same board every time.
//
// Keys of a level (values have no spaces):
//   shape=NAME          a shape of the plan (full: every cell)
//   colours=N | LIST    the candy colours: N of them (the goal colours first), or a list such
//                       as red,blue,green,yellow
//   goals=LIST          red:20,blue:15 (candies of a colour), stones:10 (stones to break),
//                       stones:all (every stone of the board)
//   moves=N target=P    the move limit, and the share of the bot's plays it aims at (percent)
//   seed=N              the layout's seed (the level number)
//   boss=K              the level fights the K-th boss file (1 is Boss_0)
//   bonus=0|1 effect=0|1  bonus time after a win; matches of four or more leave effects (1)
//   falls=LIST          more spawn seeds beside the candies (weight 10 each): ghost:red:2,
//                       gem:3, paper:blue:2, candy:red:20 (a colour's own weight)
//   ice|stones|ghosts|cannons|gems|paper|ropes|empty=PATTERN[@ARG]
//                       an obstacle layer on the cells of PATTERN: stones@2 (hits, 3 by
//                       default), ghosts@red (the colour they eat), cannons@up|left|down|right,
//                       paper@blue (else a random colour), ropes@h|v|hv (bottom edge, left
//                       edge, both; h by default); ice freezes the candies there. Layers
//                       go on in the order written, and a layer key may come more than once
//
// Patterns, joined with + (either) and & (both): rowA or rowsA-B, colA or colsA-B (rows count
// from the bottom), ring (cells at the shape's edge), inner, centre (the 3 by 3 middle),
// corners, diag, cross, checker, odd (the other cells), sides (the outer columns), random:N (N
// candy cells, mirrored left to right), at:X,Y/X,Y. Horizontal ropes side by side over three
// or more cells wall the middle ones off from falling pieces; checker spreads them safely.
//
// Grid words: # hole, . a candy, e an empty cell, c2 a red candy, C2 or C. frozen, p2 or p.
// paper, P2 or P. frozen paper, s1 s2 s3 a stone with hits, g2 a ghost eating red, n^ n< nv n>
// a cannon, m a gem; a leading | puts a rope on the cell's left edge, a trailing _ on its bottom.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "tools/levelgen/LevelPlan.h"

namespace levelgen {

// ---- Types ----------------------------------------------------------------------------------

struct GenCell {
    int fill = 0;        // the level file's fill_type: 0 hole, 1 candy, 2 stone, 3 empty, 4 paper, 5 ghost, 6 cannon, 7 gem
    int color = 0;
    int shape = 0;       // shape_type
    bool ropeLeft = false;
    bool ropeBottom = false;
    bool randomColor = false;  // a candy or paper candy whose colour the filling picks
};

using GenGrid = std::array<std::array<GenCell, 9>, 9>;  // [iy][ix], row 0 at the bottom

struct GenSeed {
    int color = 0, kind = 1, weight = 0;
};

// A level as its file holds it.
struct BuiltLevel {
    int number = 0;
    GenGrid cells{};
    int moves = 0;
    int boss = 0;
    int bonus = 1;
    int effect = 1;
    std::vector<std::pair<int, int>> goals;  // colour, count
    int stoneGoal = 0;
    std::vector<GenSeed> falls;
    int destScore = 0;

    // The file's text: {"_DataRoot": {...}} with one line per cell.
    std::string toJson() const;
};

// ---- Building -------------------------------------------------------------------------------

// Colour numbers by name (green 1 .. orange 6), 0 for an unknown name.
int colourByName(const std::string& name);

// Builds one level; false with `error` when the plan's entry cannot make a sound level.
bool buildLevel(const PlanLevel& entry, const LevelPlan& plan, BuiltLevel& out, std::string& error);

// A spawn sheet that leaves every piece to the seeds.
std::string emptySheet();
// A boss file from the plan's entry.
std::string bossJson(const PlanBoss& boss);

}  // namespace levelgen
