// BoardModel: a plain snapshot of the board's grid for the board's rules.
//
// The rules of the game (finding runs, classifying a group, fall paths, the move search, the
// shuffle) are plain functions over this model, so they can be tested and run without nodes.
// `ChessLayer` fills a model from its cells, ropes and pieces when it needs a rule, and applies
// the result to its pieces and animations.
//
// Example:
//     BoardModel m;
//     m.at(3, 0).enabled = true;
//     m.at(3, 0).piece = ModelPiece::candy(COLOR_RED);
//     auto group = rules::findCrashGroup(m);
#pragma once

#include <array>
#include <vector>

#include "board/BoardTypes.h"

// ---- Types ----------------------------------------------------------------------------------

// Direction numbers shared by the move search and the touch handling: 0 up (iy + 1), 1 left
// (ix - 1), 2 down (iy - 1), 3 right (ix + 1).
enum E_DIRECTION : int { DIR_UP = 0, DIR_LEFT = 1, DIR_DOWN = 2, DIR_RIGHT = 3 };

// The cell next to `p` in direction `dir` (may lie off the grid).
constexpr InPos neighbourOf(InPos p, int dir) {
    switch (dir) {
        case DIR_UP: return {p.ix, p.iy + 1};
        case DIR_LEFT: return {p.ix - 1, p.iy};
        case DIR_DOWN: return {p.ix, p.iy - 1};
        default: return {p.ix + 1, p.iy};
    }
}

// What the rules need to know of one piece. kind 0 means no piece.
struct ModelPiece {
    int kind = 0;            // E_OBJECT_KIND, 0 for none
    int color = COLOR_NONE;  // E_CANDY_COLOR
    bool frozen = false;
    bool canFall = false;    // whether it falls at all (not frozen, not a stone or cannon)
    bool ropeHolds = false;  // a horizontal rope under its cell holds it (candies and ghosts)
    bool canTouch = false;   // the piece's own canTouch()
    int id = -1;             // the caller's handle (for example an index into its piece list)

    bool exists() const { return kind != 0; }
    bool isCandy() const { return kind == KIND_CANDY || kind == KIND_PAPER_CANDY; }

    // A loose candy of `color` and kind 1 (or 2 for paper), as a level lays it out.
    static ModelPiece candy(int color, int kind = KIND_CANDY, bool frozen = false);
};

// One cell: whether it exists in the level, whether it is on the board now, its ropes and piece.
struct ModelCell {
    bool levelCell = false;   // the level has a cell here (fill_type not 0)
    bool enabled = false;     // the cell sprite exists and is visible
    bool ropeBottom = false;  // a horizontal rope on the bottom edge (only for iy > 0)
    bool ropeLeft = false;    // a vertical rope on the left edge (only for ix > 0)
    ModelPiece piece;
};

// The 9 by 9 grid. Cells off the grid read as a disabled, empty cell.
struct BoardModel {
    std::array<ModelCell, kBoardCols * kBoardRows> cells{};

    ModelCell& at(int ix, int iy) { return cells[ix + kBoardCols * iy]; }
    const ModelCell& at(int ix, int iy) const;
    ModelCell& at(InPos p) { return at(p.ix, p.iy); }
    const ModelCell& at(InPos p) const { return at(p.ix, p.iy); }

    // The piece in a cell, a piece with kind 0 when the cell is empty or off the grid.
    const ModelPiece& piece(InPos p) const { return at(p).piece; }
    // Whether the cell is on the grid and enabled.
    bool enabled(InPos p) const { return p.isOnGrid() && at(p).enabled; }
    // Whether a rope separates two neighbouring cells.
    bool ropeBetween(InPos a, InPos b) const;
    // Highest iy of an enabled cell of the row that holds no cannon, -1 when none.
    int topOfRow(int ix) const;
    // Whether the piece in the cell can fall from there: it falls at all and no horizontal rope
    // under the cell holds it (a gem still counts as able to fall on a rope).
    bool canFallAt(InPos p) const;

    // Builds a model from text rows, top row first (for tests and tools). Each cell is two
    // characters: kind ('.' empty cell, '#' no cell, 'c' candy, 'p' paper candy, 'C'/'P' frozen
    // candy/paper, 's' stone, 'g' ghost, 'n' cannon, 'm' gem) then colour digit ('0' to '6').
    // Rows may be separated by spaces inside. Unknown letters make an empty cell.
    static BoardModel fromRows(const std::vector<const char*>& rowsTopFirst);
};
