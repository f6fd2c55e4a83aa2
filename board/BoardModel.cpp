/*
 * Builds pieces, answers questions about the grid and gives new pieces their identity. The piece
 * factories leave id, order and layer at their defaults; place() or fromRows() fills these in when
 * a piece enters a cell. find() then relies on the id, and cellsInBoardOrder() on layer and order.
 * The two layouts condense the cells into comparable numbers, so a caller such as BoardHints can
 * skip a move search while the board still equals one known to have a move.
 */
#include "board/BoardModel.h"

#include <algorithm>
#include <string>

#include "board/ChessGeometry.h"

// ---- Pieces -----------------------------------------------------------------------------------

bool ModelPiece::canFall() const {
    switch (kind) {
        case KIND_CANDY:
        case KIND_PAPER_CANDY: return !frozen;
        case KIND_GHOST:
        case KIND_GEM: return true;
        default: return false;
    }
}

ModelPiece ModelPiece::candy(int color, int kind, bool frozen) {
    ModelPiece p;
    p.kind = kind;
    p.color = color;
    p.frozen = frozen;
    return p;
}

ModelPiece ModelPiece::stone(int hits) {
    ModelPiece p;
    p.kind = KIND_STONE;
    // Clamped to 1 to 3: 0 becomes 1 and 7 becomes 3.
    p.hits = hits < 1 ? 1 : hits > 3 ? 3 : hits;
    return p;
}

ModelPiece ModelPiece::ghost(int recipe) {
    ModelPiece p;
    p.kind = KIND_GHOST;
    p.color = recipe;
    p.blood = 2;
    return p;
}

ModelPiece ModelPiece::cannon(int dir) {
    ModelPiece p;
    p.kind = KIND_CANNON;
    // Keeps the low two bits, so the direction stays within 0 to 3: 5 becomes 1.
    p.dir = dir & 3;
    return p;
}

ModelPiece ModelPiece::gem() {
    ModelPiece p;
    p.kind = KIND_GEM;
    return p;
}

// When it returns false, `out` is left untouched, so the caller must check the result before using
// it.
bool ModelPiece::forLevelCell(int fill, int shape, int color, ModelPiece& out) {
    switch (fill) {
        case FILL_CANDY: out = candy(color, KIND_CANDY, shape == SHAPE_FROZEN); return true;
        case FILL_PAPER_CANDY: out = candy(color, KIND_PAPER_CANDY, shape == SHAPE_FROZEN); return true;
        case FILL_STONE:
            out = stone(shape == SHAPE_STONE_1_HIT ? 1 : shape == SHAPE_STONE_2_HITS ? 2 : 3);
            return true;
        case FILL_GHOST: out = ghost(color); return true;
        case FILL_CANNON:
            // Left, down and right fire that way; every other shape fires up (direction 0).
            out = cannon(shape >= SHAPE_CANNON_LEFT && shape <= SHAPE_CANNON_RIGHT ? shape - SHAPE_CANNON_UP : 0);
            return true;
        case FILL_GEM: out = gem(); return true;
        default: return false;
    }
}

// ---- Questions --------------------------------------------------------------------------------

const ModelCell& BoardModel::offGrid() {
    // One shared empty cell, so that the const at() can return a reference even for a position off
    // the grid.
    static const ModelCell kOffGrid{};
    return kOffGrid;
}

bool BoardModel::ropeBetween(InPos a, InPos b) const {
    if (a.iy == b.iy) {
        // A vertical rope is stored on the left edge of the right-hand cell: between ix 3 and ix 4
        // it is the ropeLeft of ix 4. The cells are taken to be neighbours; this is not checked.
        const InPos right = a.ix > b.ix ? a : b;
        return ropeOf(right, false) > 0;
    }
    const InPos upper = a.iy > b.iy ? a : b;
    return ropeOf(upper, true) > 0;
}

int BoardModel::ropeOf(InPos p, bool horizontal) const {
    if (!p.isOnGrid()) return 0;
    if (horizontal) return p.iy > 0 ? at(p).ropeBottom : 0;
    return p.ix > 0 ? at(p).ropeLeft : 0;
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
    if (!c.piece.exists() || !c.piece.canFall()) return false;
    // The bottom row ignores ropeBottom, as ropeOf() does.
    return !(c.piece.ropeHolds() && p.iy > 0 && c.ropeBottom > 0);
}

InPos BoardModel::find(int id) const {
    // Pieces not yet placed carry id -1, so a negative id must not match one.
    if (id < 0) return {-1, -1};
    for (int i = 0; i < kBoardCols * kBoardRows; ++i)
        if (cells[i].piece.id == id && cells[i].piece.exists()) return {i % kBoardCols, i / kBoardCols};
    return {-1, -1};
}

std::vector<InPos> BoardModel::cellsInBoardOrder() const {
    // One key per piece: its layer above its order of coming.
    std::array<std::pair<uint64_t, uint8_t>, kBoardCols * kBoardRows> keys;
    size_t n = 0;
    for (int i = 0; i < kBoardCols * kBoardRows; ++i) {
        const ModelPiece& p = cells[i].piece;
        if (!p.exists()) continue;
        // The layer fills the bits from 52 up and the order those below, so one integer comparison
        // sorts by layer first: layer 3 with order 7 gives 131 << 52 | 7. Adding 128 keeps layers
        // down to -128 from turning negative. The cell index travels along to recover the
        // position.
        keys[n++] = {(static_cast<uint64_t>(p.layer + 128) << 52) | (p.order & ((uint64_t{1} << 52) - 1)), static_cast<uint8_t>(i)};
    }
    std::sort(keys.begin(), keys.begin() + static_cast<long>(n));
    std::vector<InPos> out(n);
    for (size_t k = 0; k < n; ++k) out[k] = {keys[k].second % kBoardCols, keys[k].second / kBoardCols};
    return out;
}

// ---- Layouts ------------------------------------------------------------------------------------

BoardModel::Layout BoardModel::matchLayout() const {
    Layout l{};
    for (size_t i = 0; i < cells.size(); ++i) {
        const ModelPiece& p = cells[i].piece;
        // A plain candy (kind 1) of colour 2 gives 1 + 16 + 2 = 19, a paper one (kind 2) 35. Every
        // other piece and an empty cell give 0. Ice and numbers are left out.
        l[i] = p.isCandy() ? static_cast<uint16_t>(1 + (p.kind << 4) + (p.color & 15)) : 0;
    }
    return l;
}

BoardModel::Layout BoardModel::moveLayout() const {
    Layout l = matchLayout();
    for (size_t i = 0; i < cells.size(); ++i) {
        const ModelCell& c = cells[i];
        // The candy codes stay below 256, so these flags cannot collide with them: a touchable 19
        // becomes 275, and 787 with a rope on its left.
        l[i] = static_cast<uint16_t>(l[i] | (c.piece.canTouch() ? 256 : 0) | (c.ropeLeft > 0 ? 512 : 0) |
                                     (c.ropeBottom > 0 ? 1024 : 0));
    }
    return l;
}

// ---- Pieces coming onto the board ---------------------------------------------------------------

int BoardModel::place(InPos p, ModelPiece piece, int layer) {
    // `piece` is a copy: the caller learns the new id only from the return value.
    piece.id = issueId();
    piece.order = issueOrder();
    piece.layer = layer >= 0 ? layer : geometry::zOrderOfKind(piece.kind);
    // Replaces whatever piece stood there, while the cell's ropes and effect stay. Off the grid
    // nothing is stored, yet an id and an order are still used up.
    if (p.isOnGrid()) at(p).piece = piece;
    return piece.id;
}

// ---- Text -----------------------------------------------------------------------------------------

BoardModel BoardModel::fromRows(const std::vector<const char*>& rowsTopFirst) {
    BoardModel m;
    const int rows = static_cast<int>(rowsTopFirst.size());
    for (int r = 0; r < rows && r < kBoardRows; ++r) {
        // The last text row becomes iy 0, so a short list fills the board from the bottom.
        const int iy = rows - 1 - r;
        std::string text;
        for (const char* s = rowsTopFirst[r]; *s; ++s)
            if (*s != ' ') text += *s;
        // A short row leaves its remaining cells disabled, and a lone last character is ignored.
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
                // Digit 0 is turned into 3 here because stone() would clamp it to 1.
                case 's': p = ModelPiece::stone(color >= 1 && color <= 3 ? color : 3); break;
                case 'g': p = ModelPiece::ghost(color); break;
                case 'n': p = ModelPiece::cannon(color); break;
                case 'm': p = ModelPiece::gem(); break;
                default: break;
            }
            // Empty cells get an id too, which is why find() also asks whether the piece exists.
            p.id = ix + kBoardCols * iy;
            p.order = static_cast<uint64_t>(p.id);
            p.layer = geometry::zOrderOfKind(p.kind);
        }
    }
    // Numbering goes on after the last cell index, so a piece placed later cannot share an id with
    // one from the text.
    m.nextId_ = kBoardCols * kBoardRows;
    m.nextOrder_ = kBoardCols * kBoardRows;
    return m;
}
