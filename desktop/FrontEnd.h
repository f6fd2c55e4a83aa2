// FrontEnd: the `tivra` program: its options, where it finds content, and its two ways of
// running: in a window (the game, played with the mouse) or off-screen (a PNG of one frame).
//
// In a window the loop waits on SDL events. While something moves it steps the director and
// draws at 60 frames a second, and each frame draws only what changed on the screen; once a
// frame changes nothing it draws and presents nothing and the loop wakes only for input or the
// board's timers (a step every 50 ms). An engine view fits the 640 by 1136 design size to the
// window's framebuffer, letterboxed by default (one scale, the design's proportions kept, the
// board's frame never cut, a backdrop in the margins) or stretched with the exact fit; it maps
// the mouse back onto the design. The mouse is touch 0, Escape is the back key, the close
// button ends the game and losing focus or minimising sends the game to the background.
//
//   tivra                 (the home screen)
//   tivra --level 3
//   tivra --screenshot shot.png --after 2.5 --level 1 --seed 7
//   tivra --screenshot map.png --after 4 --input tap:320,310@1.5 --input wheel:-3@3
//   tivra --run-for 10 --autoplay --stats      (figures: frames, CPU, memory)
//   tivra --export ~/tivra-progress.json        (the player's progress, to move it elsewhere)
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/GLRenderer.h"
#include "engine/Event.h"

class FolderSource;

namespace engine {
class GLView;
class Scene;
}

namespace desktop {

// A touch, drag, wheel turn or key at a moment of virtual time, for screenshots and
// measurements of any screen: "tap:X,Y@T", "drag:X,Y,DY@T", "wheel:STEPS@T", "back@T",
// "key:NAME@T" (design points, seconds; the key names of engine::keyCodeFromName).
struct ScriptedInput {
    enum class Kind { Tap, Drag, Wheel, Back, Key } kind = Kind::Tap;
    float x = 0, y = 0, amount = 0;
    engine::KeyCode key = engine::KeyCode::KEY_NONE;
    float at = 0;
};

// How the design area fits the window.
enum class Fit : uint8_t {
    Letterbox,  // one scale, the design area and its side margins in view, a backdrop around
    Exact,      // the design area stretched over the whole window, each axis on its own
};

// Design points kept in view beside the design area when letterboxed: a 9-wide board's frame
// reaches 2.5 points past its left edge.
inline constexpr float kFitMargin = 8;

struct Options {
    int level = 1;
    bool openLevel = false;      // --level given: that level's board instead of the home screen
    bool boardOnly = false;      // --board-only: the level's board without the game screen
    bool lessons = true;         // --no-lessons: the level opens as for a player who has seen its lesson
    int language = -1;           // --lang: 0 or 1 (Chinese); -1 from the environment
    std::string screenshot;      // "" runs in a window
    float after = 1.0f;          // virtual seconds before the screenshot
    std::optional<long> seed;    // random sources seeded for a replayable run
    std::string assets;          // a content folder searched first
    int width = 0, height = 0;   // window or screenshot size in pixels; 0 picks one
    bool mute = false;           // no audio device even when there is one
    bool showHelp = false;
    std::vector<ScriptedInput> inputs;  // --input, in time order
    // Off screen: buttons pressed by name at virtual times ("--press 6.5:Button_pause").
    std::vector<std::pair<float, std::string>> presses;
    // For measurements: end after this many wall-clock seconds (0: run until closed), drag
    // random pieces through the window's own event queue, print figures at the end.
    float runFor = 0;
    bool autoplay = false;
    bool autoscroll = false;
    bool stats = false;
    // Letterboxed in a window, exact (the design size) for screenshots unless asked.
    std::optional<Fit> fit;
    RedrawMode redraw = RedrawMode::ChangedRegions;
    // --export FILE / --import FILE: the player's progress written to or read from FILE, with
    // no window; the program then ends.
    std::string exportPath;
    std::string importPath;
};

// Reads one --input value; false when it has not the form above.
bool parseScriptedInput(const std::string& text, ScriptedInput& out);
// Reads the command line; false with `error` set when it cannot.
bool parseOptions(const std::vector<std::string>& args, Options& options, std::string& error);
// What `tivra --help` prints.
std::string usageText();

// Search paths: --assets, then the build's generated content, then the source tree's assets.
void setUpSearchPaths(const Options& options);
// Sets `view` to fit the design size as `fit` says.
void applyFit(engine::GLView& view, engine::Size design, Fit fit);
// Where the renderer draws for `view`: its frame, the design area and the area kept in view.
Placement placementOf(const engine::GLView& view);

// Makes the first scene (the game's start-up); without one the game screen of `options.level`
// shows.
using SceneFactory = std::function<engine::Scene*(const Options&)>;

class FrontEnd {
public:
    explicit FrontEnd(Options options);
    ~FrontEnd();
    // Replaces the first scene (the app layer's start-up, tests).
    void setSceneFactory(SceneFactory factory) { sceneFactory_ = std::move(factory); }
    // What the window's close button does; Director::end by default.
    void setCloseHandler(std::function<void()> handler) { closeHandler_ = std::move(handler); }

    // Runs until the game ends (window) or the screenshot is written; the process exit code.
    int run();
    int runOffscreen();
    int runWindowed();

private:
    engine::Scene* makeFirstScene();

    Options options_;
    std::unique_ptr<::FolderSource> assetsSource_;  // --assets, ahead of the resource archives
    SceneFactory sceneFactory_;
    std::function<void()> closeHandler_;
};

}  // namespace desktop
