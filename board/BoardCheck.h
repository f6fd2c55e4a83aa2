// BoardCheck: whether the board is drawn as its record says, at rest.
//
// At rest (the board free and no piece moving) every piece of the record has exactly one node,
// standing exactly at its cell's centre (a ghost 6 to the right and 8 above it), at scale 1,
// turned by 0, fully opaque and visible, that shows the record's kind, colour, ice and number
// (a stone its hits, a ghost its colour and blood, a cannon its direction); no other piece node
// is left in the piece layer; every cell shows its effect and every rope its strength. A piece
// that is not so is "drawn off"; the simulator's board dump marks it, the tests look for it after
// every move.
#pragma once

#include <string>
#include <vector>

#include "board/BoardTypes.h"
#include "engine/Types.h"

class ChessLayer;

// One thing drawn otherwise than the record says.
struct DrawnOff {
    InPos cell{-1, -1};   // (-1, -1) for a node that belongs to no cell
    std::string what;     // what is off ("position", "scale", "colour", "a node of no piece", ...)
    engine::Vec2 at;      // where the node stands
};

// Whether the board is at rest: free and no piece node moving.
bool isAtRest(ChessLayer& board);

// What is drawn off in one cell (empty when it is drawn as the record says).
std::string drawnOffIn(ChessLayer& board, InPos cell);

// Everything drawn off on the board; meaningful at rest.
std::vector<DrawnOff> findDrawnOff(ChessLayer& board);
