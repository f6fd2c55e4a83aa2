// LotteryConfig: the lucky wheel's table "config/LotteryConfig_free.csv" and its weighted draw.
//
// The plate has eight prize cells, fixed by position: 0 bombs, 1 colour changers, 2 gems,
// 3 energy, 4 nothing, 5 hammers, 6 a rewarded video for 10 gems, 7 gems. Row 0 of the table is
// a header; rows 1 to 8 are cells 0 to 7: column 2 the cell's amount, column 3 its chance as a
// fraction of 1 (rows 1 to 7; cell 7 has what is left up to 1). Columns 0 and 1 are notes.
//
// Each cell is drawn with exactly its own chance; a cell of chance 0 is never drawn. Chances
// that add up to more than 1 are taken relative to their sum (cell 7 then has none). A table
// that is missing, short, or without one positive chance is refused with a log line: the wheel
// does not spin on it.
//
// Example: a spin.
//   LotteryConfig table;
//   if (table.load()) target = table.draw();
#pragma once

#include <array>
#include <string>

// ---- Types ----------------------------------------------------------------------------------

class LotteryConfig {
public:
    static constexpr int kCells = 8;
    static constexpr int kVideoCell = 6;  // the cell that offers a rewarded video
    static constexpr const char* kPath = "config/LotteryConfig_free.csv";

    // ---- Loading ----
    // Reads the table at `path`; false (with a log line) when it is refused.
    bool load(const std::string& path = kPath);
    // Reads the table from CSV text; `name` is for the log.
    bool loadText(const std::string& text, const std::string& name);
    bool isUsable() const { return usable_; }

    // ---- Cells ----
    // The reward type a cell grants (RewardGrant's types); -1 for the video cell.
    static int rewardTypeOf(int cell);
    // The amount shown on and granted by a cell (column 2).
    int amountOf(int cell) const;
    // A cell's chance of being drawn, 0 to 1.
    double chanceOf(int cell) const;

    // ---- Drawing ----
    // The cell for a number x in [0, 1], by the cells' chances; -1 when the table is refused.
    int getRandomIndexByRandomNum(double x) const;
    // Draws a cell from the wheel's own random source ("rotary"): a random 31-bit integer
    // divided by 2147483647, through getRandomIndexByRandomNum. -1 when refused.
    int draw() const;

private:
    std::array<int, kCells> amounts_{};
    std::array<double, kCells> weights_{};
    double total_ = 0;
    bool usable_ = false;
};
