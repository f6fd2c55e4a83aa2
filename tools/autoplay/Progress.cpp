/*
 * Formats a text progress bar and limits how often it is written. The constructor asks once
 * whether standard error is a terminal, and that answer picks the brake update uses: elapsed time
 * on a terminal, a change of tenth elsewhere. Times count from the steady clock reading taken at
 * construction, while line and clock only format what they are given.
 */
#include "tools/autoplay/Progress.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>

namespace autoplay {

Progress::Progress(size_t total, std::string unit)
    : total_(total), unit_(std::move(unit)), terminal_(::isatty(STDERR_FILENO) != 0),
      start_(std::chrono::steady_clock::now()), lastDraw_(start_) {}

double Progress::elapsed() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

std::string Progress::clock(double seconds) {
    // Rounding comes before the split into parts, so 59.6 s prints as "1:00", not "0:60".
    const long s = std::lround(std::max(0.0, seconds));
    char text[32];
    if (s >= 3600) std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    else std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    return text;
}

std::string Progress::line(size_t done, size_t total, double elapsed, const std::string& unit) {
    constexpr int kWidth = 30;
    // An empty total counts as finished, which also avoids a division by zero.
    const double share = total ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
    const int filled = static_cast<int>(share * kWidth);
    std::string bar(static_cast<size_t>(filled), '#');
    bar.resize(kWidth, '.');
    std::string left = "?";
    // Average time per finished item times the items left: 10 of 40 after 20 s is 2 s each, so
    // "1:00". With nothing finished there is no pace yet and "?" stays.
    if (done > 0) left = clock(elapsed / static_cast<double>(done) * static_cast<double>(total - done));
    char text[160];
    std::snprintf(text, sizeof text, "[%s] %3d%% %zu/%zu %s, %s spent, about %s left", bar.c_str(),
                  static_cast<int>(share * 100), done, total, unit.c_str(), clock(elapsed).c_str(), left.c_str());
    return text;
}

void Progress::update(size_t done) {
    const auto now = std::chrono::steady_clock::now();
    if (terminal_) {
        // The last update skips the 200 ms limit, so the bar ends full.
        if (done < total_ && now - lastDraw_ < std::chrono::milliseconds(200)) return;
        lastDraw_ = now;
        std::fprintf(stderr, "\r%s", line(done, total_, elapsed(), unit_).c_str());
        std::fflush(stderr);
        return;
    }
    // 7 of 50 gives tenth 1. Since lastTenth_ starts at -1, the first call writes a line even at
    // tenth 0.
    const int tenth = total_ ? static_cast<int>(done * 10 / total_) : 10;
    if (tenth == lastTenth_) return;
    lastTenth_ = tenth;
    std::fprintf(stderr, "%s\n", line(done, total_, elapsed(), unit_).c_str());
}

void Progress::finish() {
    if (terminal_) std::fprintf(stderr, "\n");
    std::fprintf(stderr, "%zu %s in %s\n", total_, unit_.c_str(), clock(elapsed()).c_str());
}

}  // namespace autoplay
