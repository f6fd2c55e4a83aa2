// ScreenshotPlay: what happens before an off-screen picture is taken, so that a screenshot can
// show any moment of a level: a simple player that makes a valid swap whenever the board is at
// rest (`--autoplay`), and presses of named buttons at given times (`--press 6.5:Button_pause`).
//
//   ScreenshotPlay play(options);
//   while (director->getTotalTime() < options.after) { director->step(1.0f / 60); play.afterFrame(); }
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace desktop {

struct Options;

class ScreenshotPlay {
public:
    explicit ScreenshotPlay(const Options& options);
    // Makes the moves and presses that are due after a frame.
    void afterFrame();

private:
    void swapOnce();

    bool autoplay_;
    std::vector<std::pair<float, std::string>> presses_;  // sorted by time
    size_t nextPress_ = 0;
    double lastSwap_ = -1;
};

}  // namespace desktop
