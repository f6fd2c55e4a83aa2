// SoundPreload: the sound effects read ahead when the sound player starts.
//
// A detached worker reads the preload lists "sounds/SFX/list.txt", "sounds/list.txt" and
// "sounds/Vocal/list.txt", in that order, and hands the names back to the main thread, where the
// audio engine preloads each as "sounds/SFX/" + name (the lists name effects of that folder,
// whichever list they are in). The worker touches no node and no sound device.
//
// Example: SoundPreload::start();  // once, from SoundPlayer's creation
#pragma once

#include <chrono>
#include <string>
#include <vector>

class SoundPreload {
public:
    // The lists, in reading order, and the folder every listed name is in.
    static const std::vector<std::string>& lists();
    static constexpr const char* kFolder = "sounds/SFX/";

    // Starts a detached worker; the audio engine preloads its names on the main thread at the
    // start of a later frame. Call on the main thread.
    static void start();
    // The full names to preload, read from the lists now (what a worker reads).
    static std::vector<std::string> readNames();

    // Workers still reading; tests wait for none before stepping the director.
    static int running();
    // Waits until no worker is reading, at most `limit`; true when none is.
    static bool waitForWorkers(std::chrono::milliseconds limit);
};
