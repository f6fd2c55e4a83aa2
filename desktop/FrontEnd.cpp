/*
 * Turns command-line text into options and runs the game with them, either in a window or
 * off-screen for one PNG. Both ways share the director, the placement computed from the view and
 * the scripted input, and both build the first scene through the same method. The windowed loop
 * waits for events, hands them to the director, steps it, draws what changed and presents it; the
 * off-screen loop steps a virtual clock to the asked moment and takes the picture there. Search
 * paths and the random seed are set before either starts, because building the first scene may
 * already depend on them.
 */
#include "desktop/FrontEnd.h"

#include <SDL2/SDL.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "desktop/GameScene.h"
#include "desktop/ScreenshotPlay.h"
#include "desktop/GLRenderer.h"
#include "desktop/GameWindow.h"
#include "desktop/LoopStats.h"
#include "desktop/OffscreenSurface.h"
#include "desktop/PngCodec.h"
#include "desktop/SdlAudioBackend.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "common/ComfortSettings.h"
#include "common/ContentPaths.h"
#include "common/FolderSource.h"
#include "engine/FileUtils.h"
#include "engine/GLView.h"
#include "engine/KeyboardFocus.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Texture2D.h"

namespace desktop {
namespace {

constexpr float kFrame = 1.0f / 60;
constexpr float kIdleTick = 0.05f;  // the board's own update interval
// The most game time one pass of the window loop may advance. After a stall of 0.5 s the game
// moves on by 0.1 s, so animations continue from where they were instead of jumping, and game time
// falls behind the wall clock.
constexpr float kLongestStep = 0.1f;
constexpr double kVisitAtLeastEvery = 0.5;  // seconds, even when nothing said it changed

using Clock = std::chrono::steady_clock;
// Close to the process start: static initialisation runs before main.
const Clock::time_point gProcessStart = Clock::now();

// The whole text must be a number: "1.5" passes, while "1.5s" and the empty text fail. The output
// is written even on failure, so callers look at the result first.
bool readNumber(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0';
}

// Hands one scripted input to the director; a drag moves in ten steps, with a frame between
// them when `stepBetween` (off-screen), at once otherwise (the window's own frames follow).
void injectScripted(const ScriptedInput& input, bool stepBetween) {
    engine::Director* director = engine::Director::getInstance();
    switch (input.kind) {
    case ScriptedInput::Kind::Tap:
        director->injectTouchBegan(0, input.x, input.y);
        director->injectTouchEnded(0, input.x, input.y);
        break;
    case ScriptedInput::Kind::Drag:
        director->injectTouchBegan(0, input.x, input.y);
        for (int i = 1; i <= 10; ++i) {
            // A drag from y 500 by 50 passes 505, 510 and so on to 550. The tenth move already
            // stands at the end point, so the touch ends where it last moved.
            director->injectTouchMoved(0, input.x, input.y + input.amount * static_cast<float>(i) / 10);
            // These steps advance the game's clock by ten frames, about 0.17 s, before the call
            // returns. The off-screen loop therefore reads the time again before it hands over the
            // next input.
            if (stepBetween) director->step(kFrame);
        }
        director->injectTouchEnded(0, input.x, input.y + input.amount);
        break;
    case ScriptedInput::Kind::Wheel: director->injectScroll(input.x, input.y, 0, input.amount); break;
    case ScriptedInput::Kind::Back:
        director->injectKeyPressed(engine::KeyCode::KEY_BACK);
        director->injectKeyReleased(engine::KeyCode::KEY_BACK);
        break;
    case ScriptedInput::Kind::Key:
        director->injectKeyPressed(input.key);
        director->injectKeyReleased(input.key);
        break;
    }
}

// The game's key for an SDL key: Escape is the back key; arrows, Tab (Shift and Tab), Enter
// and Space drive the keyboard's focus walk and the board's cursor.
engine::KeyCode gameKey(const SDL_Keysym& key) {
    // KEY_NONE stands for a key the game has no use for, and the window's event handler drops it
    // on press and on release.
    switch (key.sym) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return engine::KeyCode::KEY_BACK;
    case SDLK_TAB: return (key.mod & KMOD_SHIFT) ? engine::KeyCode::KEY_BACK_TAB : engine::KeyCode::KEY_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return engine::KeyCode::KEY_ENTER;
    case SDLK_SPACE: return engine::KeyCode::KEY_SPACE;
    case SDLK_LEFT: return engine::KeyCode::KEY_LEFT_ARROW;
    case SDLK_RIGHT: return engine::KeyCode::KEY_RIGHT_ARROW;
    case SDLK_UP: return engine::KeyCode::KEY_UP_ARROW;
    case SDLK_DOWN: return engine::KeyCode::KEY_DOWN_ARROW;
    default: return engine::KeyCode::KEY_NONE;
    }
}

// Processors this process may run on (taskset), at least 1.
unsigned usableProcessors() {
    // A failed query counts as one processor. The result is thus at least 1, which the unsigned
    // subtraction of one in the window's start-up relies on to avoid wrapping round to a huge
    // number.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
}

// The window's size in points for a size of the settings (full screen: the fitted window it
// leaves to).
void windowSizeFor(WindowSize size, engine::Size shape, int& width, int& height) {
    float share = 1.0f;
    switch (size) {
    case WindowSize::Small: share = 0.5f; break;
    case WindowSize::Medium: share = 0.75f; break;
    case WindowSize::Large:
    case WindowSize::FullScreen: share = 1.0f; break;
    case WindowSize::Fitted: share = 4.0f; break;  // as tall as the screen allows
    }
    GameWindow::fittedSize(shape, share, width, height);
}

// Decides whose auto-repeat events reach the game. Back, Enter and Space are left out, so holding
// one of them acts once and not again with every repeat the system sends; holding an arrow keeps
// moving.
bool repeats(engine::KeyCode key) {
    return key == engine::KeyCode::KEY_TAB || key == engine::KeyCode::KEY_BACK_TAB ||
           key == engine::KeyCode::KEY_LEFT_ARROW || key == engine::KeyCode::KEY_RIGHT_ARROW ||
           key == engine::KeyCode::KEY_UP_ARROW || key == engine::KeyCode::KEY_DOWN_ARROW;
}

}  // namespace

// ---- Options --------------------------------------------------------------------------------

std::string usageText() {
    // This text is written by hand, apart from the parser: an option added to parseOptions appears
    // here only when it is added here as well.
    return "usage: tivra [--level N] [--lang 0|1] [--seed N] [--assets DIR] [--size WxH] [--mute]\n"
           "             [--screenshot FILE [--after SECONDS]]\n"
           "       tivra --export FILE | --import FILE\n"
           "  (no option)        the game from its home screen\n"
           "  --export FILE      writes the player's whole progress to FILE (JSON) and ends\n"
           "  --import FILE      replaces the player's progress with FILE's, after checking it whole;\n"
           "                     what it replaces is kept as a progress-backup-*.json file in the\n"
           "                     data folder. Neither opens a window; both refuse while the game runs\n"
           "  --level N          level N directly\n"
           "  --lang 0|1         the language: 0 English, 1 Chinese (default: the one chosen in\n"
           "                     the settings, else from LANG)\n"
           "  --seed N           seeds every random source, for a replayable run\n"
           "  --assets DIR       a content folder searched before the built-in ones\n"
           "  --size WxH         window (or screenshot) size in pixels (default: the settings')\n"
           "  --mute             no sound\n"
           "  --screenshot FILE  no window: writes a PNG of the frame at --after seconds (default 1)\n"
           "  --input WHAT@T     (repeatable) tap:X,Y  drag:X,Y,DY  wheel:STEPS  back  key:NAME\n"
           "                     at T virtual seconds, in design points; NAME is left, right, up,\n"
           "                     down, space, enter, tab, backtab or escape\n"
           "  --press T:NAME     (repeatable, with --screenshot) presses the button NAME at T seconds\n"
           "                     (a layout name such as Button_pause, or level_N on the level map)\n"
           "  --run-for SECONDS  ends the game after that many seconds of wall-clock time\n"
           "  --autoplay         drags pieces with a simulated mouse (for measurements); with\n"
           "                     --screenshot, a simple player swaps whenever the board is at\n"
           "                     rest, and every frame is drawn as the window draws it\n"
           "  --autoscroll       turns a simulated mouse wheel from 3 s on (for measurements)\n"
           "  --stats            prints frame, CPU and memory figures at the end, one JSON line\n"
           "  --fit MODE         letterbox (the window's default: proportions kept, a backdrop\n"
           "                     around) or exact (stretched over the window; screenshots' default)\n"
           "  --redraw MODE      changed (only what changed on the screen, the default) or full\n"
           "  --board-only       with --level: the board alone, without the game screen (for\n"
           "                     measuring the board's own drawing)\n"
           "  --no-lessons       with --level: the level opens as for a player who has seen its\n"
           "                     lesson (--autoplay always does)\n";
}

bool parseScriptedInput(const std::string& text, ScriptedInput& out) {
    const auto at = text.rfind('@');
    if (at == std::string::npos) return false;
    double when = 0;
    if (!readNumber(text.substr(at + 1), when) || when < 0 || when > 3600) return false;
    out.at = static_cast<float>(when);
    const std::string what = text.substr(0, at);
    const auto colon = what.find(':');
    // Without a colon the position is npos and substr takes the whole text, which is how a bare
    // "back" gets its kind.
    const std::string kind = what.substr(0, colon);
    if (kind == "key") {
        out.kind = ScriptedInput::Kind::Key;
        return colon != std::string::npos && engine::keyCodeFromName(what.substr(colon + 1), out.key);
    }
    std::vector<double> numbers;
    if (colon != std::string::npos) {
        size_t from = colon + 1;
        // The bound includes the end of the text on purpose: after a trailing comma, as in
        // "tap:1,2,", the loop runs once more, reads an empty number and refuses the input. "tap:"
        // fails the same way.
        while (from <= what.size()) {
            const auto comma = what.find(',', from);
            double n = 0;
            if (!readNumber(what.substr(from, comma == std::string::npos ? std::string::npos : comma - from), n)) return false;
            numbers.push_back(n);
            if (comma == std::string::npos) break;
            from = comma + 1;
        }
    }
    // The count must match exactly, so a tap with three numbers is refused. Two numbers fill the
    // position, one fills only the amount, and three fill both with the amount last.
    auto take = [&](size_t count) {
        if (numbers.size() != count) return false;
        if (count >= 2) {
            out.x = static_cast<float>(numbers[0]);
            out.y = static_cast<float>(numbers[1]);
        }
        if (count == 1 || count == 3) out.amount = static_cast<float>(numbers.back());
        return true;
    };
    if (kind == "tap") {
        out.kind = ScriptedInput::Kind::Tap;
        return take(2);
    }
    if (kind == "drag") {
        out.kind = ScriptedInput::Kind::Drag;
        return take(3);
    }
    if (kind == "wheel") {
        out.kind = ScriptedInput::Kind::Wheel;
        // A wheel input names no place, so it gets this fixed design point. It is set before
        // take(1), which writes the amount and leaves the position alone.
        out.x = 320;
        out.y = 568;
        return take(1);
    }
    if (kind == "back") {
        out.kind = ScriptedInput::Kind::Back;
        return numbers.empty() && colon == std::string::npos;
    }

    return false;
}

// Reading stops at the first bad argument with its reason in error, and options then keeps what
// the earlier arguments set. A repeated option replaces its former value, except --input and
// --press, which add to their lists.
bool parseOptions(const std::vector<std::string>& args, Options& options, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves the index past the value, so the outer loop does not take it for an option. The
        // value is taken as it stands, even with a leading dash: "--seed -5" gives -5.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        double n = 0;
        if (a == "--help" || a == "-h") {
            options.showHelp = true;
        } else if (a == "--mute") {
            options.mute = true;
        } else if (a == "--board-only") {
            options.boardOnly = true;
        } else if (a == "--no-lessons") {
            options.lessons = false;
        } else if (a == "--autoplay") {
            options.autoplay = true;
        } else if (a == "--press") {
            if (!value(v)) return false;
            const size_t colon = v.find(':');
            // The first colon separates the two parts, so the name itself may contain more of
            // them. "1.5:Button_pause" gives 1.5 and Button_pause, while "1.5:" is refused because
            // no name follows.
            if (colon == std::string::npos || !readNumber(v.substr(0, colon), n) || n < 0 || colon + 1 >= v.size()) {
                error = "--press takes SECONDS:NAME, not '" + v + "'";
                return false;
            }
            options.presses.emplace_back(static_cast<float>(n), v.substr(colon + 1));
        } else if (a == "--autoscroll") {
            options.autoscroll = true;
        } else if (a == "--stats") {
            options.stats = true;
        } else if (a == "--run-for") {
            if (!value(v)) return false;
            if (!readNumber(v, n) || n <= 0 || n > 86400) {
                error = "--run-for takes seconds above 0, not '" + v + "'";
                return false;
            }
            options.runFor = static_cast<float>(n);
        } else if (a == "--level") {
            if (!value(v)) return false;
            // The number is read as a double, so a fraction has to be refused here; "3.5" would
            // otherwise become level 3 in the cast. The upper limit is checked before the cast
            // too, which keeps the value within an int.
            if (!readNumber(v, n) || n < 1 || n != std::floor(n) || n > 100000) {
                error = "--level takes a level number from 1, not '" + v + "'";
                return false;
            }
            options.level = static_cast<int>(n);
            options.openLevel = true;
        } else if (a == "--lang") {
            if (!value(v)) return false;
            if (v != "0" && v != "1") {
                error = "--lang takes 0 (English) or 1 (Chinese), not '" + v + "'";
                return false;
            }
            options.language = v == "1" ? 1 : 0;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            if (!readNumber(v, n) || n != std::floor(n)) {
                error = "--seed takes a whole number, not '" + v + "'";
                return false;
            }
            options.seed = static_cast<long>(n);
        } else if (a == "--after") {
            if (!value(v)) return false;
            if (!readNumber(v, n) || n < 0 || n > 3600) {
                error = "--after takes seconds from 0 to 3600, not '" + v + "'";
                return false;
            }
            options.after = static_cast<float>(n);
        } else if (a == "--input") {
            if (!value(v)) return false;
            ScriptedInput input;
            if (!parseScriptedInput(v, input)) {
                error = "--input takes tap:X,Y@T, drag:X,Y,DY@T, wheel:STEPS@T, back@T or key:NAME@T, not '" + v + "'";
                return false;
            }
            options.inputs.push_back(input);
            // Both run loops walk this list with a single index and stop at the first input that
            // is not yet due, so it must stay sorted by time. The stable sort keeps inputs of the
            // same moment in command-line order: b@2, a@1, c@2 becomes a, b, c.
            std::stable_sort(options.inputs.begin(), options.inputs.end(),
                             [](const ScriptedInput& l, const ScriptedInput& r) { return l.at < r.at; });
        } else if (a == "--fit") {
            if (!value(v)) return false;
            if (v == "letterbox") {
                options.fit = Fit::Letterbox;
            } else if (v == "exact") {
                options.fit = Fit::Exact;
            } else {
                error = "--fit takes letterbox or exact, not '" + v + "'";
                return false;
            }
        } else if (a == "--redraw") {
            if (!value(v)) return false;
            if (v == "changed") {
                options.redraw = RedrawMode::ChangedRegions;
            } else if (v == "full") {
                options.redraw = RedrawMode::Full;
            } else {
                error = "--redraw takes changed or full, not '" + v + "'";
                return false;
            }
        } else if (a == "--screenshot") {
            if (!value(options.screenshot)) return false;
        } else if (a == "--assets") {
            if (!value(options.assets)) return false;
        } else if (a == "--export" || a == "--import") {
            // The check below runs after each of the two options, so the pair is refused in either
            // order. Repeating one of them just replaces its file.
            if (!value(a == "--export" ? options.exportPath : options.importPath)) return false;
            if (!options.exportPath.empty() && !options.importPath.empty()) {
                error = "--export and --import cannot be used together";
                return false;
            }
        } else if (a == "--size") {
            if (!value(v)) return false;
            int w = 0, h = 0;
            // sscanf gives 2 only when both numbers and the x between them were read, so "800"
            // alone is refused. Width and height are then stored as a pair, within 16 to 8192
            // each.
            if (std::sscanf(v.c_str(), "%dx%d", &w, &h) != 2 || w < 16 || h < 16 || w > 8192 || h > 8192) {
                error = "--size takes WIDTHxHEIGHT in pixels, not '" + v + "'";
                return false;
            }
            options.width = w;
            options.height = h;
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    return true;
}

void setUpSearchPaths(const Options& options) {
    // Without --assets the list is empty; it does not hold an empty path, which would be one more
    // folder to search.
    common::useBuiltContent(options.assets.empty() ? std::vector<std::string>{} : std::vector<std::string>{options.assets});
}

void applyFit(engine::GLView& view, engine::Size design, Fit fit) {
    // Both branches set the margins as well as the policy, so a view switched from one fit to the
    // other keeps no margin of the former. The exact fit scales the two axes separately; the other
    // keeps one scale for both.
    if (fit == Fit::Exact) {
        view.setFitMargins({0, 0});
        view.setDesignResolutionSize(design.width, design.height, engine::ResolutionPolicy::EXACT_FIT);
    } else {
        view.setFitMargins({kFitMargin, 0});
        view.setDesignResolutionSize(design.width, design.height, engine::ResolutionPolicy::SHOW_ALL);
    }
}

// A snapshot of the view: it has to be taken again after the frame size or the fit changes. The
// view holds its frame size in floats, and rounding, unlike a plain cast, turns a value just below
// a whole pixel count into that count.
Placement placementOf(const engine::GLView& view) {
    Placement p;
    p.width = static_cast<int>(std::lround(view.getFrameSize().width));
    p.height = static_cast<int>(std::lround(view.getFrameSize().height));
    p.viewport = view.getViewPortRect();
    p.sceneArea = view.getFittedRect();
    return p;
}

// ---- Running --------------------------------------------------------------------------------

FrontEnd::FrontEnd(Options options) : options_(std::move(options)) {
    // Until another handler is set, closing the window ends the director, and the window loop
    // leaves when it sees that. The event handler calls this without a check, so it must hold
    // something callable.
    closeHandler_ = [] { engine::Director::getInstance()->end(); };
}

FrontEnd::~FrontEnd() {
    // FileUtils was given a plain pointer, so the source is taken out of it before the member
    // frees the object.
    if (assetsSource_) engine::FileUtils::getInstance()->removeFileSource(assetsSource_.get());
}

engine::Scene* FrontEnd::makeFirstScene() {
    // A factory, when set, decides alone: the level and the lesson choice below apply only to the
    // game's own scene. Its result may be null, which the off-screen run answers with exit code 2.
    if (sceneFactory_) return sceneFactory_(options_);
    // A bot plays the board for measurements: no lesson stands in its way.
    return createGameScene(options_.level, GameSceneOptions{.lessons = options_.lessons && !options_.autoplay});
}

int FrontEnd::run() {
    setUpSearchPaths(options_);
    // The second condition keeps a repeated run from registering another source while the first is
    // still held.
    if (!options_.assets.empty() && !assetsSource_) {
        // The content folder wins over the resource archives too, once the game mounts them.
        assetsSource_ = std::make_unique<FolderSource>(options_.assets);
        engine::FileUtils::getInstance()->addFileSource(assetsSource_.get(), FolderSource::kPriority);
    }
    // Tests whether a seed was given, not its value, so a seed of 0 counts. Seeding comes before
    // the scene is built, so that random choices made while building it can be replayed too.
    if (options_.seed) engine::Random::seedAll(*options_.seed);
    return options_.screenshot.empty() ? runWindowed() : runOffscreen();
}

// Returns 0 when the picture was written, 1 when writing it failed and 2 when the surface, the
// renderer or the first scene could not be made.
int FrontEnd::runOffscreen() {
    auto* director = engine::Director::getInstance();
    const engine::Size design = director->getWinSize();
    const Fit fit = options_.fit.value_or(Fit::Exact);
    const float margin = fit == Fit::Letterbox ? kFitMargin : 0;
    // A missing size falls back to the design's own, with room for both side margins when
    // letterboxed: a design 600 wide with a margin of 20 would give 640. One design unit is then
    // one pixel.
    const int width = options_.width ? options_.width : static_cast<int>(design.width + 2 * margin);
    const int height = options_.height ? options_.height : static_cast<int>(design.height);
    OffscreenSurface surface;
    if (!surface.create(width, height)) return 2;
    GLRenderer renderer;
    if (!renderer.init()) return 2;
    renderer.setDesignSize(design);
    renderer.setRedrawMode(options_.redraw);
    // The director is not given this view, so the reference held here is what keeps it alive until
    // the placement has been read.
    engine::RefPtr<engine::GLView> view(
        engine::GLView::createWithRect("Tivra", engine::Rect(0, 0, static_cast<float>(width), static_cast<float>(height))));
    applyFit(*view, design, fit);
    renderer.setPlacement(placementOf(*view));
    const Placement placement = placementOf(*view);
    surface.bind();
    // With --autoplay every frame is drawn as the window draws it (what changed, over the last
    // frame), so the picture after a long play is what the window would show. Without it the
    // frames before the one taken are not drawn, but the game must know that it is seen (the
    // board makes its looks only then).
    struct Unseen : engine::Renderer {
        void drawColorRect(const engine::Rect&, const engine::AffineTransform&, const engine::Color4B&) override {}
        void drawSprite(const engine::Sprite&, const engine::AffineTransform&) override {}
    } unseen;
    director->setRenderer(options_.autoplay ? static_cast<engine::Renderer*>(&renderer) : &unseen);
    engine::Scene* scene = makeFirstScene();
    if (!scene) {
        director->setRenderer(nullptr);
        return 2;
    }
    director->runWithScene(scene);
    // Frame by frame: the scripted input, each at its moment, presses of named buttons, and the
    // simple player of --autoplay.
    ScreenshotPlay play(options_);
    size_t nextInput = 0;
    // The clock is a sum of many small steps and may stop a hair short of the asked time. The
    // tolerance keeps such a remainder from causing one more, nearly empty step.
    while (director->getTotalTime() < options_.after - 1e-6 && !director->isEnded()) {
        // Inputs due now go in before the step, so one at 0 s is handed over before the game first
        // moves, and several due together all land in the same frame.
        while (nextInput < options_.inputs.size() && options_.inputs[nextInput].at <= director->getTotalTime() + 1e-6)
            injectScripted(options_.inputs[nextInput++], true);
        renderer.beginFrame();
        // The last step is cut to what remains. With --after 1.01, sixty frames reach 1.0 s and
        // one step of about 0.01 s follows, so the picture shows the asked moment and not the end
        // of a whole frame.
        director->step(static_cast<float>(std::min<double>(kFrame, options_.after - director->getTotalTime())));
        if (options_.autoplay) renderer.draw(placement);
        play.afterFrame();
    }
    // Both modes record the final tree here directly. Without --autoplay the frames so far went to
    // the empty renderer, so there is no earlier recording to take the picture from.
    director->setRenderer(nullptr);
    renderer.recordTree(director->getRunningScene());
    renderer.draw(placement);
    const bool ok = writePng(options_.screenshot, renderer.readPixels(width, height), width, height);
    engine::logInfo("desktop", "screenshot at %.3f s: %s (%zu draw calls, %s)", director->getTotalTime(),
                    options_.screenshot.c_str(), renderer.getStats().drawCalls, surface.describe().c_str());
    // The log line above still reads the director's clock, so the reset has to come after it.
    engine::Director::resetForTests();
    return ok ? 0 : 1;
}

int FrontEnd::runWindowed() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        engine::logError("desktop", "SDL cannot start: %s", SDL_GetError());
        return 2;
    }
    auto* director = engine::Director::getInstance();
    const engine::Size design = director->getWinSize();
    int exitCode = 0;
    {
        // Locals are destroyed in reverse order, so the renderer, declared second, goes before the
        // window whose OpenGL context it draws with. Swapping the two lines would turn that round.
        GameWindow window;
        GLRenderer renderer;
        const Fit fit = options_.fit.value_or(Fit::Letterbox);
        // A window of the shape the fit shows best: the design area and its margins.
        const engine::Size shape{design.width + (fit == Fit::Letterbox ? 2 * kFitMargin : 0), design.height};
        // The player's window size from the settings, unless --size asks for one.
        const bool sizeAsked = options_.width > 0 && options_.height > 0;
        WindowSize appliedSize = ComfortSettings::get().windowSize();
        int openWidth = options_.width, openHeight = options_.height;
        if (!sizeAsked) windowSizeFor(appliedSize, shape, openWidth, openHeight);
        std::unique_ptr<engine::AudioBackend> audio;
        // No sound by choice and no sound because the device did not open end alike: the pointer
        // stays null and the silent backend takes its place, so the engine has a backend in each
        // case.
        if (!options_.mute) audio = SdlAudioBackend::open();
        if (!audio) audio = std::make_unique<SilentAudioBackend>();
        engine::AudioEngine::getInstance()->setBackend(std::move(audio));

        // Opening the window is mostly loading and starting the OpenGL driver. On X11 it happens
        // on a thread of its own, with the context made there and handed over, while this thread
        // runs the game's start-up, builds the first screen and decodes its pictures; nothing
        // else touches the window system meanwhile. Elsewhere the window opens first.
        const char* videoDriver = SDL_GetCurrentVideoDriver();
        // SDL gives a null name when no video driver is running, hence the test before strcmp.
        const bool openAside = videoDriver && std::strcmp(videoDriver, "x11") == 0;
        // This flag is atomic because this thread's decoding polls it while the opener may still
        // be writing it. The plain opened below needs no such care: it is read only after the
        // join, which makes the other thread's writes visible.
        std::atomic<bool> opening{true};
        bool opened = false;
        auto openWindow = [&] {
            // The context is initialised only if the window opened, since the second call is
            // skipped when the first fails.
            opened = window.open("Tivra", openWidth, openHeight, shape, !sizeAsked && appliedSize == WindowSize::FullScreen) &&
                     renderer.initContext();
            // An OpenGL context can be current on one thread at a time. The opener must give it up
            // before it ends, or makeCurrent on this thread could not take it.
            if (openAside) window.releaseContext();
            opening = false;
        };
        std::thread opener;
        if (openAside) opener = std::thread(openWindow);
        else openWindow();

        // The view fits the design size to the framebuffer and maps the mouse back onto it; it
        // takes the framebuffer's size once the window is open.
        engine::GLView* view = engine::GLView::createWithRect(
            "Tivra", engine::Rect(0, 0, static_cast<float>(openWidth > 0 ? openWidth : shape.width),
                                  static_cast<float>(openHeight > 0 ? openHeight : shape.height)));
        applyFit(*view, design, fit);
        director->setOpenGLView(view);
        GLRenderer::decodeForTextureCache();
        director->setRenderer(&renderer);
        // A screen at rest costs no visit of its tree; a visit now and then anyway keeps a change
        // that forgot to say so from showing late by more than that.
        director->setDrawOnlyChanges(true);
        director->runWithScene(makeFirstScene());
        // The first screen's pictures: while the window opens, on the processors it leaves, and
        // what is left of them on every processor before the first frame.
        const unsigned processors = usableProcessors();
        // Two processors are left free, for this thread and the opener: 8 usable ones give 6, and
        // 1 or 2 give 0. The comparison also keeps the unsigned subtraction from wrapping.
        engine::TextureCache::getInstance()->decodeAhead([&] { return opening.load(); }, processors > 2 ? processors - 2 : 0);
        if (opener.joinable()) opener.join();
        // Reached only after the join, when the opener has let go of the context. A window opened
        // on this thread already has its context current, so it skips the second test.
        if (!opened || (openAside && !window.makeCurrent())) {
            // The director lets go of the renderer, which is about to be destroyed, before its own
            // reset, and the audio backend is dropped after that.
            director->setRenderer(nullptr);
            engine::Director::resetForTests();
            engine::AudioEngine::getInstance()->setBackend(nullptr);
            SDL_Quit();
            return 2;
        }
        auto reportWindow = [&](const char* when) {
            int w = 0, h = 0;
            window.sizeInPoints(w, h);
            engine::logInfo("desktop", "%s: the window is %d by %d points%s", when, w, h,
                            window.isFullScreen() ? ", full screen" : "");
        };
        reportWindow("opened");
        renderer.setDesignSize(design);
        renderer.setRedrawMode(options_.redraw);
        int pixelsWide = 0, pixelsHigh = 0;
        window.sizeInPixels(pixelsWide, pixelsHigh);
        // Pixels are used here because the framebuffer can hold more of them than the window has
        // points on a dense display. The first placement is computed from this size, so the order
        // of these calls matters.
        view->setFrameSize(static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh));
        renderer.setPlacement(placementOf(*view));
        // The condition stays true, so this call does not stop early as the one during opening
        // did. One processor is left out for this thread; with a single usable one the count is 0.
        engine::TextureCache::getInstance()->decodeAhead([] { return true; }, processors - 1);
        // Follows the framebuffer's size (resizes, moves between screens).
        auto fitView = [&] {
            int w = 0, h = 0;
            window.sizeInPixels(w, h);
            // A zero size, as a hidden window may report, keeps the last good one instead of
            // fitting the design to nothing. An unchanged size is skipped, so calling this on each
            // drawn pass is cheap.
            if (w > 0 && h > 0 && (static_cast<float>(w) != view->getFrameSize().width ||
                                   static_cast<float>(h) != view->getFrameSize().height))
                view->setFrameSize(static_cast<float>(w), static_cast<float>(h));
        };
        // A size chosen in the settings popup is applied at once; true when it changed the window.
        auto followWindowSize = [&] {
            const WindowSize wanted = ComfortSettings::get().windowSize();
            if (wanted == appliedSize) return false;
            int w = 0, h = 0, nowWide = 0, nowHigh = 0;
            windowSizeFor(wanted, shape, w, h);
            window.sizeInPoints(nowWide, nowHigh);
            // Growth in either direction is enough, and full screen counts as growth without
            // comparing. The comparison is in points, the unit of both sizes.
            const bool grows = wanted == WindowSize::FullScreen || w > nowWide || h > nowHigh;
            if (grows && renderer.isSoftware()) {
                // Mesa's software rasteriser cannot follow a window that grows under it (the X
                // server refuses its next picture): the larger window comes at the next start.
                engine::logInfo("desktop", "the window takes its larger size at the next start");
                // The choice is recorded as applied although the window stays as it is. Otherwise
                // each pass of the loop would find the same difference again and log the same
                // message.
                appliedSize = wanted;
                return false;
            }
            if (wanted == WindowSize::FullScreen) {
                window.setFullScreen(true);
            } else {
                // Full screen is left before the new size is set, so that the size goes to the
                // ordinary window and not to the one filling the screen.
                if (appliedSize == WindowSize::FullScreen) window.setFullScreen(false);
                window.resizeTo(w, h);
            }
            appliedSize = wanted;
            // The frame is drawn anew for the new size (what was kept is of the old one).
            fitView();
            renderer.forgetDrawnFrame();
            reportWindow("settings");
            return true;
        };
        // A window point (y down) in design points (y up), and back.
        auto toDesign = [&](int x, int y) {
            // The way goes through pixels because the view knows only the framebuffer. At two
            // pixels to a point, window point (100, 50) is pixel (200, 100), and the view turns
            // that into design points.
            const engine::Vec2 pixel = window.pointToPixel(static_cast<float>(x), static_cast<float>(y));
            return view->convertFrameToDesign(pixel);
        };
        auto toWindow = [&](float x, float y, int& wx, int& wy) {
            const engine::Vec2 pixel = view->convertDesignToFrame({x, y});
            const engine::Vec2 point = window.pixelToPoint(pixel.x, pixel.y);
            // SDL's mouse events hold whole points, so the fraction is cut off; the place can be
            // up to one point from the exact one, far less than a cell of the board.
            wx = static_cast<int>(point.x);
            wy = static_cast<int>(point.y);
        };
        double lastVisitCheck = 0;
        Placement lastPlacement;

        // mouseDown makes motion a drag only while the left button is held. moving starts true, so
        // the loop runs at its full rate until the first pass shows whether anything moves.
        // exposed and mustDraw gather during event handling and are cleared together just before
        // the step.
        bool mouseDown = false, background = false, mustDraw = true, exposed = false, moving = true;
        bool resizeAsked = false;
        double resizeAskedAt = 0;
        auto last = Clock::now();
        const auto started = last;
        LoopStats figures;
        double cpuMark = LoopStats::processCpuSeconds();
        // The simulated player draws from a source of its own name, so its choices are kept apart
        // from those of other named sources.
        auto& autoplayRandom = engine::Random::source("desktop autoplay");
        double nextAutoplay = 1.0;
        size_t nextInput = 0;
        double nextWheel = 3.0;
        // A drag of one cell from a random cell, as SDL mouse events in window points.
        auto pushDrag = [&] {
            const int ix = static_cast<int>(autoplayRandom.lrand48() % 9), iy = static_cast<int>(autoplayRandom.lrand48() % 9);
            const int dir = static_cast<int>(autoplayRandom.lrand48() % 4);
            const float dx[4] = {40, -40, 0, 0}, dy[4] = {0, 0, 40, -40};
            // Cells are 70 design points wide, so cell (0, 0) has its middle at (38.5, 175). A
            // move of 40 goes beyond the half cell of 35 and ends in the neighbouring cell, here
            // at (78.5, 175) for direction 0. From an outer cell the drag may leave the board.
            const float cx = 3.5f + 70.0f * static_cast<float>(ix) + 35, cy = 140 + 70.0f * static_cast<float>(iy) + 35;
            SDL_Event e{};
            int wx = 0, wy = 0;
            toWindow(cx, cy, wx, wy);
            e.type = SDL_MOUSEBUTTONDOWN;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = wx;
            e.button.y = wy;
            // The press, move and release are queued, not handled here. They reach the game
            // through the same handler as a real mouse, in this order, when the loop next reads
            // events.
            SDL_PushEvent(&e);
            toWindow(cx + dx[dir], cy + dy[dir], wx, wy);
            e = {};
            e.type = SDL_MOUSEMOTION;
            e.motion.x = wx;
            e.motion.y = wy;
            e.motion.state = SDL_BUTTON_LMASK;
            SDL_PushEvent(&e);
            e = {};
            e.type = SDL_MOUSEBUTTONUP;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = wx;
            e.button.y = wy;
            SDL_PushEvent(&e);
        };
        auto toBackground = [&] {
            // Minimising can bring both a focus loss and a minimise event. The guard lets the
            // first one act, so the director and the sound are paused once; the matching guard
            // below does the same for coming back.
            if (background) return;
            background = true;
            if (mouseDown) mouseDown = false;
            director->enterBackground();
            engine::AudioEngine::getInstance()->pauseAll();
        };
        auto toForeground = [&] {
            if (!background) return;
            background = false;
            engine::AudioEngine::getInstance()->resumeAll();
            director->enterForeground();
            // What the window showed may be gone after the time away, so the next pass runs at
            // once instead of waiting out its interval.
            mustDraw = true;
        };
        auto handle = [&](const SDL_Event& e) {
            switch (e.type) {
            case SDL_QUIT:
                closeHandler_();
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: closeHandler_(); break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED: toBackground(); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED: toForeground(); break;
                case SDL_WINDOWEVENT_EXPOSED:
                    // The handler only notes the exposure. Whether the kept picture can be shown
                    // again is decided after all waiting events are read, so several exposures
                    // cost one redraw.
                    exposed = true;
                    mustDraw = true;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // The kept frame has the old size and cannot be drawn over, so it is
                    // forgotten. This event also ends the wait that a size chosen in the settings
                    // started, ahead of its time limit.
                    fitView();
                    renderer.forgetDrawnFrame();
                    mustDraw = true;
                    resizeAsked = false;
                    break;
                default: break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && !mouseDown) {
                    mouseDown = true;
                    const engine::Vec2 p = toDesign(e.button.x, e.button.y);
                    director->injectTouchBegan(0, p.x, p.y);
                }
                break;
            case SDL_MOUSEMOTION:
                if (mouseDown) {
                    const engine::Vec2 p = toDesign(e.motion.x, e.motion.y);
                    director->injectTouchMoved(0, p.x, p.y);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                // A release counts only after a press seen here, so one whose press began outside
                // the window does not end a touch that never started.
                if (e.button.button == SDL_BUTTON_LEFT && mouseDown) {
                    mouseDown = false;
                    const engine::Vec2 p = toDesign(e.button.x, e.button.y);
                    director->injectTouchEnded(0, p.x, p.y);
                }
                break;
            case SDL_KEYDOWN: {
                // Held arrows and Tab repeat; Escape, Enter and Space press once.
                const engine::KeyCode key = gameKey(e.key.keysym);
                // Holding Space sends one press, because its later events carry the repeat flag
                // and are dropped; holding the left arrow passes each of them on.
                if (key != engine::KeyCode::KEY_NONE && (!e.key.repeat || repeats(key))) director->injectKeyPressed(key);
                break;
            }
            case SDL_KEYUP:
                if (const engine::KeyCode key = gameKey(e.key.keysym); key != engine::KeyCode::KEY_NONE)
                    director->injectKeyReleased(key);
                break;
            case SDL_MOUSEWHEEL: {
                // Over the pointer; wheel steps with y above 0 turned away from the player.
                int mx = 0, my = 0;
                // The pointer's place is asked from SDL, because the scroll is handed to the
                // director with a place in the design.
                SDL_GetMouseState(&mx, &my);
                const engine::Vec2 p = toDesign(mx, my);
                // With the flipped direction SDL reports the opposite signs. Turning them back
                // makes a scroll mean the same to the game under either system setting.
                const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                director->injectScroll(p.x, p.y, flip * e.wheel.preciseX, flip * e.wheel.preciseY);
                break;
            }
            default: break;
            }
        };

        while (!director->isEnded()) {
            // Wait for input or for the next frame: at 60 a second while something moves; while
            // only slow loops run (the hint's pulse, the cat's breathing), until the next tick of
            // their clock; at the board's tick while everything stands still. A frame that must
            // be drawn (the first one, an uncovered or resized window) waits for nothing.
            const bool paced = moving || mustDraw;
            float interval = kIdleTick;
            if (paced) {
                interval = kFrame;
            } else if (const float rate = director->getClockTicksWanted(); rate > 0) {
                const double now = director->getTotalTime();
                const double next = static_cast<double>(director->getClockTick(rate) + 1) / rate;
                // At 2.34 s with a rate of 30 and the clock on tick 70, the next tick is at 71/30,
                // about 2.367 s, so the wait is about 0.028 s. The added millisecond wakes the
                // loop just after the tick rather than just before it. A tick already past gives
                // no wait, and a slow rate waits no longer than the idle tick.
                interval = std::clamp(static_cast<float>(next - now) + 0.001f, 0.0f, kIdleTick);
            }
            const float waited = std::chrono::duration<float>(Clock::now() - last).count();
            // Time already spent since the last pass counts: an interval of 0.05 s with 0.02 s
            // gone waits 30 ms. A late pass gives zero and only looks for events that are already
            // there.
            const int timeoutMs = mustDraw ? 0 : std::max(0, static_cast<int>((interval - waited) * 1000.0f));
            SDL_Event e;
            // Counted before the events are read and compared further down, so only input that
            // reached the director makes the pass run early. Moving the mouse with no button held
            // does not.
            const uint64_t inputBefore = director->getInputCount();
            // The first call sleeps until an event or the timeout, and the inner loop then empties
            // the queue, so everything that arrived is handled before the game steps.
            if (SDL_WaitEventTimeout(&e, timeoutMs)) {
                handle(e);
                while (SDL_PollEvent(&e)) handle(e);
            }
            // An event may just have closed the game; leaving here avoids one more step and frame
            // for it.
            if (director->isEnded()) break;
            const auto now = Clock::now();
            const double sinceStart = std::chrono::duration<double>(now - started).count();
            if (options_.runFor > 0 && sinceStart >= options_.runFor) break;
            // A new size from the settings: nothing is drawn until the window system has made
            // it (the drawing surface follows only then), or a quarter of a second has passed.
            if (followWindowSize()) {
                resizeAsked = true;
                resizeAskedAt = sinceStart;
                mustDraw = true;
            }
            if (resizeAsked && sinceStart - resizeAskedAt < 0.25) continue;
            resizeAsked = false;
            if (options_.autoplay && sinceStart >= nextAutoplay) {
                // The next drag is set from the present moment and not from the planned one, so a
                // stall is not followed by a burst of drags catching up.
                nextAutoplay = sinceStart + 1.5;
                pushDrag();
            }
            // --input at its virtual moment; --autoscroll turns the wheel ten times a second,
            // the other way every two seconds.
            while (nextInput < options_.inputs.size() && director->getTotalTime() >= options_.inputs[nextInput].at)
                injectScripted(options_.inputs[nextInput++], false);
            if (options_.autoscroll && sinceStart >= nextWheel) {
                nextWheel = sinceStart + 0.1;
                SDL_Event wheel{};
                wheel.type = SDL_MOUSEWHEEL;
                wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
                // At 3 s the division gives 1, which is odd, so the wheel turns by -1; from 4 s it
                // gives 2 and the turn is 1. The event handler reads preciseY, so that field has
                // to be filled as well as y.
                wheel.wheel.y = static_cast<int>(sinceStart / 2) % 2 ? -1 : 1;
                wheel.wheel.preciseY = static_cast<float>(wheel.wheel.y);
                SDL_PushEvent(&wheel);
            }
            const float elapsed = std::chrono::duration<float>(now - last).count();
            const bool input = director->getInputCount() != inputBefore;
            // The wait is cut to whole milliseconds and can end early: 16 ms for a frame of 16.7.
            // The slack accepts anything from 15 ms, which spares a second short wait. A skipped
            // pass leaves last untouched, so its time is still part of the next step.
            if (elapsed < interval * 0.9f && !input && !mustDraw) continue;
            last = now;
            // An uncovered window shows its kept back buffer again; one that swaps draws anew.
            // Before the first frame there is nothing to show again: that frame draws it all.
            if (exposed && figures.started() && !window.presentAgain()) {
                // Both calls are needed: forgetting the frame makes the renderer draw all of it,
                // and the request makes the director visit its tree, which it would skip when
                // nothing in the game changed.
                renderer.forgetDrawnFrame();
                director->requestDraw();
            }
            exposed = mustDraw = false;
            LoopStats::Pass pass;
            pass.wallSeconds = elapsed;
            pass.paced = paced;
            // The frame is recorded for where it goes: what lies wholly outside is left out.
            fitView();
            const Placement placement = placementOf(*view);
            renderer.setPlacement(placement);
            // A new placement needs a visit even if the game stands still, because what was left
            // out as lying outside depends on it. The half second is measured in wall-clock time
            // and restarts with a visit asked for here.
            if (!(placement == lastPlacement) || sinceStart - lastVisitCheck >= kVisitAtLeastEvery) {
                director->requestDraw();
                lastPlacement = placement;
                lastVisitCheck = sinceStart;
            }
            const auto stepStart = Clock::now();
            director->step(std::min(elapsed, kLongestStep));
            const auto drawStart = Clock::now();
            pass.stepMs = std::chrono::duration<double, std::milli>(drawStart - stepStart).count();
            const std::vector<PixelRect>& changed = renderer.draw(placement, window.keepsBackBuffer());
            // No changed area means the screen already shows this frame. Nothing is presented
            // then, and the pass counts as a still one when the next wait is chosen.
            pass.presented = !changed.empty();
            if (pass.presented) {
                window.present(changed);
                const GLRenderer::Stats& drawn = renderer.getStats();
                pass.drawCalls = drawn.drawCalls;
                const double designPixels = static_cast<double>(placement.viewport.size.width) *
                                            static_cast<double>(placement.viewport.size.height);
                // A share of the viewport's area: 150,000 pixels drawn in a viewport of 600 by
                // 1000 give 0.25. The lower bound of one pixel avoids dividing by zero when the
                // viewport is empty.
                pass.drawnShare = static_cast<double>(drawn.pixels) / std::max(1.0, designPixels);
                pass.drawMs = std::chrono::duration<double, std::milli>(Clock::now() - drawStart).count();
                if (!figures.started()) {
                    figures.firstFrame(std::chrono::duration<double, std::milli>(Clock::now() - gProcessStart).count());
                    // Moving the mark here keeps the processor time of starting up out of the
                    // first pass, just as its wall-clock time is set to zero below.
                    cpuMark = LoopStats::processCpuSeconds();
                    pass.wallSeconds = 0;  // the run starts at its first frame
                }
            }
            // Measured from mark to mark, so the cost of handling events and of passes that were
            // skipped falls to the next recorded pass and is not lost.
            const double cpuNow = LoopStats::processCpuSeconds();
            pass.cpuSeconds = cpuNow - cpuMark;
            cpuMark = cpuNow;
            figures.pass(pass);
            // Stepped loops wait for their ticks instead of keeping the loop at 60 a second.
            moving = pass.presented ||
                     director->getActionManager()->getNumberOfRunningActions() > director->getSteppedActionCount();
            // Samples once in 60 frames of the director, about once a second at full rate and less
            // often at rest, and not before the first frame has been shown.
            if (options_.stats && figures.started() && pass.stepMs >= 0 && director->getTotalFrames() % 60 == 0)
                figures.sampleMemory();
        }
        if (options_.stats) std::printf("%s\n", figures.json().c_str());
        // The director drops the renderer first and is then reset while the window and its context
        // still exist. The audio backend goes last, once the director has been reset.
        director->setRenderer(nullptr);
        engine::Director::resetForTests();
        engine::AudioEngine::getInstance()->setBackend(nullptr);
        exitCode = 0;
    }
    // The block above has ended, so the renderer and the window are destroyed before SDL shuts
    // down.
    SDL_Quit();
    return exitCode;
}

}  // namespace desktop
