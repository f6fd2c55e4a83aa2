// BoardHints: the hint shown to an idle player, the dead board and the shuffle.
//
// After five idle seconds the first possible move (rules::findFirstMove) is shown by making its
// candies pulse, the k-th starting 0.067·k s after the first. A board without a move tells the
// session and shuffles: the candies keep their cells and get new colours drawn from the colours
// already on the board, revealed ring by ring from the centre, 0.1 s apart.
#pragma once

#include <cstddef>
#include <vector>

#include <optional>

#include "board/BoardModel.h"
#include "engine/Ref.h"

class Candy;
class ChessLayer;

class BoardHints {
public:
    explicit BoardHints(ChessLayer& board);
    BoardHints(const BoardHints&) = delete;
    BoardHints& operator=(const BoardHints&) = delete;

    // ---- Hint -----------------------------------------------------------------------------------

    // Shows the first move (not while the board is busy, a hint is shown or a tutorial runs).
    void show();
    // Every candy stops pulsing.
    void stop();
    bool isShown() const { return shown_; }

    // ---- Dead board and shuffle -------------------------------------------------------------------

    // Tells the session and shuffles when no move is left (see ChessLayer::checkNoMove).
    bool checkNoMove();
    int fruitlessShuffles() const { return fruitless_; }
    void resetFruitless() { fruitless_ = 0; }
    // Plans a shuffle and reveals it ring by ring.
    void shuffle();
    // Reveals the next ring of the shuffle.
    void revealNextGroup();

private:
    ChessLayer& board_;
    bool shown_ = false;
    std::vector<std::vector<InPos>> groups_;
    size_t nextGroup_ = 0;
    std::vector<int> candyColors_, paperColors_;
    size_t candyCursor_ = 0, paperCursor_ = 0;
    int fruitless_ = 0;  // dead-board shuffles since a move last existed
    std::vector<engine::RefPtr<Candy>> raised_;  // drawn one z-order higher while pulsing
    std::optional<BoardModel::Layout> hasMove_;  // the last layout found to have a move
};
