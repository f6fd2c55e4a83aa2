// tivra-sim: runs the real board on the headless engine, driven by commands on standard input,
// and writes one JSON object per line to standard output: every call the board makes on its
// handler and its session, every sound it plays, and board dumps on request.
//
//   tivra-sim [--assets DIR] [--seed N] (--level FILE | --level-number N [--challenge]) [--sheet FILE]
//   tivra-sim --session N [--challenge] [...]   the real game screen (see SessionDriver.h)
//   tivra-sim --app [...]                       the whole game from its home screen
//   tivra-sim --help                            the usage
//
// Commands: swap IX IY DIR (up, down, left, right), tap IX IY, tool N, run SECONDS, settle,
// board, board text, quit. A line it cannot read gets {"error":"..."} and the run goes on.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "board/BoardText.h"
#include "board/CBox.h"
#include "board/CCannon.h"
#include "board/CGhost.h"
#include "board/CRope.h"
#include "board/CStone.h"
#include "board/Candy.h"
#include "board/ChessGeometry.h"
#include "board/ChessHandlerDelegate.h"
#include "board/ChessLayer.h"
#include "board/MapsLoader.h"
#include "common/ContentPaths.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "tools/sim/BoardJson.h"
#include "tools/sim/SessionDriver.h"
#include "tools/sim/SimJson.h"

using sim::JsonObject;
using sim::pieceJson;
using sim::piecesJson;

namespace {

// Step length for both `run` and `settle`, so the board sees the same frame size whichever command
// advances it.
constexpr float kFrame = 1.0f / 60;
// In virtual seconds, about 7200 frames. The usage text and the give-up message of `settle` repeat
// this figure and must change with it.
constexpr float kSettleLimit = 120.0f;

// Flushes after each line so that a program reading through a pipe gets the answer before it sends
// its next command.
void emit(const JsonObject& o) {
    std::fputs(o.text().c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Time as the director has counted it from its frames, not the wall clock; it stamps the lines and
// measures the limit of `settle`.
double now() { return engine::Director::getInstance()->getTotalTime(); }

// Starts a line with its time and name. Callers chain further members onto the returned temporary
// and pass it to emit in the same expression, because the setters return a reference that dies
// with it.
JsonObject event(const char* name) {
    JsonObject o;
    o.num("t", now()).str("event", name);
    return o;
}

// Plays both the board's handler and its session. It prints the calls it receives and keeps just
// enough counts (swaps, extra moves, candies by colour) to answer the board's questions about
// moves and goals.
class Simulator : public ChessHandlerDelegate, public ChessSessionOps {
public:
    // Holds the level by reference and doesn't own the board, so both must outlive this object.
    Simulator(ChessLayer* board, const _T_CANDY_MAPS& level) : board_(board), level_(level) {}

    // Latched by onUpdate and dropped only by clearSettled, so a waiting loop can test it after a
    // frame without missing the call.
    bool settledSeen() const { return settled_; }
    void clearSettled() { settled_ = false; }

    // ChessHandlerDelegate.
    void onUpdate(float) override { settled_ = true; }
    // Counts the candies before printing, so a later remainingGoalCount already includes this
    // group.
    void onCandysCrash(const std::vector<Candy*>& group) override {
        for (Candy* c : group) collect(c);
        emit(event("onCandysCrash").raw("pieces", piecesJson(group)));
    }
    void onCObjectBlast(CObject* piece) override {
        // The type test is what makes the downcast valid; pieces of other kinds are printed but
        // add nothing to the goals.
        if (piece && (piece->TYPE() == KIND_CANDY)) collect(static_cast<Candy*>(piece));
        emit(event("onCObjectBlast").raw("piece", pieceJson(piece)));
    }
    void onCObjectBreak(CObject* piece) override { emit(event("onCObjectBreak").raw("piece", pieceJson(piece))); }
    void onCandySlide() override {
        // Counts swaps the board reports as accepted, not `swap` commands, so a drag the board
        // ignores costs no move.
        ++acceptedSwaps_;
        emit(event("onCandySlide"));
    }
    void onCObjectAffected(const std::vector<CObject*>& pieces) override {
        emit(event("onCObjectAffected").raw("pieces", piecesJson(pieces)));
    }
    void onFinishStep() override { emit(event("onFinishStep")); }
    void onNoMoves() override { emit(event("onNoMoves")); }
    void onUseToolOk(int tool) override { emit(event("onUseToolOk").integer("arg", tool)); }
    void onUseToolCancle(int tool) override { emit(event("onUseToolCancle").integer("arg", tool)); }
    void onMatchBoxEffect(int effect) override { emit(event("onMatchBoxEffect").integer("arg", effect)); }
    int getMoves() override {
        // With a limit of 20, three accepted swaps and five added moves, the board is told 22.
        const int moves = movesLeft();
        emit(event("getMoves").integer("result", moves));
        return moves;
    }

    // ChessSessionOps.
    void add5StepAction(int moves) override {
        // Added up rather than stored, so repeated grants accumulate.
        extraMoves_ += moves;
        emit(event("add5StepAction").integer("arg", moves));
    }
    void showChildSleepEffect() override { emit(event("showChildSleepEffect")); }
    void showChildIdleEffect() override { emit(event("showChildIdleEffect")); }
    bool isBonusTimeOrOver() override {
        // The answer is fixed at false: this mode has no bonus phase and no end of the session,
        // and play goes on after the moves run out.
        emit(event("isBonusTimeOrOver").boolean("result", false));
        return false;
    }
    int remainingGoalCount(int goalIndex) override {
        int left = 0;
        // Goals count from 1, so goal 1 reads slot 0. An index outside the slots is answered with
        // 0 left.
        if (goalIndex >= 1 && goalIndex <= kDestCandySlots) {
            const _T_DEST_ITEM& goal = level_.dest_candys[goalIndex - 1];
            // The mask keeps the index within the eight counters and must match the one in
            // collect(). A goal of 10 with 4 collected leaves 6; with 12 collected the result is
            // raised from -2 to 0.
            left = goal.num - collected_[goal.color & 7];
            if (left < 0) left = 0;
        }
        emit(event("remainingGoalCount").integer("arg", goalIndex).integer("result", left));
        return left;
    }

    // The level's limit and the moves added, less the swaps accepted; kept within an int (a
    // level with the largest limit and the five-moves tool would otherwise overflow).
    int movesLeft() const {
        // Widening the first operand makes the whole sum 64-bit: a limit of INT_MAX plus 5 is
        // computed exactly and then clamped to INT_MAX.
        const int64_t left = static_cast<int64_t>(level_.moves) + extraMoves_ - acceptedSwaps_;
        return static_cast<int>(std::clamp<int64_t>(left, INT_MIN, INT_MAX));
    }

    // The board as a text picture, one string a row, the top row first.
    void drawBoard() {
        std::string rows = "[";
        std::string picture = boardPicture(board_->getModel());
        for (size_t at = 0; at < picture.size();) {
            // On a last row without a newline this is npos; substr then takes the rest, and the
            // step below ends the loop.
            const size_t end = picture.find('\n', at);
            // `rows` already holds the opening bracket, so a size above 1 means a row came before
            // and a comma is due. The picture "ab\ncd" gives ["ab","cd".
            rows += (rows.size() > 1 ? "," : "") + sim::quote(picture.substr(at, end - at));
            at = end == std::string::npos ? picture.size() : end + 1;
        }
        JsonObject o;
        o.num("t", now()).raw("picture", rows + "]");
        emit(o);
    }

    // The board dump.
    void dumpBoard() {
        // The dump arrives as finished JSON text, so it is written directly with the same newline
        // and flush as emit().
        std::fputs(sim::boardDumpJson(board_, now()).c_str(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }

private:
    void collect(Candy* c) {
        // Null entries are skipped, so callers needn't check. The counts run for the whole session
        // and are not reset.
        if (c) ++collected_[c->getCandyColor() & 7];
    }

    ChessLayer* board_;
    const _T_CANDY_MAPS& level_;
    bool settled_ = false;
    int64_t acceptedSwaps_ = 0;
    int64_t extraMoves_ = 0;
    // Indexed by colour masked with 7, hence eight entries.
    int collected_[8] = {};
};

// Reports a problem as a line of its own, without a time, and returns; the caller decides whether
// to go on or exit.
void error(const std::string& message) {
    JsonObject o;
    o.str("error", message);
    emit(o);
}

const char* const kUsage =
    "usage: tivra-sim [--assets DIR] [--seed N] (--level FILE | --level-number N [--challenge]) [--sheet FILE]\n"
    "       tivra-sim --session N [--challenge] [--profile DIR] [--now EPOCH] [--ads complete|abort|nofill]\n"
    "                 [--lang 0|1] [--seed N] [--set KEY=VALUE]... [--assets DIR]\n"
    "       tivra-sim --app [--profile DIR] [--now EPOCH] [--ads complete|abort|nofill] [--lang 0|1]\n"
    "                 [--seed N] [--set KEY=VALUE]... [--assets DIR]\n"
    "       tivra-sim --help\n"
    "\n"
    "Runs the real board (or the game screen, or the whole game) headless. Commands come on\n"
    "standard input, one a line; every line printed is one JSON object: each call the board makes\n"
    "on its handler and its session, each sound, and what a command asks for. Cells count from\n"
    "(0, 0) at the bottom left.\n"
    "\n"
    "  swap IX IY DIR   drag the candy in cell (IX, IY) one cell: DIR is up, down, left or right\n"
    "  tap IX IY        touch the cell's centre (two taps on neighbours swap them)\n"
    "  tool N           use tool N: 0 board refresh, 1 hammer, 2 colour changer, 3 bomb,\n"
    "                   4 five extra moves (1 to 3 are armed and applied by the next tap)\n"
    "  run SECONDS      advance virtual time\n"
    "  settle           advance until the board rests (gives up after 120 s)\n"
    "  board            the board as JSON: cells[iy][ix] with their effect and piece, the ropes\n"
    "  board text       the board as a picture: {\"picture\":[rows, top first]}\n"
    "                   (candies by colour letter G R B P Y O, paper candies in lower case,\n"
    "                   + plus, * rainbow, x cross, ~ ice, S stone with its hits, @ ghost with\n"
    "                   its colour, ^ < v > cannons, $ gem, . empty, ## no cell, | : ==== ----\n"
    "                   ropes whole and damaged)\n"
    "  quit\n"
    "\n"
    "In --session and --app modes also: press NAME, touch X Y, drag X1 Y1 X2 Y2, wheel STEPS,\n"
    "back, sleep SECONDS, screen, profile.\n";

// Goes to stderr so that standard output carries JSON lines only; --help prints the same text to
// stdout because there it is the answer.
void usage() { std::fputs(kUsage, stderr); }

// True only when the whole text is a number: "12" passes, while "12x" and "" fail. `out` is
// overwritten even on failure, so use it only after a true result.
bool parseInt(const std::string& s, long& out) {
    char* end = nullptr;
    out = std::strtol(s.c_str(), &end, 10);
    return !s.empty() && end && *end == 0;
}

}  // namespace

// Exit codes of the board mode: 0 after quit, end of input or help, 1 when the level cannot be
// loaded, 2 for bad arguments.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Searched for before the mode is chosen, so --help wins wherever it stands, even next to
    // --session.
    for (const std::string& a : args)
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
    // Whichever of the two flags comes first picks the mode. It gets the full list, its own flag
    // included, and none of the parsing below runs.
    for (const std::string& a : args) {
        if (a == "--app") return sim::runAppMode(args);
        if (a == "--session") return sim::runSessionMode(args);
    }
    std::string assets, levelFile, sheetFile;
    long seed = 0, levelNumber = 0;
    bool challenge = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the value and moves the loop past it. At the end of the list
        // it returns false, which lets the option fall through to the bad-argument exit.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        // Each test continues only when the option matched and its value was usable. `a` still
        // refers to the option after the index moves, so "--seed x" is reported as a bad --seed.
        if (a == "--assets" && value(assets)) continue;
        if (a == "--level" && value(levelFile)) continue;
        if (a == "--sheet" && value(sheetFile)) continue;
        if (a == "--challenge") {
            challenge = true;
            continue;
        }
        if (a == "--seed" && value(v) && parseInt(v, seed)) continue;
        if (a == "--level-number" && value(v) && parseInt(v, levelNumber)) continue;
        usage();
        error("bad argument: " + a);
        return 2;
    }
    // Numbers start at 1, so 0 doubles as "not given"; a level file makes the number unnecessary.
    if (levelFile.empty() && levelNumber <= 0) {
        usage();
        error("no level given (--level FILE or --level-number N)");
        return 2;
    }

    // The level designer's --assets folder first, then relative names from here, then the build's content.
    common::useBuiltContent(assets.empty() ? std::vector<std::string>{} : std::vector<std::string>{assets}, true);
    // Seeded before the board exists and loads its map, so that random draws made while it is set
    // up follow the seed too. Without --seed the seed is 0, not a varying one.
    engine::Random::seedAll(seed);

    MapsLoader loader;
    static _T_CANDY_MAPS level;  // outlives the board
    // A file wins over a number, and --challenge matters only when the level comes from its
    // number.
    const std::string path = !levelFile.empty() ? levelFile
                             : challenge       ? MapsLoader::mapCopyPath(static_cast<int>(levelNumber))
                                               : MapsLoader::mapPath(static_cast<int>(levelNumber));
    if (!loader.loadMapJsData(level, path)) {
        engine::logError("sim", "cannot load the level %s", path.c_str());
        error("cannot load the level " + path);
        return 1;
    }

    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = engine::Scene::create();
    director->runWithScene(scene);
    ChessLayer* board = ChessLayer::create();
    scene->addChild(board);
    // The board is given pointers to this local below, so it has to stay alive while the director
    // can still step the board.
    Simulator simulator(board, level);
    // Installed before the map is loaded, so sounds from loading on are reported. Music is
    // filtered out.
    engine::AudioEngine::getInstance()->setPlayListener([](const std::string& file, bool music) {
        if (!music) emit(event("sound").str("file", file));
    });
    board->loadMap(level);
    // Any result but 0 means failure. Unlike a missing level this isn't fatal: the error is
    // printed and the run continues.
    if (!sheetFile.empty() && board->getFactory().loadFile(sheetFile) != 0) {
        engine::logWarn("sim", "cannot load the spawn sheet %s", sheetFile.c_str());
        error("cannot load the spawn sheet " + sheetFile);
    }
    // Both must be set before onStart, or calls the board makes while starting would not be
    // printed or answered here.
    board->setHandlerDelegate(&simulator);
    board->setSessionOps(&simulator);
    board->onStart();

    std::string line;
    // The end of input stops the run just as `quit` does, so a piped script needs no final
    // command.
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string cmd;
        // Blank lines are passed over without an error.
        if (!(in >> cmd)) continue;
        if (cmd == "quit") break;
        if (cmd == "board") {
            std::string what;
            in >> what;
            if (what.empty()) simulator.dumpBoard();
            else if (what == "text") simulator.drawBoard();
            else error("unknown board form: " + what + " (board, board text)");
        } else if (cmd == "swap" || cmd == "tap") {
            int ix = -1, iy = -1;
            std::string dir;
            // The direction is read for `swap` alone; `tap` leaves `d` at zero.
            if (!(in >> ix >> iy) || (cmd == "swap" && !(in >> dir))) {
                error("cannot read: " + line);
                continue;
            }
            engine::Vec2 d;
            if (cmd == "swap") {
                // Offsets in world units with y growing upwards, matching cells counted from the
                // bottom left.
                if (dir == "up") d = {0, 40};
                else if (dir == "down") d = {0, -40};
                else if (dir == "left") d = {-40, 0};
                else if (dir == "right") d = {40, 0};
                else {
                    error("unknown direction: " + dir);
                    continue;
                }
            }
            // Checked before the geometry is asked for a centre, so a cell off the board sends no
            // touch at all.
            if (ix < 0 || ix >= kBoardCols || iy < 0 || iy >= kBoardRows) {
                error("no such cell: " + line);
                continue;
            }
            // Touches are injected in world coordinates, while cellCentre is relative to the
            // board.
            const engine::Vec2 at = board->convertToWorldSpace(geometry::cellCentre({ix, iy}));
            // One finger, id 0, goes down, moves and lifts within the command, with no frame
            // stepped between. For `swap 2 3 right` it goes down at the centre of cell (2, 3) and
            // lifts 40 units to the right; a tap lifts where it went down.
            director->injectTouchBegan(0, at.x, at.y);
            if (cmd == "swap") director->injectTouchMoved(0, at.x + d.x, at.y + d.y);
            director->injectTouchEnded(0, at.x + d.x, at.y + d.y);
        } else if (cmd == "tool") {
            int n = 0;
            if (!(in >> n)) {
                error("cannot read: " + line);
                continue;
            }
            // Handler calls made inside onUseTool are printed before the `tool` line that carries
            // the result.
            const int result = board->onUseTool(n);
            emit(event("tool").integer("arg", n).integer("result", result));
        } else if (cmd == "run") {
            double seconds = -1;
            // Zero is accepted; negative times and anything over an hour of virtual time are
            // refused.
            if (!(in >> seconds) || seconds < 0 || seconds > 3600) {
                error("cannot read: " + line);
                continue;
            }
            director->advance(static_cast<float>(seconds), kFrame);
        } else if (cmd == "settle") {
            // Forgets an earlier rest, so `settle` steps at least one frame and waits for a fresh
            // report from the board.
            simulator.clearSettled();
            const double start = now();
            while (!simulator.settledSeen() && now() - start < kSettleLimit) director->step(kFrame);
            // Tests the flag rather than the time, so a board that comes to rest in the very last
            // frame still counts as settled.
            if (simulator.settledSeen()) emit(event("settled"));
            else error("settle gave up after 120 s");
        } else {
            error("unknown command: " + cmd);
        }
    }
    director->end();  // releases what the autorelease pool still holds
    return 0;
}
