/*
 * Sums up the main loop's passes and turns the sums into one JSON line. firstFrame starts the
 * account, and until it has run pass drops whatever it is given. From then on pass adds each
 * sample to the run's totals and then to the moving figures, the loop frame count or the resting
 * figures. json derives percentages, rates and quantiles from these sums and reads the kernel's
 * own CPU count a second time to compare. The static readers take their numbers from the system
 * and touch no shared state.
 */
#include "desktop/LoopStats.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace desktop {
namespace {

constexpr double kFrameSeconds = 1.0 / 60;

// Takes the vector by value, so sorting leaves the caller's samples in their order. The index is
// rounded down and nothing is interpolated: for ten values and q 0.95, 0.95 * 9 = 8.55 picks index
// 8, the ninth smallest. No samples give 0.
double quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
}

}  // namespace

double LoopStats::processCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double LoopStats::procStatCpuSeconds() {
    FILE* f = std::fopen("/proc/self/stat", "r");
    if (!f) return -1;
    char buf[1024] = {};
    const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = '\0';
    // Fields after the command name (which may hold spaces) start past the last ')'.
    const char* p = std::strrchr(buf, ')');
    if (!p) return -1;
    unsigned long utime = 0, stime = 0;
    // state ppid pgrp session tty tpgid flags minflt cminflt majflt cmajflt utime stime
    if (std::sscanf(p + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2) return -1;
    // The kernel counts in clock ticks: at 100 ticks a second, 200 user and 50 system ticks make
    // 2.5 seconds.
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double LoopStats::rssAnonMegabytes() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    // Stays negative when no line matches, which the return turns into -1.
    double kb = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "RssAnon: %lf kB", &kb) == 1) break;
    std::fclose(f);
    return kb < 0 ? -1 : kb / 1024.0;
}

// Only the first call counts. The kernel's CPU count is kept here so that json can subtract what
// was spent before the first frame.
void LoopStats::firstFrame(double msSinceStart) {
    if (started()) return;
    firstFrameMs_ = msSinceStart;
    procCpuAtStart_ = procStatCpuSeconds();
}

void LoopStats::pass(const Pass& p) {
    if (!started()) return;
    ++passes_;
    wall_ += p.wallSeconds;
    cpu_ += p.cpuSeconds;
    // wall_ already includes this pass, so a pass that crosses a second is charged whole to the
    // one it ends in: from 1.95 s, a pass of 0.1 s goes to index 2.
    const auto second = static_cast<size_t>(wall_);
    // A pass longer than a second skips entries; the resize fills them with zero.
    if (timeline_.size() <= second) timeline_.resize(second + 1, 0.0);
    timeline_[second] += p.cpuSeconds;
    if (p.stepMs >= 0) {
        ++steps_;
        stepMs_.push_back(p.stepMs);
    }
    // Its time goes into the run's totals and the timeline but into neither the moving nor the
    // resting sums, since the wait before it would drag down the frames per second.
    if (p.presented && !p.paced) {
        // A slow loop's tick after a wait: a frame, not one of the moving ones.
        ++frames_;
        ++loopFrames_;
    } else if (p.presented) {
        ++frames_;
        animatingWall_ += p.wallSeconds;
        animatingCpu_ += p.cpuSeconds;
        drawnShare_ += p.drawnShare;
        drawMs_.push_back(p.drawMs);
        drawCalls_ = p.drawCalls;
        // Late means more than one and a half frames, 25 ms at 60 a second. It counts only when
        // the pass before also presented; after a resting pass there is no steady rhythm to be
        // late for.
        if (lastPresented_ && p.wallSeconds > 1.5 * kFrameSeconds) ++late_;
    } else {
        restingWall_ += p.wallSeconds;
        restingCpu_ += p.cpuSeconds;
    }
    lastPresented_ = p.presented;
}

// An unreadable status file gives -1, which the maximum ignores.
void LoopStats::sampleMemory() { peakRssAnon_ = std::max(peakRssAnon_, rssAnonMegabytes()); }

std::string LoopStats::json() const {
    auto percent = [](double cpu, double wall) { return wall > 0 ? 100.0 * cpu / wall : 0.0; };
    // Negative when either reading failed: a failed second one is -1 less a start of at least 0.
    // It is then printed as -1 and not as a percentage.
    const double procCpu = procCpuAtStart_ >= 0 ? procStatCpuSeconds() - procCpuAtStart_ : -1;
    std::string timeline = "[";
    // The last second is cut short by the end of the run: left out.
    const size_t whole = timeline_.empty() ? 0 : timeline_.size() - 1;
    for (size_t i = 0; i < whole; ++i) {
        char item[24];
        // CPU seconds within one wall second, times 100, are a percentage: 0.25 s prints as 25.0.
        // Several busy threads can take it above 100.
        std::snprintf(item, sizeof item, "%s%.1f", i ? "," : "", 100.0 * timeline_[i]);
        timeline += item;
    }
    timeline += "]";
    // The animating sums leave loop frames out, so the averages per frame must divide by this
    // count and not by frames_.
    const size_t moving = frames_ - loopFrames_;
    char buf[1024];
    std::snprintf(
        buf, sizeof buf,
        "{\"first_frame_ms\":%.1f,\"run_seconds\":%.2f,\"cpu_percent\":%.2f,\"proc_cpu_percent\":%.2f,"
        "\"steps\":%zu,\"frames\":%zu,\"loop_frames\":%zu,\"moving_fps\":%.1f,\"late_frames\":%zu,\"cpu_ms_per_frame\":%.2f,"
        "\"drawn_share\":%.3f,\"step_ms_median\":%.3f,\"step_ms_p95\":%.3f,\"draw_ms_median\":%.3f,"
        "\"draw_calls_last\":%zu,\"resting_seconds\":%.2f,\"resting_cpu_percent\":%.2f,\"rss_anon_mb_peak\":%.1f,"
        "\"cpu_timeline\":",
        firstFrameMs_, wall_, percent(cpu_, wall_), procCpu >= 0 ? percent(procCpu, wall_) : -1.0, steps_, frames_,
        loopFrames_, animatingWall_ > 0 ? static_cast<double>(moving) / animatingWall_ : 0.0, late_,
        moving ? 1000.0 * animatingCpu_ / static_cast<double>(moving) : 0.0,
        moving ? drawnShare_ / static_cast<double>(moving) : 0.0, quantile(stepMs_, 0.5), quantile(stepMs_, 0.95),
        quantile(drawMs_, 0.5), drawCalls_, restingWall_, percent(restingCpu_, restingWall_), peakRssAnon_);
    // The timeline grows with the length of the run, so it is joined as a string and kept out of
    // the fixed buffer.
    return std::string(buf) + timeline + "}";
}

}  // namespace desktop
