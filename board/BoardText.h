// BoardText: the board's record as text: a picture for level designers, and the two-letter rows
// that tests write boards in.
//
// The picture (`boardPicture`) shows one line per row, the top row first, and between two rows a
// line that shows the ropes on the bottom edges of the upper row. A cell takes four characters,
// then one for the rope on its right edge:
//   1st  the cell's effect:  '+' plus, '*' rainbow, 'x' cross, ' ' none
//   2nd  the piece: a candy is its colour's letter (G green, R red, B blue, P purple, Y yellow,
//        O orange, '?' no colour), a paper candy the same letter in lower case, 'S' a stone,
//        '@' a ghost, '^' '<' 'v' '>' a cannon by the way it fires, '$' a gem, '.' no piece;
//        a hole (no cell) is "  ##" as a whole
//   3rd  a candy's number when above 1, a stone's hits left, a ghost's colour letter
//   4th  '~' a frozen candy, 'z' a fainted ghost, '!' a dying ghost, ' ' otherwise
//   rope '|' a whole rope on the cell's right edge, ':' a damaged one
// Rope lines: "====" under a cell with a whole rope on its bottom edge, "----" a damaged one.
//
// Example (a red candy with number 3 on a plus cell, a frozen blue candy, a stone with 2 hits,
// and a rope between the first two):
//     +R3 | B ~  S2   .     ...
#pragma once

#include <string>
#include <vector>

#include "board/BoardModel.h"

// The designer's picture of the board, lines ending in '\n'.
std::string boardPicture(const BoardModel& m);

// The rows of BoardModel::fromRows, top row first: two characters a cell ("c2", "C3", "s0",
// "#0", ".0", ...), separated by spaces.
std::vector<std::string> boardRows(const BoardModel& m);

// The letter of a colour in the picture ('G', 'R', 'B', 'P', 'Y', 'O'; '?' for none).
char colourLetter(int color);
