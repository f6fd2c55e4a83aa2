/*
 * Plays single levels on the game screen in virtual time, with injected touches in place of a
 * finger. The constructor points the engine's shared services at a temporary folder and hooks the
 * win or loss decision. Each play() then builds a fresh scene, steps it frame by frame and lets
 * the lesson, or else the bot, act. That state belongs to the whole process, so a second live
 * player would take over the first one's hook. The JSON functions at the end carry a result as one
 * line of text.
 */
#include "tools/autoplay/LevelPlayer.h"

#include <json/json.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "board/ChessGeometry.h"
#include "board/ChessHandlerDelegate.h"
#include "board/ChessLayer.h"
#include "board/MapsLoader.h"
#include "common/ContentPaths.h"
#include "common/FolderSource.h"
#include "common/MainLayer.h"
#include "common/MainLooper.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"
#include "kerapo/utils.h"
#include "player/CLeversInfo.h"
#include "player/CUserInfo.h"
#include "player/ConfigManage.h"
#include "session/CBoss.h"
#include "session/GameMain.h"
#include "session/SelectorElem.h"
#include "session/TeachLayer.h"
#include "tools/autoplay/AutoplayBot.h"

namespace fs = std::filesystem;
using engine::Director;
using engine::Vec2;

namespace autoplay {
namespace {

// Time is counted in steps of this length, not by a clock, so the play limit of 1800 seconds is
// about 108000 steps however fast they run.
constexpr float kFrame = 1.0f / 60;
// A play that has not been decided after this much virtual time has stalled.
constexpr double kPlayLimit = 1800;
// After a win: bonus time and the win panel come within this.
constexpr double kWinLimit = 120;

// Passes every call of the board on to the game screen and counts the boards left without a
// move (each is shuffled).
class CountingHandler : public ChessHandlerDelegate {
public:
    explicit CountingHandler(GameMain* game) : game_(game) {}
    int noMoves = 0;
    bool settled = false;  // the board has come to rest since the last swap

    // play() lowers `settled` after a swap and this raises it, so the bot cannot move again before
    // the board has reported at least one update.
    void onUpdate(float dt) override {
        settled = true;
        game_->onUpdate(dt);
    }
    void onCandysCrash(const std::vector<Candy*>& group) override { game_->onCandysCrash(group); }
    void onCObjectBlast(CObject* piece) override { game_->onCObjectBlast(piece); }
    void onCObjectBreak(CObject* piece) override { game_->onCObjectBreak(piece); }
    void onCandySlide() override { game_->onCandySlide(); }
    void onCObjectAffected(const std::vector<CObject*>& pieces) override { game_->onCObjectAffected(pieces); }
    void onFinishStep() override { game_->onFinishStep(); }
    void onNoMoves() override {
        ++noMoves;
        game_->onNoMoves();
    }
    void onUseToolOk(int tool) override { game_->onUseToolOk(tool); }
    void onUseToolCancle(int tool) override { game_->onUseToolCancle(tool); }
    void onMatchBoxEffect(int effect) override { game_->onMatchBoxEffect(effect); }
    int getMoves() override { return game_->getMoves(); }

private:
    GameMain* game_;
};

// The whole gesture happens between two frames. Without a move it is a tap; otherwise the touch
// ends where the move led.
void touchAt(Vec2 at, Vec2 move) {
    Director* d = Director::getInstance();
    d->injectTouchBegan(0, at.x, at.y);
    if (move.x != 0 || move.y != 0) d->injectTouchMoved(0, at.x + move.x, at.y + move.y);
    d->injectTouchEnded(0, at.x + move.x, at.y + move.y);
}

TeachLayer* lessonOf(GameMain* game) {
    TeachLayer* lesson = game->getTeachLayer();
    return lesson && !lesson->isFinished() ? lesson : nullptr;
}

// Makes the gesture the lesson's step lets through; false when it waits for nothing of ours.
bool followLesson(TeachLayer* lesson) {
    if (lesson->isWaitingForNextStep()) return false;
    const SelectorElem* s = lesson->getSelector();
    if (!s) return false;
    const Vec2 centre(s->x + s->width / 2, s->y + s->height / 2);
    if (s->touchtype != "slide") {
        touchAt(centre, {});
        return true;
    }
    Vec2 d;
    if (s->touchaction == "left") d = {-40, 0};
    else if (s->touchaction == "right") d = {40, 0};
    else if (s->touchaction == "top") d = {0, 40};
    else d = {0, -40};
    touchAt(centre, d);
    return true;
}

// On a boss level `left` is set to 1 for every goal colour, so valueOf() goes on favouring them
// even when the strip shows 0.
std::vector<BotGoal> goalsOf(GameMain* game) {
    std::vector<BotGoal> goals;
    const bool boss = game->isBossLevel();
    for (const SessionHud::Goal& g : game->hud().goals) goals.push_back({g.color, boss ? 1 : g.left});
    return goals;
}

// For a boss level this is the blood left, otherwise the sum over the goals; a negative goal
// counts as 0 so that it does not offset another.
int goalsLeft(GameMain* game) {
    if (game->isBossLevel()) return game->getBoss() ? std::max(0, game->getBoss()->getBlood()) : 0;
    int left = 0;
    for (const SessionHud::Goal& g : game->hud().goals) left += std::max(0, g.left);
    return left;
}

}  // namespace

// The decision hook holds a bare pointer to this object, and FileUtils is given bare pointers to
// the two sources, so they are owned here until the destructor has withdrawn them.
struct LevelPlayer::State {
    PlayerOptions options;
    bool ok = false;
    std::string folder;                       // the player's store and, with an override, the levels
    std::unique_ptr<FolderSource> assets;     // --assets
    std::unique_ptr<FolderSource> overrides;  // levels with the overriding move limit
    bool decided = false;
    bool won = false;
};

LevelPlayer::LevelPlayer(const PlayerOptions& options) : state_(std::make_unique<State>()) {
    state_->options = options;
    engine::setLogLevel(engine::LogPriority::Error);
    char pattern[] = "/tmp/tivra-autoplay-XXXXXX";
    // mkdtemp writes the name into `pattern`, which must therefore be an array and not a literal.
    // On failure `folder` stays empty and ok() false.
    if (!mkdtemp(pattern)) return;
    state_->folder = pattern;
    auto* files = engine::FileUtils::getInstance();
    common::useBuiltContent({}, false);
    files->setWritablePath(state_->folder + "/");
    engine::UserDefault::setFilePath(state_->folder + "/UserDefault.xml");
    if (!options.assets.empty()) {
        state_->assets = std::make_unique<FolderSource>(options.assets);
        files->addFileSource(state_->assets.get(), FolderSource::kPriority);
    }
    kerapo::utils::setWallClockForTests(1767225600000LL);  // a fixed calendar: 2026-01-01
    ConfigManage::setLanguageIndex(0);

    if (options.movesOverride > 0) {
        // Every level again, with the overriding move limit, in a folder asked first.
        MapsLoader header;
        header.loadPackageHeaderData();
        const fs::path maps = fs::path(state_->folder) / "levels" / "configMaps";
        fs::create_directories(maps);
        Json::CharReaderBuilder reader;
        Json::StreamWriterBuilder writer;
        for (int n = 1; n <= header.mapCount(); ++n) {
            // Read through FileUtils, so a level from the --assets folder, added above, is the one
            // that gets the new limit.
            const std::string text = files->getStringFromFile(MapsLoader::mapPath(n));
            Json::Value doc;
            std::istringstream in(text);
            std::string errors;
            if (!Json::parseFromStream(reader, in, &doc, &errors) || !doc.isObject()) continue;
            doc["_DataRoot"]["moves"] = options.movesOverride;
            // The temporary stream is closed at the end of the statement, so each file is complete
            // before the folder is added as a source.
            std::ofstream(maps / ("Map_" + std::to_string(n) + ".json")) << Json::writeString(writer, doc);
        }
        state_->overrides = std::make_unique<FolderSource>(state_->folder + "/levels");
        files->addFileSource(state_->overrides.get(), FolderSource::kPriority + 1);
    }

    CLeversInfo::setLevelCountProvider([] { return MapsLoader::sharedLoader()->mapCount(); });
    ConfigManage::getInstance();
    MapsLoader::sharedLoader();
    CUserInfo::sharedUserInfo();
    CLeversInfo::sharedLeversList();
    instanllAppMainLoop();
    SessionHooks::get().decision = [s = state_.get()](bool won) {
        s->decided = true;
        s->won = won;
    };
    state_->ok = MapsLoader::sharedLoader()->mapCount() > 0;
}

// The order matters: the hook goes first so that nothing writes to the state any more, then the
// scene, then the sources while they still exist, and the folder last. The error code keeps
// remove_all from throwing out of the destructor.
LevelPlayer::~LevelPlayer() {
    SessionHooks::get().decision = nullptr;
    Director::resetForTests();
    auto* files = engine::FileUtils::getInstance();
    if (state_->assets) files->removeFileSource(state_->assets.get());
    if (state_->overrides) files->removeFileSource(state_->overrides.get());
    if (!state_->folder.empty()) {
        std::error_code ec;
        fs::remove_all(state_->folder, ec);
    }
}

bool LevelPlayer::ok() const { return state_->ok; }

int LevelPlayer::levelCount() const { return MapsLoader::sharedLoader()->mapCount(); }

// Runs one level until the game decides it or the virtual time runs out, and returns the figures.
// A level that is out of range or cannot be opened is told through `error`, which
// DifficultyReport::add() counts apart from the plays.
PlayResult LevelPlayer::play(const PlayJob& job) {
    PlayResult r;
    r.level = job.level;
    r.seed = job.seed;
    if (job.level < 1 || job.level > levelCount()) {
        r.error = "no level " + std::to_string(job.level);
        return r;
    }
    Director::resetForTests();
    engine::Random::seedAll(job.seed);
    // The level is added to a multiple of the seed, so that seed 1 on level 2 and seed 2 on level
    // 1 start the bot differently: 2654435763 against 1013904227 after the cast to 32 bits.
    AutoplayBot bot(static_cast<unsigned>(job.seed * 2654435761u + static_cast<unsigned>(job.level)));
    state_->decided = false;
    state_->won = false;
    // Every play is a first play: the level's lesson shows even when an earlier play finished it.
    if (LeverInfo* entry = CLeversInfo::sharedLeversList()->getItemByLever(job.level)) entry->overTeach = false;

    GameMain* game = GameMain::create(false, job.level);
    if (!game) {
        r.error = "level " + std::to_string(job.level) + " cannot be opened";
        return r;
    }
    game->setLeversMode(LEVERS_MODE_NORMAL);
    Director* director = Director::getInstance();
    director->runWithScene(MainLayer::createScene(game));
    ChessLayer* board = game->getBoard();
    CountingHandler handler(game);
    board->setHandlerDelegate(&handler);

    double t = 0;
    int wait = 0;  // frames to let pass after a gesture before looking again
    while (!state_->decided && t < kPlayLimit) {
        director->step(kFrame);
        t += kFrame;
        if (board->getFruitlessShuffles() >= ChessLayer::kMaxFruitlessShuffles) r.deadBoard = true;
        // The frame has already been stepped, so waiting only delays the next look, and its time
        // still counts towards the limit.
        if (wait > 0) {
            --wait;
            continue;
        }
        // A lesson comes before the bot: while one is open, only its gestures are made and
        // choose() is not called.
        if (TeachLayer* lesson = lessonOf(game)) {
            if (r.lesson < 0) r.lesson = 0;
            if (followLesson(lesson)) wait = 2;
            continue;
        }
        if (game->getSessionState() != GameMain::STATE_PLAYING) continue;
        // A player waits until the board has come to rest (the game decides the level then).
        if (!handler.settled || board->getState() != ChessLayer::STATE_FREE || board->isPaused() || board->checkRunnings())
            continue;
        const std::optional<BotSwap> swap = bot.choose(board->getModel(), goalsOf(game));
        if (!swap) continue;  // the board shuffles
        const Vec2 at = board->convertToWorldSpace(geometry::cellCentre(swap->from));
        // A drag of 40 units towards the neighbour: from (3, 4) to (4, 4) it is (40, 0).
        touchAt(at, {40.0f * static_cast<float>(swap->to.ix - swap->from.ix),
                     40.0f * static_cast<float>(swap->to.iy - swap->from.iy)});
        handler.settled = false;
        wait = 2;
    }
    // A 0 here means that a lesson began; it becomes 1 only if the lesson has closed by now, so a
    // play cut off inside one is counted as stuck.
    if (r.lesson == 0 && !lessonOf(game)) r.lesson = 1;
    r.decided = state_->decided;
    r.won = state_->won;
    // Moves and goals are read before the bonus time below, so they show the state at the
    // decision, while score and stars are read after it.
    r.movesLimit = game->getLevelData().moves;
    r.movesUsed = game->getMovesMade();
    r.movesLeft = game->getMoves();
    r.goalsLeft = goalsLeft(game);
    if (r.won && state_->options.movesOverride <= 0) {
        // Bonus time, then the win panel with the final score.
        const double until = t + kWinLimit;
        while (t < until && !game->getChildByTag(GameMain::TAG_END_PANEL)) {
            director->step(kFrame);
            t += kFrame;
        }
    }
    r.score = game->getScore();
    r.stars = game->getStars();
    r.shuffles = handler.noMoves;
    r.seconds = t;
    // The handler ends with this function, so the board is given back to the game before the scene
    // is torn down.
    board->setHandlerDelegate(game);
    Director::resetForTests();
    return r;
}

std::string resultToJson(const PlayResult& r) {
    Json::Value v;
    v["level"] = r.level;
    v["seed"] = static_cast<Json::Int64>(r.seed);
    v["won"] = r.won;
    v["decided"] = r.decided;
    v["limit"] = r.movesLimit;
    v["used"] = r.movesUsed;
    v["left"] = r.movesLeft;
    v["score"] = r.score;
    v["stars"] = r.stars;
    v["shuffles"] = r.shuffles;
    v["dead"] = r.deadBoard;
    v["goalsLeft"] = r.goalsLeft;
    v["seconds"] = r.seconds;
    v["lesson"] = r.lesson;
    if (!r.error.empty()) v["error"] = r.error;
    Json::StreamWriterBuilder w;
    w["indentation"] = "";
    return Json::writeString(w, v);
}

// Only `level` is required. Other absent fields read as 0 or false, except that `lesson` falls
// back to -1, for none, and `error` to empty. `out` is untouched when the line does not hold a
// result.
bool resultFromJson(const std::string& line, PlayResult& out) {
    Json::Value v;
    Json::CharReaderBuilder b;
    std::istringstream in(line);
    std::string errors;
    if (!Json::parseFromStream(b, in, &v, &errors) || !v.isObject() || !v.isMember("level")) return false;
    out.level = v["level"].asInt();
    out.seed = static_cast<long>(v["seed"].asInt64());
    out.won = v["won"].asBool();
    out.decided = v["decided"].asBool();
    out.movesLimit = v["limit"].asInt();
    out.movesUsed = v["used"].asInt();
    out.movesLeft = v["left"].asInt();
    out.score = v["score"].asUInt();
    out.stars = v["stars"].asInt();
    out.shuffles = v["shuffles"].asInt();
    out.deadBoard = v["dead"].asBool();
    out.goalsLeft = v["goalsLeft"].asInt();
    out.seconds = v["seconds"].asDouble();
    out.lesson = v.get("lesson", -1).asInt();
    out.error = v.get("error", "").asString();
    return true;
}

}  // namespace autoplay
