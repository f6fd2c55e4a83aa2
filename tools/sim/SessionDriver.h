// SessionDriver: the simulator's game modes. It starts the game headless as the game does
// (content, archives, tables, the player's store in a profile folder, scripted ads and printed
// analytics), puts a first screen on show and reads commands, printing one JSON line for each
// thing a tester needs to see: scene changes, panels opening and closing, the display after a
// frame in which it changed, the decision, sounds, analytics, ads, toasts, energy and gems, and
// every call of the board on its handler.
//
//   tivra-sim --session N [--challenge]    the game screen of level N, as the map opens it
//   tivra-sim --app                        the whole game from its start-up: the home screen
//
// Common options: --profile DIR, --now EPOCH, --ads complete|abort|nofill, --lang 0|1,
// --seed N, --set KEY=VALUE (repeatable), --assets DIR, --keyboard (press, touch, swap and
// tap are made with the keys a player without a mouse would press: Tab to the thing, then
// Enter; the arrows to the cell, then Space and an arrow; an error when the keys cannot). Commands: the board's (swap, tap, tool,
// run, settle, board, quit) and press NAME, touch X Y, drag X1 Y1 X2 Y2, wheel STEPS, back,
// sleep SECONDS, screen, profile, key NAME. On the level map `screen` lists the level buttons on show as
// level_N (with "locked") and `press level_N` taps one.
//
// A popup or panel is an engine::Layer child of the screen with a name ("pause", "win", ...);
// that is how the driver sees it. `runGame` takes the first screen as a function, so another
// mode only has to give its own first screen (the whole game starts at its home screen).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class MainLayer;

namespace sim {

// ---- Types ----------------------------------------------------------------------------------

struct GameOptions {
    int level = 0;                 // --session N
    bool challenge = false;        // --challenge
    std::string profile;           // --profile DIR; empty: a new temporary folder
    std::optional<long long> now;  // --now EPOCH (seconds)
    std::string ads = "complete";  // --ads
    int lang = -1;                 // --lang; -1: the player's choice in the settings, else 0
    long seed = 0;                 // --seed
    std::vector<std::pair<std::string, std::string>> sets;  // --set KEY=VALUE
    std::string assets;            // --assets DIR
    bool keyboard = false;         // --keyboard: press, touch, swap and tap made with keys only
    std::vector<std::string> rest; // arguments the common options do not know
};

// Makes the first screen once the game has started; null (with `error` set) when it cannot.
using FirstScreen = std::function<MainLayer*(const GameOptions& options, std::string& error)>;

// ---- Operations -----------------------------------------------------------------------------

// Reads the common options; the others are left in `out.rest`. False with `error` set.
bool parseGameOptions(const std::vector<std::string>& args, GameOptions& out, std::string& error);
// Starts the game, shows the first screen and runs the commands of standard input until quit
// or its end. The process exit code.
int runGame(const GameOptions& options, const FirstScreen& firstScreen);
// `tivra-sim --session N [--challenge] ...`.
int runSessionMode(const std::vector<std::string>& args);
// `tivra-sim --app ...`: the game's own start-up, then its home screen.
int runAppMode(const std::vector<std::string>& args);

}  // namespace sim
