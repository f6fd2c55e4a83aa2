// WorkerPool: plays many jobs on several processes at once. Each worker is a child process
// forked before anything of the game starts, with a LevelPlayer of its own (the engine's
// singletons are per process); the pool hands out one job at a time to whichever worker is
// free, so long and short plays even out, and reports every result as it comes.
//
//   WorkerPool pool(options, 4);
//   pool.run(jobs, [](const PlayResult& r, size_t done) { ... });
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "tools/autoplay/LevelPlayer.h"

namespace autoplay {

class WorkerPool {
public:
    // Called on the parent for each finished play, with the count finished so far.
    using OnResult = std::function<void(const PlayResult& result, size_t done)>;

    WorkerPool(PlayerOptions options, int workers) : options_(std::move(options)), workers_(workers) {}

    // Plays every job; false (with a line on standard error) when a worker could not start or
    // died, in which case the results reported so far are all there is.
    bool run(const std::vector<PlayJob>& jobs, const OnResult& onResult);

    // Worker processes to use by default: the cores this process may run on.
    static int defaultWorkers();

private:
    PlayerOptions options_;
    int workers_;
};

}  // namespace autoplay
