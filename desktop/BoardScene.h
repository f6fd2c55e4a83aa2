// BoardScene: the scene `tivra --level N` opens: the board of level N on the game screen's
// background, playable with the mouse.
#pragma once

namespace engine {
class Scene;
}

namespace desktop {

// The scene for level `level` (1-based), autoreleased; never null (a level that cannot be
// read shows an empty board, logged).
engine::Scene* createBoardScene(int level);

}  // namespace desktop
