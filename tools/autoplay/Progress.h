// Progress: the progress bar of a long run on standard error, with the time spent and an
// estimate of the time left (from the pace so far). On a terminal it redraws one line; into a
// file or a pipe it writes a line at every tenth of the work.
//
//   Progress bar(total, "plays");
//   bar.update(done);  ...  bar.finish();
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace autoplay {

class Progress {
public:
    Progress(size_t total, std::string unit);

    // `done` of the total are finished.
    void update(size_t done);
    // Ends the line with the whole time taken.
    void finish();
    // Seconds since the bar was made.
    double elapsed() const;

    // The bar's text for `done` of `total` after `elapsed` seconds (without the carriage return).
    static std::string line(size_t done, size_t total, double elapsed, const std::string& unit);
    // 75 s as "1:15", an hour and more as "1:02:03".
    static std::string clock(double seconds);

private:
    size_t total_;
    std::string unit_;
    bool terminal_;
    int lastTenth_ = -1;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDraw_;
};

}  // namespace autoplay
