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

namespace desktop {

class DemoPlay {
public:
    DemoPlay(int level, long seed, int dragEvery = 45);
    // Seeds the random sources and runs `scene`, or the level's board scene when null (the
    // director must be fresh).
    void start(engine::Scene* scene = nullptr);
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
