// BoardJson: how the simulator writes what the board holds: one piece as
// {"ix":..,"iy":..,"kind":..,"color":..,"number":..}, lists of pieces, and the board dump
// {"t":..,"state":..,"cells":[[..]],"ropes":[..]} with row 0 at the bottom.
#pragma once

#include <string>
#include <vector>

class CObject;
class ChessLayer;

namespace sim {

// A piece as the handler calls print it; "null" for none.
std::string pieceJson(CObject* piece);

template <typename T>
std::string piecesJson(const std::vector<T*>& pieces) {
    std::string out = "[";
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i) out += ",";
        out += pieceJson(pieces[i]);
    }
    return out + "]";
}

// The whole board at virtual time `t`.
std::string boardDumpJson(ChessLayer* board, double t);

}  // namespace sim
