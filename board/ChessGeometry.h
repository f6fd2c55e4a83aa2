// ChessGeometry: where cells, pieces and ropes stand in board-layer coordinates (y up).
//
// Cells are 70 by 70; the board's lower-left corner is (3.5, 140) and its rectangle is
// (3.5, 140, 630, 630). Row 0 is the bottom row.
#pragma once

#include <cmath>
#include <optional>

#include "board/BoardTypes.h"
#include "engine/Types.h"

namespace geometry {

inline constexpr float kCellSize = 70;
inline constexpr float kOriginX = 3.5f;
inline constexpr float kOriginY = 140;
inline constexpr float kBoardSize = 630;

// Lower-left corner and centre of a cell.
inline engine::Vec2 cellCorner(InPos p) { return {kOriginX + kCellSize * p.ix, kOriginY + kCellSize * p.iy}; }
inline engine::Vec2 cellCentre(InPos p) { return cellCorner(p) + engine::Vec2(35, 35); }

// The cell under a point; none on or beyond the rectangle's right and top borders.
inline std::optional<InPos> cellAt(engine::Vec2 point) {
    const float fx = (point.x - kOriginX) / kCellSize, fy = (point.y - kOriginY) / kCellSize;
    if (fx < 0 || fy < 0 || fx >= kBoardCols || fy >= kBoardRows) return std::nullopt;
    return InPos{static_cast<int32_t>(std::floor(fx)), static_cast<int32_t>(std::floor(fy))};
}

// Centre of a rope: a vertical rope on the cell's left edge, a horizontal one on its bottom edge.
inline engine::Vec2 ropeCentre(InPos p, bool horizontal) {
    return horizontal ? engine::Vec2(38.5f + kCellSize * p.ix, 140 + kCellSize * p.iy)
                      : engine::Vec2(3.5f + kCellSize * p.ix, 175 + kCellSize * p.iy);
}

// The z-order of a piece in the piece layer by its kind code: ghosts above cannons above gems
// above the rest.
inline int zOrderOfKind(int kind) {
    switch (kind) {
        case KIND_GHOST: return 4;
        case KIND_CANNON: return 3;
        case KIND_GEM: return 2;
        default: return 0;
    }
}

}  // namespace geometry
