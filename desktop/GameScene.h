// GameScene: the game screen as the desktop opens it with `tivra --level N`: what the screen
// needs of the game is started once (the player's data, the tables, the level loader, the
// message queue, the string table, the maps it goes back to; the window runs the game's own
// start-up first), then the level is put on show.
//
//   engine::Director::getInstance()->runWithScene(desktop::createGameScene(3));
#pragma once

namespace engine {
class Scene;
}

namespace desktop {

// ---- Types ----------------------------------------------------------------------------------

struct GameSceneOptions {
    // Play the level's lesson when it has one and the player has not finished it. Off for
    // measurements, where a bot plays the board.
    bool lessons = true;
};

// ---- Operations -----------------------------------------------------------------------------

// Starts what the game screen needs (once per process; later calls do nothing).
void startGame();
// The scene of the game screen of `level` (1-based), autoreleased. A level the game does not
// have opens the level map instead, with a log line.
engine::Scene* createGameScene(int level, const GameSceneOptions& options = {});

}  // namespace desktop
