// Toast: the platform's own short text bubble (the phone's toast; on the desktop the engine
// draws it). Used by the video reward screens and the level map.
#pragma once

#include <string>

namespace kerapo {

class Toast {
public:
    // Shows `text` as a platform toast; nothing without a platform.
    static void makeText(const std::string& text);
};

}  // namespace kerapo
