// LevelPlan: the designer's plan of the game's levels, one text file (assets/levels/plan.txt)
// from which tivra-levelgen writes the level files, the spawn sheets and the boss files.
//
// A plan is lines of words; `#` starts a comment. Its entries:
//
//   count 150                        the number of levels (the package header's checksum)
//   shape NAME                       a board shape: the 9 lines that follow, top row first,
//     ..xxxxx..                      'x' a cell, '.' a hole
//   boss N key=value ...             configBoss/Boss_N.json: name skills blood rating strength
//   level N key=value ...            configMaps/Map_N.json and config/config_SheetN.json
//   challenge N key=value ...        configMapsCopy/Map_N.json
//   keep N key=value ...             a level made by hand: only its move limit is managed
//   grid                             after a level: 9 lines of 9 cell words, top row first,
//                                    laying the board out cell by cell (see LevelBuilder.h)
//
// Level keys: shape, colours, goals, moves, target, seed, boss, bonus, effect, falls, and the
// obstacle layers ice, stones, ghosts, cannons, gems, paper, ropes, empty (see LevelBuilder.h
// for what each takes). Unknown keys are errors, so a typing slip does not pass unseen.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace levelgen {

// ---- Types ----------------------------------------------------------------------------------

// One level (or challenge level) of the plan.
struct PlanLevel {
    enum class Kind { Level, Challenge, Keep };
    Kind kind = Kind::Level;
    int number = 0;
    int line = 0;                                // where it stands in the plan
    std::vector<std::pair<std::string, std::string>> keys;  // in order of writing
    std::vector<std::string> grid;               // 9 lines of cell words, or none

    // The value of a key, or `fallback`.
    std::string get(const std::string& key, const std::string& fallback = "") const;
    int getInt(const std::string& key, int fallback) const;
    bool has(const std::string& key) const;
};

struct PlanBoss {
    int number = 0;
    int line = 0;
    std::map<std::string, std::string> keys;
};

struct LevelPlan {
    int count = 0;
    std::map<std::string, std::array<std::string, 9>> shapes;
    std::map<int, PlanBoss> bosses;
    std::vector<PlanLevel> levels;

    // Reads a plan; false with `error` ("plan.txt:12: ...") when it does not read.
    static bool parse(const std::string& text, const std::string& name, LevelPlan& out, std::string& error);
    // The level entry of number n (challenge levels apart), or null.
    const PlanLevel* level(int n) const;
};

// A whole number written in `text` and nothing else (a sign allowed); false when there is none
// or it does not fit an int.
bool readWholeNumber(const std::string& text, int& out);

// Rewrites `moves=` of the level entries in `text` (adds it when missing), keeping everything
// else of the file as it was.
std::string withMoves(const std::string& text, const std::map<int, int>& movesByLevel);

}  // namespace levelgen
