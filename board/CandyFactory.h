// CandyFactory: decides which piece drops into a column next, and has the board build it.
//
// A level may script the pieces that drop into each column with a spawn sheet
// ("config/config_Sheet%d.json": an array of rows, row k holding the spec string of the k-th
// piece made for each column, such as "candy_red", "ghost_purple", "gem" or "null"); where the
// sheet says nothing the factory draws one of the level's spawn seeds, weighted.
//
// How the work is split with the board:
// - Everything that decides *what* comes next is plain data here, without nodes: the sheet, the
//   seeds, the column counters, spec parsing (`parseFallSpec`) and the weighted draw
//   (`drawRandomAttr`). `nextAttrForColumn` gives the description (`CandyAttr`: colour, kind,
//   weight) of the next piece of a column and moves the column on; tests, the simulator and
//   autoplay can use it directly.
// - *Building* a piece node from a description belongs to the board: `ChessLayer` sets a
//   `PieceBuilder` that makes a `Candy`, `PaperCandy`, `CGhost` or `CGem` (with its z-order).
//   `createObject(column)` = `nextAttrForColumn` + the builder; the piece comes back without a
//   board position, the caller places it.
// - `fillSeedsFromLevel` fills the seeds for a level as the board's layout does: the level's
//   spawn seeds, or, when it has none, one seed of weight 1 per (colour, kind) of its starting
//   candies.
//
// Pieces the factory will not make (a broken sheet or seed list) are replaced by something safe
// and logged under "board": a ghost spec without a real colour draws at random instead, a seed of
// a kind that never drops or with a weight below 1 is not added, and a draw with no seed at all
// makes a plain candy of a random colour.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <json/value.h>

#include "board/BoardTypes.h"

class CObject;
struct _T_CANDY_MAPS;
namespace engine {
class Rand48;
}

// ---- Types ----------------------------------------------------------------------------------

// One spawn seed, or the description of one piece to make.
struct CandyAttr {
    int32_t color = COLOR_NONE;  // E_CANDY_COLOR; for a ghost the colour it eats
    int32_t kind = KIND_CANDY;   // kind code: 1 candy, 2 paper candy, 5 ghost, 7 gem
    int32_t weight = 0;          // seeds: chance relative to the total; ignored when building

    constexpr bool operator==(const CandyAttr&) const = default;
};

// ---- The factory ----------------------------------------------------------------------------

class CandyFactory {
public:
    // Builds the piece node for a description; the returned node is autoreleased (as `create()`
    // returns it); null when it cannot be built.
    using PieceBuilder = std::function<CObject*(const CandyAttr&)>;

    CandyFactory() = default;
    CandyFactory(const CandyFactory&) = delete;
    CandyFactory& operator=(const CandyFactory&) = delete;

    // Spawn sheet.
    // Reads and parses the sheet at `path`: 0 on success; -1 when the file is missing, empty or
    // does not parse, and then the previous sheet stays. A sheet of the wrong shape loads but is
    // never consulted where its shape is wrong (logged once).
    int loadFile(const std::string& path);
    // Forgets the sheet: every column draws at random.
    void clearSheet() { sheet_ = Json::Value(); }
    // The sheet's spec for the k-th piece of a column, or "null" when the sheet says nothing
    // there (no sheet, fewer than two rows, column beyond row 1, k beyond the rows, not text).
    std::string getFallValue(int column, int counter) const;

    // Seeds.
    // Removes every seed; the total weight becomes 0.
    void clear();
    // Appends a seed unless one of the same colour and kind exists (then nothing changes, the
    // weight is not added). Seeds that could never be made are refused with a log line.
    void addCandySeeds(const CandyAttr& attr);
    // clear(), then the level's spawn seeds; with none, weight-1 seeds of its starting candies
    // and paper candies (lines 0 to 8, columns 0 to 8).
    void fillSeedsFromLevel(const _T_CANDY_MAPS& level);
    const std::vector<CandyAttr>& getSeeds() const { return seeds_; }
    int64_t getTotalWeight() const { return totalWeight_; }

    // Column counters: pieces made for each column so far. Never reset (not by clear, not by a
    // new level laid out on the same board).
    int getColumnCounter(int column) const;

    // Descriptions (no nodes).
    // The description of the next piece for `column` (0..8), from the sheet or drawn, and the
    // column's counter goes up by 1. False, with nothing changed, for a column outside 0..8.
    bool nextAttrForColumn(int column, CandyAttr& out);
    // A weighted draw over the seeds (one lrand48 of the board's source).
    CandyAttr drawRandomAttr();
    // The source the draws come from (not owned; the process-wide "board" source when unset).
    void setRandom(engine::Rand48* source) { random_ = source; }
    // Parses a spec string: kind word, "_", colour word ("ghost_purple"); without "_" the whole
    // text is both words ("gem"). Unknown kind words give a candy, unknown colour words colour 0.
    static CandyAttr parseFallSpec(const std::string& spec);
    // "null", "Null" and "" mean: draw at random.
    static bool isRandomSpec(const std::string& spec);

    // Pieces (through the board's builder).
    void setPieceBuilder(PieceBuilder builder) { builder_ = std::move(builder); }
    // The next piece for `column`; null for a column outside 0..8 (counters unchanged).
    CObject* createObject(int column);
    // A piece drawn from the seeds.
    CObject* createRandomObject();
    // Builds one piece of the description's kind and colour (weight ignored); null without a
    // builder.
    CObject* _createObject(const CandyAttr& attr);

private:
    // The description for a spec string that came from the sheet.
    CandyAttr attrForSpec(const std::string& spec);
    void checkSheetShape(const std::string& path) const;

    Json::Value sheet_;
    std::vector<CandyAttr> seeds_;
    int64_t totalWeight_ = 0;
    std::array<int, kBoardCols> counters_{};
    PieceBuilder builder_;
    engine::Rand48* random_ = nullptr;
    bool warnedNoSeeds_ = false;
    bool warnedNoBuilder_ = false;
};
