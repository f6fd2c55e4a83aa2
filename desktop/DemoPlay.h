// DemoPlay: a replayable play of a level's board for measurements and tests.
//
// The random sources are seeded and the frames are 1/60 s of virtual time; every `dragEvery`
// frames a one-cell drag starts from a random cell in a random direction. The same level, seed
// and rhythm play exactly the same frames, so two renderers (or two ways of drawing) can be
// compared frame by frame on one recorded play.
//
//   DemoPlay play(4, 11);
//   play.start();
//   for (int i = 0; i < 600; ++i) { renderer.beginFrame(); play.step(); renderer.draw(placement); }
#pragma once

namespace engine {
class Scene;
}
class ChessLayer;

namespace desktop {

// The board of `level` alone on a scene, with a handler that never runs out of moves (no game
// screen around it), autoreleased; `board` receives the board. An unreadable level gives an
// empty board.
engine::Scene* createBoardDemoScene(int level, ChessLayer** board = nullptr);

class DemoPlay {
public:
    DemoPlay(int level, long seed, int dragEvery = 45);
    // Seeds the random sources and runs the level's board scene (the director must be fresh).
    void start();
    // One frame, with a drag when one is due.
    void step();
    // One frame with no drag (an idle player).
    void stepIdle();
    long frame() const { return frame_; }

private:
    void drag();

    int level_;
    long seed_;
    int dragEvery_;
    long frame_ = 0;
};

}  // namespace desktop
