// ObstaclePlayer: the turns of ghosts and cannons, and the obstacles a boss throws.
//
// A ghost's turn is the rule rules::ghostTurn; this plays it (the ghost's jump and meal). A
// cannon's shot is followed along the grid: it flies from the cannon centre at 600 points a
// second (by one window width or height) on a clock of its own; at every frame the cell under
// the shot is looked up in the record, a plain candy there that counts for a goal has its number
// raised once per shot, and the first rope across the line of fire stops the shot (where the
// shot, 23 by 30 points, meets the rope's edge, 70 by 10). The shot's particles only follow it.
#pragma once

#include <vector>

#include "board/BoardTypes.h"
#include "engine/Ref.h"
#include "engine/Types.h"

class Candy;
class CCannon;
class CGhost;
class ChessLayer;
namespace engine {
class Node;
}

class ObstaclePlayer {
public:
    explicit ObstaclePlayer(ChessLayer& board);
    ~ObstaclePlayer();
    ObstaclePlayer(const ObstaclePlayer&) = delete;
    ObstaclePlayer& operator=(const ObstaclePlayer&) = delete;

    // ---- Ghosts -------------------------------------------------------------------------------

    // The ghost `id`'s turn with `food` (ids of plain candies in board order); -1 when it did
    // not move, else its move time.
    float ghostTurn(int id, std::vector<int>& food);
    // The ghost eats `food` now (CGhost::eat): the move time, -1 when it cannot.
    float ghostEats(CGhost& ghost, Candy& food);

    // ---- Cannons ------------------------------------------------------------------------------

    // The cannon `id` fires one shot.
    void fire(int id);
    // Every cannon fires once (play begins); the board locks for 0.6 s when there is any.
    void cannonFirst();
    // Shots still flying.
    size_t shotsFlying() const;
    // Every shot ends (a new level is laid out).
    void clearShots();

    // ---- Thrown obstacles ---------------------------------------------------------------------

    // A boss's obstacle lands on `candy`: 0 ice, 1 a stone, 2 a ghost eating `recipe`.
    void place(int kind, Candy* candy, int recipe);

private:
    struct Shot;
    void watch();
    // The shot `serial` has flown its whole way.
    void shotFlownOff(unsigned serial);

    ChessLayer& board_;
    std::vector<Shot> shots_;
    unsigned shotSerial_ = 0;
};
