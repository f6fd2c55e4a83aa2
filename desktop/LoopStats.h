// LoopStats: what `tivra --stats` prints at the end of a run, one JSON line: how the window's
// loop spent the process's CPU time over the whole run, from the first frame presented to the
// end.
//
// Every pass of the loop is one sample: the wall time since the previous pass, the CPU time the
// process used in it (all threads, the software rasteriser's included), and whether it
// presented a frame. Passes that present a frame after the one before are the moving ones
// (frames per second, CPU per frame, frames late); a pass that presents after the loop waited for
// a slow loop's tick (the hint's pulse, the cat's breathing) is a loop frame (`loop_frames`); the
// passes that present nothing are resting. The CPU is also summed per second of the run
// (`cpu_timeline`), so that the phases of one run (pieces falling, the hint pulsing, nothing
// moving) can be read apart, and cross-checked against /proc/self/stat at the end.
//
//   LoopStats stats;
//   stats.pass({elapsed, cpu, stepMs, drawMs, presented, share, calls});
//   std::puts(stats.json().c_str());
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace desktop {

class LoopStats {
public:
    struct Pass {
        double wallSeconds = 0;  // since the previous pass
        double cpuSeconds = 0;   // the process's, all threads, in that time
        double stepMs = -1;      // the director's step with recording; -1 when it did not step
        double drawMs = 0;       // drawing and presenting, main thread wall time
        bool presented = false;
        bool paced = true;       // run a frame after the one before, as while things move
        double drawnShare = 0;   // of the scene's pixels drawn again
        size_t drawCalls = 0;
    };

    // The process's CPU time in seconds, all threads.
    static double processCpuSeconds();
    // The same from /proc/self/stat (clock ticks); -1 when it cannot be read.
    static double procStatCpuSeconds();
    // Anonymous resident memory in megabytes, from /proc/self/status; -1 when unknown.
    static double rssAnonMegabytes();

    // Marks the first frame presented, `msSinceStart` after the process began: the run's figures
    // start there.
    void firstFrame(double msSinceStart);
    bool started() const { return firstFrameMs_ >= 0; }
    void pass(const Pass& p);
    void sampleMemory();
    std::string json() const;

private:
    double firstFrameMs_ = -1;
    double procCpuAtStart_ = -1;
    size_t passes_ = 0, steps_ = 0, frames_ = 0, loopFrames_ = 0, late_ = 0, drawCalls_ = 0;
    double wall_ = 0, cpu_ = 0;
    double animatingWall_ = 0, animatingCpu_ = 0, drawnShare_ = 0;
    double restingWall_ = 0, restingCpu_ = 0;
    bool lastPresented_ = false;
    std::vector<double> stepMs_, drawMs_;
    std::vector<double> timeline_;  // CPU seconds per wall second of the run
    double peakRssAnon_ = 0;
};

}  // namespace desktop
