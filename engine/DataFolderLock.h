// DataFolderLock: one running game per data folder.
//
// The settings store takes an exclusive lock on the folder its file lives in when it first
// reads it (an flock on the folder itself, so no file is left behind), and keeps it until the
// process ends. A second game started on the same folder finds the lock taken: its store reads
// but never writes, never removes another process's temporary files, and the start-up tells
// the player that the game is already running. A killed process loses its lock with it.
#pragma once

#include <string>

namespace engine {

class DataFolderLock {
public:
    // ---- Types ----
    enum class State {
        Held,    // this process holds the folder
        InUse,   // another live process holds it
        Failed,  // the folder could not be opened or locked (logged)
    };

    // ---- Operations ----
    // Locks `folder` for this process (at once; nothing waits). Asking again for a folder this
    // process holds gives Held.
    static State acquire(const std::string& folder);
    // Whether this process holds `folder` now.
    static bool isHeld(const std::string& folder);
    // Gives up every folder this process holds, as a process that ends does (tests).
    static void releaseAll();
};

}  // namespace engine
