// LevelPlayer: plays shipped levels on the real game screen, headless, one play at a time, with
// the difficulty bot as the player. The process starts the game once (content, tables, the
// level loader, the player's store in a folder of its own), then each play opens a level as the
// map does (GameMain on the headless director), follows its lesson as shown (every play is a
// first play, so the lesson always shows), swaps whenever the
// board is at rest, and ends at the decision: a loss there, a win once bonus time has ended and
// the win panel shows the final score and stars. Boosters are never used, extra moves never
// bought.
//
// The engine's singletons are per process: one LevelPlayer per process (tivra-autoplay forks
// one worker process per core).
//
//   LevelPlayer player({.assets = "my-levels"});
//   PlayResult r = player.play({.level = 12, .seed = 7});
#pragma once

#include <memory>
#include <string>

namespace autoplay {

// ---- Types ----------------------------------------------------------------------------------

struct PlayerOptions {
    std::string assets;      // a content folder searched before everything else; may be empty
    int movesOverride = 0;   // > 0: every level is played with this move limit instead of its own,
                             // and a win ends at the decision (no bonus time, no final score)
};

struct PlayJob {
    int level = 1;
    long seed = 1;
};

// What one play came to.
struct PlayResult {
    int level = 0;
    long seed = 0;
    bool won = false;
    bool decided = false;     // the game screen decided the level (else it stalled)
    int movesLimit = 0;       // the level's move limit as played
    int movesUsed = 0;        // swaps accepted
    int movesLeft = 0;        // at the decision
    unsigned score = 0;       // final (after bonus time on a win)
    int stars = 0;
    int shuffles = 0;         // boards without a move that the game shuffled
    bool deadBoard = false;   // shuffling gave up: no shuffle brought a move
    int goalsLeft = 0;        // goal units still open at the end (boss: blood left)
    double seconds = 0;       // virtual time of the play
    int lesson = -1;          // -1 no lesson, 0 a lesson that never ended, 1 a lesson played to its end
    std::string error;        // a level that could not be opened
};

// ---- The player -----------------------------------------------------------------------------

class LevelPlayer {
public:
    // Starts the game headless in this process; `ok()` tells whether it could.
    explicit LevelPlayer(const PlayerOptions& options);
    ~LevelPlayer();
    LevelPlayer(const LevelPlayer&) = delete;
    LevelPlayer& operator=(const LevelPlayer&) = delete;

    bool ok() const;
    // Levels the game has (its package header).
    int levelCount() const;
    // One whole play; seeds every random source of the game and the bot with `job.seed`.
    PlayResult play(const PlayJob& job);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The result as one compact JSON line, and back (false when the line is not one).
std::string resultToJson(const PlayResult& r);
bool resultFromJson(const std::string& line, PlayResult& out);

}  // namespace autoplay
