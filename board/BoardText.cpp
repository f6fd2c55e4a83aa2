/*
 * Writes a board model out as text in two independent forms and changes nothing in it. The picture
 * is put together cell by cell from four-character pieces, with rope marks added between cells and
 * between rows. The compact rows encode the cells again on their own, as one kind character and
 * one digit. Both walk from the highest row index down to 0, so the top row comes first.
 */
#include "board/BoardText.h"

#include <cctype>

char colourLetter(int color) {
    static const char kLetters[] = "?GRBPYO";
    // The colour code is the index: 1 gives 'G', 6 gives 'O'. The range check keeps -1 or 7 from
    // reading outside the letters.
    return color >= 0 && color <= 6 ? kLetters[color] : '?';
}

namespace {

std::string cellPicture(const ModelCell& c) {
    if (!c.levelCell) return "  ##";
    std::string s(4, ' ');
    // Written before the hidden check, so a cell whose piece was just cleared still shows its
    // effect.
    s[0] = c.effect == EFFECT_PLUS ? '+' : c.effect == EFFECT_RAINBOW ? '*' : c.effect == EFFECT_CROSS ? 'x' : ' ';
    const ModelPiece& p = c.piece;
    if (p.hidden) {  // cleared, its burst still playing
        s[1] = '.';
        return s;
    }
    switch (p.kind) {
        case KIND_CANDY:
        case KIND_PAPER_CANDY:
            s[1] = p.kind == KIND_CANDY ? colourLetter(p.color)
                                        : static_cast<char>(std::tolower(static_cast<unsigned char>(colourLetter(p.color))));
            // Capped to stay one character wide: 12 shows as '9'.
            if (p.number > 1) s[2] = static_cast<char>('0' + (p.number > 9 ? 9 : p.number));
            if (p.frozen) s[3] = '~';
            break;
        case KIND_STONE:
            s[1] = 'S';
            s[2] = static_cast<char>('0' + p.hits);
            break;
        case KIND_GHOST:
            s[1] = '@';
            s[2] = colourLetter(p.color);
            // Blood is tested first, so a ghost that is both out of blood and fainted shows '!'.
            s[3] = p.blood <= 0 ? '!' : p.fainted ? 'z' : ' ';
            break;
        // The mask keeps the index within 0 to 3.
        case KIND_CANNON: s[1] = "^<v>"[p.dir & 3]; break;
        case KIND_GEM: s[1] = '$'; break;
        default: s[1] = '.'; break;
    }
    return s;
}

}  // namespace

std::string boardPicture(const BoardModel& m) {
    std::string out;
    for (int iy = kBoardRows - 1; iy >= 0; --iy) {
        for (int ix = 0; ix < kBoardCols; ++ix) {
            out += cellPicture(m.at(ix, iy));
            // A right-edge rope is stored as the vertical rope of the next cell, hence ix + 1; the
            // last column therefore asks about column 9.
            const int rope = m.ropeOf({ix + 1, iy}, false);
            out += rope >= 2 ? '|' : rope == 1 ? ':' : ' ';
        }
        while (!out.empty() && out.back() == ' ') out.pop_back();
        out += '\n';
        if (iy == 0) break;
        std::string ropes;
        bool any = false;
        for (int ix = 0; ix < kBoardCols; ++ix) {
            const int rope = m.ropeOf({ix, iy}, true);
            // Four characters and a space match the five that a cell and its rope mark take above.
            ropes += rope >= 2 ? "====" : rope == 1 ? "----" : "    ";
            ropes += ' ';
            any = any || rope > 0;
        }
        if (!any) continue;
        while (!ropes.empty() && ropes.back() == ' ') ropes.pop_back();
        out += ropes + '\n';
    }
    return out;
}

std::vector<std::string> boardRows(const BoardModel& m) {
    std::vector<std::string> rows;
    for (int iy = kBoardRows - 1; iy >= 0; --iy) {
        std::string r;
        for (int ix = 0; ix < kBoardCols; ++ix) {
            const ModelCell& c = m.at(ix, iy);
            char kind = '.', digit = '0';
            const ModelPiece& p = c.piece;
            if (!c.levelCell) {
                kind = '#';
            } else {
                switch (p.kind) {
                    case KIND_CANDY: kind = p.frozen ? 'C' : 'c'; break;
                    case KIND_PAPER_CANDY: kind = p.frozen ? 'P' : 'p'; break;
                    case KIND_STONE: kind = 's'; break;
                    case KIND_GHOST: kind = 'g'; break;
                    case KIND_CANNON: kind = 'n'; break;
                    case KIND_GEM: kind = 'm'; break;
                    default: break;
                }
                // The digit depends on the kind. Effects, candy numbers and ropes are not written,
                // so different boards can give equal rows.
                if (p.isCandy() || p.kind == KIND_GHOST) digit = static_cast<char>('0' + p.color);
                if (p.kind == KIND_STONE) digit = static_cast<char>('0' + p.hits);
                if (p.kind == KIND_CANNON) digit = static_cast<char>('0' + p.dir);
            }
            if (ix) r += ' ';
            r += kind;
            r += digit;
        }
        rows.push_back(r);
    }
    return rows;
}
