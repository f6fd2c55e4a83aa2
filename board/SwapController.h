// SwapController: the player's touches on the board and the swaps they make.
//
// A touch on a candy selects it (it is highlighted); a drag of more than 10 points, or a touch
// on a neighbour of the selected candy, swaps the two. A swap locks the board: both candies move
// to each other's cell over 0.15 s and squash as they arrive; then, when neither makes a run of
// three through its new cell, they go back over 0.15 s with the "unused move" sound and the board
// is free again; otherwise the swap is accepted: the session hears `onCandySlide` and the board
// starts checking for groups. While a tool is armed a touch applies it (BoardTools).
#pragma once

#include <optional>

#include "board/BoardTypes.h"
#include "engine/Ref.h"
#include "engine/Types.h"

class Candy;
class ChessLayer;

class SwapController {
public:
    explicit SwapController(ChessLayer& board);
    SwapController(const SwapController&) = delete;
    SwapController& operator=(const SwapController&) = delete;

    // ---- Touches (board coordinates) ----------------------------------------------------------

    bool touchBegan(engine::Vec2 point);
    void touchMoved(engine::Vec2 point);
    // The first highlighted candy among the four neighbours (up, down, left, right).
    Candy* selectedAround(Candy* candy);
    InPos selected() const { return selected_; }

    // ---- Swaps --------------------------------------------------------------------------------

    // Neither candy is frozen and no rope lies between their cells.
    bool couldMove(Candy* a, Candy* b);
    // Swaps the candy with the candy in (ix, iy), if there is one and the cell is on the board.
    void slideTo(Candy* candy, int ix, int iy, float t);
    // Starts a swap of `moved` with `other` over `t` seconds.
    void slide(float t, Candy* moved, Candy* other);
    // The looks of a swap: both candies move to each other's cell and squash on arrival.
    void showSwap(float t, Candy* a, Candy* b);
    // The two candies trade cells in the record and the view.
    void swapData(Candy* a, Candy* b);
    // After the swap's move: refused (back, the board free again after `t`) or accepted.
    void finish(float t);
    // The candy the player moved last (it decides where a group's effect lands).
    std::optional<int> movedId() const;

private:
    ChessLayer& board_;
    InPos selected_{-1, -1};
    engine::Vec2 touchStart_;
    int movedId_ = -1;
    engine::RefPtr<Candy> swapA_, swapB_;
    InPos fromA_{-1, -1}, fromB_{-1, -1};
    unsigned timerSerial_ = 0;
};
