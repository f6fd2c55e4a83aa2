// tivra-sim: runs the real board on the headless engine, driven by commands on standard input,
// and writes one JSON object per line to standard output: every call the board makes on its
// handler and its session, every sound it plays, and board dumps on request.
//
//   tivra-sim [--assets DIR] [--seed N] (--level FILE | --level-number N [--challenge]) [--sheet FILE]
//   tivra-sim --session N [--challenge] [...]   the real game screen (see SessionDriver.h)
//   tivra-sim --app [...]                       the whole game from its home screen
//
// Commands: swap IX IY DIR (up, down, left, right), tap IX IY, tool N, run SECONDS, settle,
// board, quit. A line it cannot read gets {"error":"..."} and the run goes on.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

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

constexpr float kFrame = 1.0f / 60;
constexpr float kSettleLimit = 120.0f;

void emit(const JsonObject& o) {
    std::fputs(o.text().c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

double now() { return engine::Director::getInstance()->getTotalTime(); }

JsonObject event(const char* name) {
    JsonObject o;
    o.num("t", now()).str("event", name);
    return o;
}

class Simulator : public ChessHandlerDelegate, public ChessSessionOps {
public:
    Simulator(ChessLayer* board, const _T_CANDY_MAPS& level) : board_(board), level_(level) {}

    bool settledSeen() const { return settled_; }
    void clearSettled() { settled_ = false; }

    // ChessHandlerDelegate.
    void onUpdate(float) override { settled_ = true; }
    void onCandysCrash(const std::vector<Candy*>& group) override {
        for (Candy* c : group) collect(c);
        emit(event("onCandysCrash").raw("pieces", piecesJson(group)));
    }
    void onCObjectBlast(CObject* piece) override {
        if (piece && (piece->TYPE() == KIND_CANDY)) collect(static_cast<Candy*>(piece));
        emit(event("onCObjectBlast").raw("piece", pieceJson(piece)));
    }
    void onCObjectBreak(CObject* piece) override { emit(event("onCObjectBreak").raw("piece", pieceJson(piece))); }
    void onCandySlide() override {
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
        const int moves = movesLeft();
        emit(event("getMoves").integer("result", moves));
        return moves;
    }

    // ChessSessionOps.
    void add5StepAction(int moves) override {
        extraMoves_ += moves;
        emit(event("add5StepAction").integer("arg", moves));
    }
    void showChildSleepEffect() override { emit(event("showChildSleepEffect")); }
    void showChildIdleEffect() override { emit(event("showChildIdleEffect")); }
    bool isBonusTimeOrOver() override {
        emit(event("isBonusTimeOrOver").boolean("result", false));
        return false;
    }
    int remainingGoalCount(int goalIndex) override {
        int left = 0;
        if (goalIndex >= 1 && goalIndex <= kDestCandySlots) {
            const _T_DEST_ITEM& goal = level_.dest_candys[goalIndex - 1];
            left = goal.num - collected_[goal.color & 7];
            if (left < 0) left = 0;
        }
        emit(event("remainingGoalCount").integer("arg", goalIndex).integer("result", left));
        return left;
    }

    int movesLeft() const { return level_.moves + extraMoves_ - acceptedSwaps_; }

    // The board dump.
    void dumpBoard() {
        std::fputs(sim::boardDumpJson(board_, now()).c_str(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }

private:
    void collect(Candy* c) {
        if (c) ++collected_[c->getCandyColor() & 7];
    }

    ChessLayer* board_;
    const _T_CANDY_MAPS& level_;
    bool settled_ = false;
    int acceptedSwaps_ = 0;
    int extraMoves_ = 0;
    int collected_[8] = {};
};

void error(const std::string& message) {
    JsonObject o;
    o.str("error", message);
    emit(o);
}

void usage() {
    std::fprintf(stderr,
                 "usage: tivra-sim [--assets DIR] [--seed N] (--level FILE | --level-number N [--challenge]) "
                 "[--sheet FILE]\n");
}

bool parseInt(const std::string& s, long& out) {
    char* end = nullptr;
    out = std::strtol(s.c_str(), &end, 10);
    return !s.empty() && end && *end == 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    for (const std::string& a : args) {
        if (a == "--app") return sim::runAppMode(args);
        if (a == "--session") return sim::runSessionMode(args);
    }
    std::string assets, levelFile, sheetFile;
    long seed = 0, levelNumber = 0;
    bool challenge = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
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
    if (levelFile.empty() && levelNumber <= 0) {
        usage();
        error("no level given (--level FILE or --level-number N)");
        return 2;
    }

    // The level designer's --assets folder first, then relative names from here, then the build's content.
    common::useBuiltContent(assets.empty() ? std::vector<std::string>{} : std::vector<std::string>{assets}, true);
    engine::Random::seedAll(seed);

    MapsLoader loader;
    static _T_CANDY_MAPS level;  // outlives the board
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
    Simulator simulator(board, level);
    engine::AudioEngine::getInstance()->setPlayListener([](const std::string& file, bool music) {
        if (!music) emit(event("sound").str("file", file));
    });
    board->loadMap(level);
    if (!sheetFile.empty() && board->getFactory().loadFile(sheetFile) != 0) {
        engine::logWarn("sim", "cannot load the spawn sheet %s", sheetFile.c_str());
        error("cannot load the spawn sheet " + sheetFile);
    }
    board->setHandlerDelegate(&simulator);
    board->setSessionOps(&simulator);
    board->onStart();

    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string cmd;
        if (!(in >> cmd)) continue;
        if (cmd == "quit") break;
        if (cmd == "board") {
            simulator.dumpBoard();
        } else if (cmd == "swap" || cmd == "tap") {
            int ix = -1, iy = -1;
            std::string dir;
            if (!(in >> ix >> iy) || (cmd == "swap" && !(in >> dir))) {
                error("cannot read: " + line);
                continue;
            }
            engine::Vec2 d;
            if (cmd == "swap") {
                if (dir == "up") d = {0, 40};
                else if (dir == "down") d = {0, -40};
                else if (dir == "left") d = {-40, 0};
                else if (dir == "right") d = {40, 0};
                else {
                    error("unknown direction: " + dir);
                    continue;
                }
            }
            if (ix < 0 || ix >= kBoardCols || iy < 0 || iy >= kBoardRows) {
                error("no such cell: " + line);
                continue;
            }
            const engine::Vec2 at = board->convertToWorldSpace(geometry::cellCentre({ix, iy}));
            director->injectTouchBegan(0, at.x, at.y);
            if (cmd == "swap") director->injectTouchMoved(0, at.x + d.x, at.y + d.y);
            director->injectTouchEnded(0, at.x + d.x, at.y + d.y);
        } else if (cmd == "tool") {
            int n = 0;
            if (!(in >> n)) {
                error("cannot read: " + line);
                continue;
            }
            const int result = board->onUseTool(n);
            emit(event("tool").integer("arg", n).integer("result", result));
        } else if (cmd == "run") {
            double seconds = -1;
            if (!(in >> seconds) || seconds < 0 || seconds > 3600) {
                error("cannot read: " + line);
                continue;
            }
            director->advance(static_cast<float>(seconds), kFrame);
        } else if (cmd == "settle") {
            simulator.clearSettled();
            const double start = now();
            while (!simulator.settledSeen() && now() - start < kSettleLimit) director->step(kFrame);
            if (simulator.settledSeen()) emit(event("settled"));
            else error("settle gave up after 120 s");
        } else {
            error("unknown command: " + cmd);
        }
    }
    director->end();  // releases what the autorelease pool still holds
    return 0;
}
