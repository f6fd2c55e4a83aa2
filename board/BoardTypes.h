// BoardTypes: the small value types every part of the board shares.
//
// Cells, colours, piece kinds, cell effects and match shapes, plus the codes a level file uses
// for what a cell holds at the start (`fill_type`) and for a piece's variant (`shape_type`).
// The level records themselves (`_T_CANDY_MAPS`, ...) live in MapsLoader.h beside their loader.
#pragma once

#include <cstdint>

// ---- Grid -----------------------------------------------------------------------------------

// The board is always 9 columns by 9 rows; row 0 is the bottom row.
constexpr int kBoardCols = 9;
constexpr int kBoardRows = 9;

// A board cell: column `ix` (0 at the left) and row `iy` (0 at the bottom).
struct InPos {
    int32_t ix = 0;
    int32_t iy = 0;

    constexpr InPos() = default;
    constexpr InPos(int32_t x, int32_t y) : ix(x), iy(y) {}
    constexpr bool operator==(const InPos&) const = default;
    // True inside the 9 by 9 grid.
    constexpr bool isOnGrid() const { return ix >= 0 && ix < kBoardCols && iy >= 0 && iy < kBoardRows; }
    // Cell index ix + 9 * iy.
    constexpr int index() const { return ix + kBoardCols * iy; }
};

// ---- Colours and kinds ----------------------------------------------------------------------

// Colour of a candy, or the colour a ghost eats.
enum E_CANDY_COLOR : int32_t {
    COLOR_NONE = 0,
    COLOR_GREEN = 1,
    COLOR_RED = 2,
    COLOR_BLUE = 3,
    COLOR_PURPLE = 4,
    COLOR_YELLOW = 5,
    COLOR_ORANGE = 6,
};
constexpr int kCandyColorCount = 6;

// True for the six real colours 1 to 6.
constexpr bool isCandyColor(int color) { return color >= COLOR_GREEN && color <= COLOR_ORANGE; }

// Kind code of a piece, what `CObject::TYPE()` returns. Code 4 is never created.
enum E_OBJECT_KIND : int32_t {
    KIND_CANDY = 1,
    KIND_PAPER_CANDY = 2,
    KIND_STONE = 3,
    KIND_GHOST = 5,
    KIND_CANNON = 6,
    KIND_GEM = 7,
};

// ---- Cell effects and match shapes ----------------------------------------------------------

// Effect a cell carries; it fires when a candy standing there is cleared.
enum E_EFFECT_TYPE : int32_t {
    EFFECT_NONE = 0,
    EFFECT_CROSS = 1,
    EFFECT_PLUS = 2,
    EFFECT_RAINBOW = 3,
};

// Shape of a matched group.
enum _CRASH_TYPE : int32_t {
    CRASH_NONE = 0,       // fewer than three, or not all equal
    CRASH_THREE = 1,      // three
    CRASH_FIVE = 3,       // five or more with five in one line or row
    CRASH_ANGLE = 4,      // five or more, no five in one line or row
    CRASH_FOUR_LINE = 5,  // four in a line (horizontal)
    CRASH_FOUR_ROW = 6,   // four in a row (vertical)
};

// ---- Level cell codes -----------------------------------------------------------------------

// `_T_MAP_ITEM::fill_type`: what a cell holds when the level starts. 3 and every value not
// listed here make an empty cell that the first refill fills.
enum E_FILL_TYPE : int16_t {
    FILL_NO_CELL = 0,  // a hole: nothing drawn, nothing falls into it
    FILL_CANDY = 1,
    FILL_STONE = 2,
    FILL_EMPTY = 3,
    FILL_PAPER_CANDY = 4,
    FILL_GHOST = 5,
    FILL_CANNON = 6,
    FILL_GEM = 7,
};

// `_T_MAP_ITEM::shape_type`: the piece's variant; its meaning depends on the piece.
enum E_SHAPE_TYPE : int16_t {
    SHAPE_FROZEN = 1,       // candy or paper candy: starts frozen in ice
    SHAPE_CANNON_UP = 2,    // cannon fires towards higher rows (also every unlisted value)
    SHAPE_CANNON_LEFT = 3,
    SHAPE_CANNON_DOWN = 4,
    SHAPE_CANNON_RIGHT = 5,
    SHAPE_STONE_1_HIT = 6,  // stone with 1 hit left
    SHAPE_STONE_2_HITS = 7, // stone with 2 hits left (cracked look); any other value: 3 hits
};
