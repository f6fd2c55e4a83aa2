// FallRules: where pieces fall after a clear, and which pieces a refill brings in.
//
// A fall path is a list of steps in cells: (0, -1) straight down, (+1, -1) and (-1, -1) down to
// the right or left, and, only as the first step of a new piece above the board, (0, -n) onto
// the board. A piece slides sideways only into a cell that its own column cannot fill from
// above, trying the right side first. A horizontal rope on a cell's bottom edge holds the piece
// in that cell and closes the way through that edge.
#pragma once

#include <functional>
#include <vector>

#include "board/BoardModel.h"

namespace rules {

// ---- Types ----------------------------------------------------------------------------------

struct FallStep {
    int dx = 0;
    int dy = 0;
    constexpr bool operator==(const FallStep&) const = default;
};
using FallPath = std::vector<FallStep>;

// One piece moved by a refill: where it stood before the refill (or, for a new piece, the cell
// above the board where it was placed), where it ends, and its whole way there.
struct FallMove {
    int id = -1;         // the piece's ModelPiece::id
    bool spawned = false;
    InPos from;          // start (for a new piece, its place above the board)
    InPos to;
    FallPath path;       // every step of this refill, in order
};

// Asks the caller for a new piece for a column; the model piece it returns is placed at the
// column's entry. Called in the order the refill needs pieces.
using SpawnFn = std::function<ModelPiece(int column)>;

// ---- Paths ----------------------------------------------------------------------------------

// The fall path of a piece at `from` (from may lie above the board for a new piece). Empty when
// the piece stays, and for a new piece that cannot enter its column.
FallPath fallPath(const BoardModel& m, InPos from, bool allowSlide);

// Rows a path travels (the length of its animation at 0.1 s a row).
int pathRows(const FallPath& path);

// The end of a path that starts in `from`.
InPos pathEnd(InPos from, const FallPath& path);

// ---- Refill ---------------------------------------------------------------------------------

// One whole refill: passes over the columns 0 to 8 until a pass moves nothing. In each column
// the pieces that can fall move bottom up (slides allowed), then, when the column's top cell is
// empty, new pieces from `spawn` enter one by one above it (no slides). The model is updated as
// pieces move. Returns every moved piece once, in the order it first moved.
std::vector<FallMove> refill(BoardModel& m, const SpawnFn& spawn);

}  // namespace rules
