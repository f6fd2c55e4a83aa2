#include "board/BoardModel.h"

#include <cstdlib>
#include <string>

ModelPiece ModelPiece::candy(int color, int kind, bool frozen) {
    ModelPiece p;
    p.kind = kind;
    p.color = color;
    p.frozen = frozen;
    p.canFall = !frozen;
    p.canTouch = !frozen;
    p.ropeHolds = true;
    return p;
}

const ModelCell& BoardModel::at(int ix, int iy) const {
    static const ModelCell kOffGrid{};
    if (ix < 0 || ix >= kBoardCols || iy < 0 || iy >= kBoardRows) return kOffGrid;
    return cells[ix + kBoardCols * iy];
}

bool BoardModel::ropeBetween(InPos a, InPos b) const {
    if (a.iy == b.iy) {
        const InPos right = a.ix > b.ix ? a : b;
        return right.isOnGrid() && right.ix > 0 && at(right).ropeLeft;
    }
    const InPos upper = a.iy > b.iy ? a : b;
    return upper.isOnGrid() && upper.iy > 0 && at(upper).ropeBottom;
}

int BoardModel::topOfRow(int ix) const {
    for (int iy = kBoardRows - 1; iy >= 0; --iy) {
        const ModelCell& c = at(ix, iy);
        if (c.enabled && c.piece.kind != KIND_CANNON) return iy;
    }
    return -1;
}

bool BoardModel::canFallAt(InPos p) const {
    const ModelCell& c = at(p);
    if (!c.piece.exists() || !c.piece.canFall) return false;
    return !(c.piece.ropeHolds && p.iy > 0 && c.ropeBottom);
}

BoardModel BoardModel::fromRows(const std::vector<const char*>& rowsTopFirst) {
    BoardModel m;
    const int rows = static_cast<int>(rowsTopFirst.size());
    for (int r = 0; r < rows && r < kBoardRows; ++r) {
        const int iy = rows - 1 - r;
        std::string text;
        for (const char* s = rowsTopFirst[r]; *s; ++s)
            if (*s != ' ') text += *s;
        for (int ix = 0; ix < kBoardCols && 2 * ix + 1 < static_cast<int>(text.size()); ++ix) {
            const char k = text[2 * ix];
            const int color = text[2 * ix + 1] - '0';
            ModelCell& c = m.at(ix, iy);
            if (k == '#') continue;
            c.levelCell = c.enabled = true;
            ModelPiece& p = c.piece;
            switch (k) {
                case 'c': p = ModelPiece::candy(color); break;
                case 'p': p = ModelPiece::candy(color, KIND_PAPER_CANDY); break;
                case 'C': p = ModelPiece::candy(color, KIND_CANDY, true); break;
                case 'P': p = ModelPiece::candy(color, KIND_PAPER_CANDY, true); break;
                case 's': p.kind = KIND_STONE; break;
                case 'g': p.kind = KIND_GHOST; p.color = color; p.canFall = p.ropeHolds = true; break;
                case 'n': p.kind = KIND_CANNON; break;
                case 'm': p.kind = KIND_GEM; p.canFall = true; break;
                default: break;
            }
            p.id = ix + kBoardCols * iy;
        }
    }
    return m;
}
