// OffersCall: the game's own class on the phone side. It decides when the game must end (the
// desktop's window close is that moment here) and calls the native entry `nativeEndGame`.
#pragma once

#include <functional>

namespace platform {

class OffersCall {
public:
    // ---- Native entry point ----
    // Ends the game as the handler installed by the game decides (saves and quits when a screen
    // exists); nothing when no handler is installed.
    static void nativeEndGame();
    // Installs the handler behind nativeEndGame (empty removes it).
    static void setEndGameHandler(std::function<void()> handler);
};

}  // namespace platform
