// BoardModel: the board's record: every cell, its ropes, its effect and the piece standing in it.
//
// This is the one place where the state of a board lives. The rules (MatchRules, FallRules,
// MoveSearch, PieceRules) are plain functions over it; `ChessLayer` changes it only through
// them, and its piece nodes draw what it holds (BoardView). A piece is known by its id, which
// stays with it while it moves and is never given to another piece of the same board.
//
// "Board order" is the order in which the board walks its pieces when the game says "in board
// order" (the ghosts' food, a rainbow's targets, the cannons): pieces by layer (ghosts above
// cannons above gems above the rest), then by the order they came onto the board.
//
// Example:
//     BoardModel m = BoardModel::fromRows({"c2 c2 c2 c1"});
//     auto group = rules::findCrashGroup(m);        // the three red candies
#pragma once

#include <array>
#include <cstdint>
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

// One piece. kind 0 means no piece.
struct ModelPiece {
    int kind = 0;            // E_OBJECT_KIND, 0 for none
    int color = COLOR_NONE;  // a candy's colour; the colour a ghost eats
    bool frozen = false;     // a candy or paper candy in ice
    int number = 1;          // a candy's number, 1 to 9
    int hits = 0;            // a stone's hits left, 1 to 3
    int blood = 0;           // a ghost's blood: 2 healthy, 1 hurt, 0 dying (its last clip plays)
    bool fainted = false;    // a ghost that faints until its next turn
    bool locked = false;     // a ghost hit this turn: it rests at the end of the turn
    int dir = 0;             // a cannon's direction: 0 up, 1 left, 2 down, 3 right
    bool hidden = false;     // a candy cleared with a burst: it leaves its cell when the burst ends
    int exchangeColor = COLOR_NONE;  // what a shuffle hands this candy
    int exchangeNumber = 1;
    int id = -1;             // the piece's identity on its board
    int layer = 0;           // its z-order among the pieces (board order)
    uint64_t order = 0;      // when it came onto the board (board order)

    bool exists() const { return kind != 0; }
    bool isCandy() const { return kind == KIND_CANDY || kind == KIND_PAPER_CANDY; }
    // Whether it falls at all (a frozen candy, a stone and a cannon never do).
    bool canFall() const;
    // Whether a horizontal rope under its cell holds it (candies and ghosts; a gem slides off).
    bool ropeHolds() const { return isCandy() || kind == KIND_GHOST; }
    // Whether the player can select and swap it.
    bool canTouch() const { return isCandy() && !frozen; }

    // A candy of `color` and kind 1 (or 2 for paper), as a level lays it out.
    static ModelPiece candy(int color, int kind = KIND_CANDY, bool frozen = false);
    static ModelPiece stone(int hits = 3);
    static ModelPiece ghost(int recipe);
    static ModelPiece cannon(int dir);
    static ModelPiece gem();
    // The piece a level cell starts with, from its fill, shape and colour codes; false for a
    // cell that starts without one (a hole or an empty cell).
    static bool forLevelCell(int fill, int shape, int color, ModelPiece& out);
};

// One cell: whether it exists in the level, whether it is on the board now, its ropes, its
// effect and its piece.
struct ModelCell {
    bool levelCell = false;  // the level has a cell here (fill_type not 0)
    bool enabled = false;    // the cell sprite exists and is visible
    int ropeBottom = 0;      // strength of the horizontal rope on the bottom edge (only iy > 0): 0 none, 1 or 2
    int ropeLeft = 0;        // strength of the vertical rope on the left edge (only ix > 0)
    int effect = EFFECT_NONE;              // E_EFFECT_TYPE
    int effectShape = CRASH_FOUR_LINE;     // the match shape that made a plus (5 or 6)
    ModelPiece piece;
};

// The 9 by 9 grid. Cells off the grid read as a disabled, empty cell.
struct BoardModel {
    std::array<ModelCell, kBoardCols * kBoardRows> cells{};

    ModelCell& at(int ix, int iy) { return cells[ix + kBoardCols * iy]; }
    const ModelCell& at(int ix, int iy) const {
        if (ix < 0 || ix >= kBoardCols || iy < 0 || iy >= kBoardRows) return offGrid();
        return cells[ix + kBoardCols * iy];
    }
    ModelCell& at(InPos p) { return at(p.ix, p.iy); }
    const ModelCell& at(InPos p) const { return at(p.ix, p.iy); }

    // ---- Questions --------------------------------------------------------------------------

    // The piece in a cell, a piece with kind 0 when the cell is empty or off the grid.
    const ModelPiece& piece(InPos p) const { return at(p).piece; }
    // Whether the cell is on the grid and enabled.
    bool enabled(InPos p) const { return p.isOnGrid() && at(p).enabled; }
    // Whether a rope separates two neighbouring cells.
    bool ropeBetween(InPos a, InPos b) const;
    // The horizontal rope on the cell's bottom edge (iy > 0) or the vertical one on its left
    // edge (ix > 0); 0 when there is none.
    int ropeOf(InPos p, bool horizontal) const;
    // Highest iy of an enabled cell of the row that holds no cannon, -1 when none.
    int topOfRow(int ix) const;
    // Whether the piece in the cell can fall from there: it falls at all and no horizontal rope
    // under the cell holds it (a gem still counts as able to fall on a rope).
    bool canFallAt(InPos p) const;
    // The cell of the piece with this id, or (-1, -1).
    InPos find(int id) const;
    // The cells holding a piece, in board order.
    std::vector<InPos> cellsInBoardOrder() const;

    // ---- Layouts ------------------------------------------------------------------------------
    // What a rule depends on, cell by cell: a board with the same layout gives the same answer.

    using Layout = std::array<uint16_t, kBoardCols * kBoardRows>;
    // Runs: the candies' colours and kinds.
    Layout matchLayout() const;
    // Moves: the candies' colours and kinds, which can be touched, the ropes.
    Layout moveLayout() const;

    // ---- Pieces coming onto the board ---------------------------------------------------------

    // Puts `piece` into the cell as a new piece of the board: it gets a fresh id, its layer by
    // kind (unless `layer` is given) and the next place in board order. Returns its id.
    int place(InPos p, ModelPiece piece, int layer = -1);
    // A fresh id and the next place in board order for a piece that comes onto the board later.
    int issueId() { return nextId_++; }
    uint64_t issueOrder() { return nextOrder_++; }

    // ---- Text -----------------------------------------------------------------------------------

    // Builds a model from text rows, top row first (for tests and tools). Each cell is two
    // characters: kind ('.' empty cell, '#' no cell, 'c' candy, 'p' paper candy, 'C'/'P' frozen
    // candy/paper, 's' stone, 'g' ghost, 'n' cannon, 'm' gem) then colour digit ('0' to '6'; for a
    // stone its hits, 1 to 3, 0 meaning 3; for a cannon its direction). Rows
    // may be separated by spaces inside. Unknown letters make an empty cell. A piece's id is its
    // cell index.
    static BoardModel fromRows(const std::vector<const char*>& rowsTopFirst);

private:
    static const ModelCell& offGrid();

    int nextId_ = 1;
    uint64_t nextOrder_ = 1;
};
