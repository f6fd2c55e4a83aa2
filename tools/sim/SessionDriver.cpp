/*
 * Runs the game without a window, driven by text commands on standard input, and reports what
 * happens as one JSON object per line on standard output. A driver object starts the game's parts
 * in a fixed order, builds the first screen, reads commands until the input or the game ends, and
 * then takes everything down. Time moves only when a command steps frames. After a step or an
 * injected input the driver compares the scene, panels, toasts, HUD and focus with what it saw
 * last and prints the differences. Board calls are caught by a delegate placed between the board
 * and its game screen, printed and passed on.
 */
#include "tools/sim/SessionDriver.h"

#include <json/json.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "app/AppDelegate.h"
#include "board/Candy.h"
#include "board/ChessGeometry.h"
#include "board/ChessHandlerDelegate.h"
#include "board/ChessLayer.h"
#include "board/MapsLoader.h"
#include "common/AdManagerExt.h"
#include "common/ContentPaths.h"
#include "common/FolderSource.h"
#include "common/MainLayer.h"
#include "common/MainLooper.h"
#include "common/SoundPlayer.h"
#include "common/Strings.h"
#include "common/Toast.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/KeyboardFocus.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Random.h"
#include "engine/UIButton.h"
#include "engine/UIText.h"
#include "engine/UITextAtlas.h"
#include "engine/UITextBMFont.h"
#include "engine/UserDefault.h"
#include "kerapo/DataTJManager.h"
#include "kerapo/Services.h"
#include "kerapo/Thread.h"
#include "kerapo/utils.h"
#include "meta/LeversMain.h"
#include "platform/Platform.h"
#include "platform/ScriptedPlatform.h"
#include "session/CBoss.h"
#include "session/CChildren.h"
#include "session/TeachLayer.h"
#include "player/CLeversInfo.h"
#include "player/CUserInfo.h"
#include "player/ConfigManage.h"
#include "player/ScrambledRecord.h"
#include "session/BoardCursor.h"
#include "session/GameMain.h"
#include "session/KerapoSessionServices.h"
#include "tools/sim/BoardJson.h"
#include "tools/sim/SimJson.h"
#include "zp/FileUtils.h"

namespace fs = std::filesystem;
using engine::Director;
using engine::Node;
using engine::Vec2;

namespace sim {
namespace {

// Virtual seconds per frame. The driver steps by this amount however long the frame really takes.
constexpr float kFrame = 1.0f / 60;
// Virtual seconds, about 7200 frames. The message in settle() spells the number out, so the two
// change together.
constexpr double kSettleLimit = 120.0;

// Virtual time, the "t" of the printed lines. The sleep command does not move it; that goes into
// slept_ and shows only in the wall clock.
double now() { return Director::getInstance()->getTotalTime(); }

void emitLine(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    // Flushed per line so that a program reading through a pipe sees the answer before it sends
    // its next command.
    std::fflush(stdout);
}

// Starts a line with its time and then its name. The order matters: watchFocus() cuts the text at
// the event member to compare lines without their time.
JsonObject event(const char* name) {
    JsonObject o;
    o.num("t", now()).str("event", name);
    return o;
}

void emit(const JsonObject& o) { emitLine(o.text()); }

// Errors go to standard output among the events, and are told apart by having an "error" member
// and no "event".
void error(const std::string& message) {
    JsonObject o;
    o.num("t", now()).str("error", message);
    emit(o);
}

// Prints every call the board makes on the game screen, then passes it on.
class BoardEvents : public ChessHandlerDelegate, public ChessSessionOps {
public:
    // Puts this object in the place of the board's delegate and session operations. It has to be
    // done again for each new game screen, since a new board does not know of it.
    void attach(GameMain* game) {
        game_ = game;
        game->getBoard()->setHandlerDelegate(this);
        game->getBoard()->setSessionOps(this);
    }
    GameMain* game() const { return game_; }
    // Called when the running scene changes, so that no pointer to the old game screen is kept.
    // The handlers use game_ without a check, so it must be attached before they are called.
    void forget() { game_ = nullptr; }
    // Raised by onUpdate() and cleared by settle(), which steps frames until it is raised again.
    bool settled = false;

    void onUpdate(float dt) override {
        // This call prints nothing, unlike the other handlers. It only raises the flag that
        // settle() waits for.
        settled = true;
        game_->onUpdate(dt);
    }
    void onCandysCrash(const std::vector<Candy*>& group) override {
        // Printed before the game hears of it: the pieces are described as the board handed them
        // over, and whatever the game prints in response comes after its cause.
        emit(event("onCandysCrash").raw("pieces", piecesJson(group)));
        game_->onCandysCrash(group);
    }
    void onCObjectBlast(CObject* piece) override {
        emit(event("onCObjectBlast").raw("piece", pieceJson(piece)));
        game_->onCObjectBlast(piece);
    }
    void onCObjectBreak(CObject* piece) override {
        emit(event("onCObjectBreak").raw("piece", pieceJson(piece)));
        game_->onCObjectBreak(piece);
    }
    void onCandySlide() override {
        emit(event("onCandySlide"));
        game_->onCandySlide();
    }
    void onCObjectAffected(const std::vector<CObject*>& pieces) override {
        emit(event("onCObjectAffected").raw("pieces", piecesJson(pieces)));
        game_->onCObjectAffected(pieces);
    }
    void onFinishStep() override {
        emit(event("onFinishStep"));
        game_->onFinishStep();
    }
    void onNoMoves() override {
        emit(event("onNoMoves"));
        game_->onNoMoves();
    }
    void onUseToolOk(int tool) override {
        emit(event("onUseToolOk").integer("arg", tool));
        game_->onUseToolOk(tool);
    }
    void onUseToolCancle(int tool) override {
        emit(event("onUseToolCancle").integer("arg", tool));
        game_->onUseToolCancle(tool);
    }
    void onMatchBoxEffect(int effect) override {
        emit(event("onMatchBoxEffect").integer("arg", effect));
        game_->onMatchBoxEffect(effect);
    }
    int getMoves() override {
        // A question is passed on first and printed afterwards, because its line carries the
        // answer. The other two handlers that return a value do the same.
        const int moves = game_->getMoves();
        emit(event("getMoves").integer("result", moves));
        return moves;
    }
    void add5StepAction(int moves) override {
        emit(event("add5StepAction").integer("arg", moves));
        game_->add5StepAction(moves);
    }
    void showChildSleepEffect() override {
        emit(event("showChildSleepEffect"));
        game_->showChildSleepEffect();
    }
    void showChildIdleEffect() override {
        emit(event("showChildIdleEffect"));
        game_->showChildIdleEffect();
    }
    bool isBonusTimeOrOver() override {
        const bool result = game_->isBonusTimeOrOver();
        emit(event("isBonusTimeOrOver").boolean("result", result));
        return result;
    }
    int remainingGoalCount(int goalIndex) override {
        const int left = game_->remainingGoalCount(goalIndex);
        emit(event("remainingGoalCount").integer("arg", goalIndex).integer("result", left));
        return left;
    }

private:
    GameMain* game_ = nullptr;
};

// Maps the tag a scene carries to the name printed for it. A new scene tag needs a case here, or
// it is printed as "unknown".
const char* sceneName(int tag) {
    switch (tag) {
        case 1: return "home";
        case 2: return "map";
        case 3: return "game";
        case 4: return "challenge_map";
        default: return "unknown";
    }
}

// A node's own flag can still be true under a hidden parent, so the whole chain up to the root is
// checked.
bool visibleWithAncestors(Node* node) {
    for (Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// Tries the text-bearing widget types in turn and returns the first match's text. A node of
// another type gives an empty string, the same as an empty label, which is why hasText() exists.
std::string widgetText(Node* node) {
    if (auto* t = dynamic_cast<engine::ui::TextBMFont*>(node)) return t->getString();
    if (auto* t = dynamic_cast<engine::ui::Text*>(node)) return t->getString();
    if (auto* t = dynamic_cast<engine::ui::TextAtlas*>(node)) return t->getString();
    if (auto* b = dynamic_cast<engine::ui::Button*>(node)) return b->getTitleText();
    if (auto* l = dynamic_cast<engine::Label*>(node)) return l->getString();
    return "";
}

// Buttons are not counted here; printScreen() tests for them itself.
bool hasText(Node* node) {
    return dynamic_cast<engine::ui::TextBMFont*>(node) || dynamic_cast<engine::ui::Text*>(node) ||
           dynamic_cast<engine::ui::TextAtlas*>(node) || dynamic_cast<engine::Label*>(node);
}

// ---- The driver -----------------------------------------------------------------------------

class GameDriver {
public:
    // The options are copied because start() writes the chosen language back into them.
    explicit GameDriver(const GameOptions& options) : options_(options) {}
    // Deletes only a folder that start() made itself; one given with --profile stays. runGame()
    // calls shutDown() first, so the last save is written before the folder goes. The error_code
    // form keeps remove_all from throwing file system errors out of a destructor.
    ~GameDriver() {
        if (!removeFolder_.empty()) {
            std::error_code ec;
            fs::remove_all(removeFolder_, ec);
        }
    }

    bool start(const FirstScreen& firstScreen);
    void loop();
    void shutDown();

private:
    // Frames.
    void stepFrame(float dt);
    void afterFrame();
    void runFor(double seconds);
    void settle();
    // What the driver watches.
    void watchScene();
    void announce(engine::Scene* scene);
    void watchPanels();
    void watchToasts();
    void watchHud();
    void watchFocus();
    // Commands.
    void press(const std::string& name);
    void touch(float x, float y);
    // With keys only: one key pressed and released; Tab to a stop and Enter; the cursor to a cell.
    void key(engine::KeyCode k);
    bool pressByKeys(const std::string& name, const std::string& what);
    bool cursorTo(InPos cell, const std::string& what);
    void touchByKeys(float x, float y);
    void drag(float x1, float y1, float x2, float y2);
    void printScreen();
    void printProfile();
    void boardGesture(const std::string& cmd, std::istringstream& in, const std::string& line);
    void sleepFor(double seconds);

    MainLayer* screen() const;
    // Looked up anew on each call, since any step can change the scene. Null when nothing is on
    // show or the screen is not a game.
    GameMain* game() const { return dynamic_cast<GameMain*>(screen()); }
    ChessLayer* board() const {
        GameMain* g = game();
        return g ? g->getBoard() : nullptr;
    }
    std::vector<Node*> panels() const;
    bool applySets();

    GameOptions options_;
    // Empty unless start() made a temporary folder.
    std::string removeFolder_;
    // Owned here but handed to the file utilities as a raw pointer, so shutDown() takes it out of
    // there before this object frees it.
    std::unique_ptr<FolderSource> assetsSource_;
    std::shared_ptr<platform::ScriptedPlatform> platform_;
    BoardEvents boardEvents_;
    // Wall clock at the start, in milliseconds.
    int64_t clockStart_ = 0;
    // Total seconds passed by the sleep command. They are added to the wall clock but not to the
    // virtual time.
    double slept_ = 0;
    // The scene seen running after the last frame. announced_ can be ahead of it, as a scene is
    // announced when it is asked for.
    engine::Scene* lastScene_ = nullptr;
    engine::Scene* announced_ = nullptr;
    // The name is kept beside the node because a closed panel's node may be gone by the time its
    // closing is printed; the pointer is used only as a key.
    std::map<Node*, std::string> openPanels_;
    std::set<Node*> toasts_;
    // Empty means that the next HUD is printed whatever it holds.
    std::optional<SessionHud> lastHud_;
    std::string lastFocus_;
    std::string lastCursor_;  // the last cursor line printed, without its time
    long long lastCoins_ = -1, lastEnergy_ = -1;
};

// The first MainLayer among the running scene's children, or null before a scene runs or when it
// has none.
MainLayer* GameDriver::screen() const {
    engine::Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (Node* child : scene->getChildren())
        if (auto* layer = dynamic_cast<MainLayer*>(child)) return layer;
    return nullptr;
}

// A panel is a named Layer directly under the screen, the board excepted. The order of the
// children is kept, and press() relies on it by searching from the last one back.
std::vector<Node*> GameDriver::panels() const {
    std::vector<Node*> out;
    MainLayer* s = screen();
    if (!s) return out;
    for (Node* child : s->getChildren()) {
        if (child->getName().empty() || dynamic_cast<ChessLayer*>(child)) continue;
        if (dynamic_cast<engine::Layer*>(child)) out.push_back(child);
    }
    return out;
}

// Edits the stored player record before the game loads it: save, read back, replace members,
// write, then drop the loaded object so that the next use reads the changed record. If one value
// fails to parse, none of the changes is written.
bool GameDriver::applySets() {
    if (options_.sets.empty()) return true;
    CUserInfo::sharedUserInfo()->saveUserInfo();  // a record to change
    Json::Value doc;
    ScrambledRecord::read(CUserInfo::getKEYUSERINFO(), doc, Json::objectValue);
    if (!doc.isObject()) doc = Json::Value(Json::objectValue);
    Json::CharReaderBuilder builder;
    for (const auto& [key, text] : options_.sets) {
        Json::Value value;
        std::string errors;
        std::istringstream in(text);
        // Values are JSON, so KEY=500 sets a number and a string needs its own quotes: KEY="abc"
        // is taken, KEY=abc is refused.
        if (!Json::parseFromStream(builder, in, &value, &errors)) {
            error("--set " + key + ": the value is not JSON: " + text);
            return false;
        }
        doc[key] = value;
    }
    ScrambledRecord::write(CUserInfo::getKEYUSERINFO(), doc);
    CUserInfo::resetUserInfo();
    return true;
}

// Brings the game up in an order that later steps depend on: the folder and files, then clock,
// language and seed, then archives and record changes, then the platform and services, then the
// listeners, and last the first screen. On false the caller still has to call shutDown().
bool GameDriver::start(const FirstScreen& firstScreen) {
    // The player's folder.
    std::string folder = options_.profile;
    if (folder.empty()) {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array,
        // not a pointer to a literal.
        char pattern[] = "/tmp/tivra-sim-XXXXXX";
        if (!mkdtemp(pattern)) {
            error("cannot make a profile folder");
            return false;
        }
        folder = pattern;
        // Marks the folder as the driver's own, to be deleted by the destructor.
        removeFolder_ = folder;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    auto* files = engine::FileUtils::getInstance();
    common::useBuiltContent({}, true);
    files->setWritablePath(folder + "/");
    // The path is set before the instance is first asked for just below, so that the load state
    // tested there is that of this folder's file.
    engine::UserDefault::setFilePath(folder + "/UserDefault.xml");
    // One game per player's folder: a second one on it says so and does not start.
    if (engine::UserDefault::getInstance()->getLoadState() == engine::UserDefault::LoadState::InUse) {
        error("the game is already running: " + engine::UserDefault::getInstance()->getSaveProblem());
        return false;
    }
    if (!options_.assets.empty()) {
        assetsSource_ = std::make_unique<FolderSource>(options_.assets);
        files->addFileSource(assetsSource_.get(), FolderSource::kPriority);
    }

    // Clocks, language and randomness.
    clockStart_ = options_.now ? *options_.now * 1000
                               : std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count();
    // clockStart_ is in milliseconds while --now is in seconds: 1700000000 becomes 1700000000000.
    // It is set before the player's data is touched, so that code asking this clock during
    // start-up gets the simulated time.
    kerapo::utils::setWallClockForTests(clockStart_);
    // The language: --lang, else the player's choice in the settings, else English.
    options_.lang = AppDelegate::chooseLanguage(options_.lang, 0);
    // The resolved language has been written back to options_, so the first-screen callback also
    // sees the final choice and not the raw --lang.
    ConfigManage::setLanguageIndex(options_.lang);
    engine::Random::seedAll(options_.seed);

    // The start-up: archives, the player's data, services, tables, the level loader, sound.
    zp::FileUtils::getInstance()->addZpkFile("001.zpk");
    zp::FileUtils::getInstance()->addZpkFile("002.zpk");
    // A callback, so the maps are counted when the number is asked for and not at this point.
    CLeversInfo::setLevelCountProvider([] { return MapsLoader::sharedLoader()->mapCount(); });
    // Has to come before the player's data is loaded for good further down, and before anything
    // could save over the changes.
    if (!applySets()) return false;
    // The phone side is scripted: ads answer as --ads says, analytics calls are printed.
    platform::AdAnswer ads = platform::AdAnswer::Complete;
    // The result is not looked at because parseGameOptions() has already refused a --ads value
    // that does not parse.
    platform::parseAdAnswer(options_.ads, ads);
    platform_ = std::make_shared<platform::ScriptedPlatform>(ads);
    // Set before the platform is installed and the services start, so that calls made during their
    // start are printed too.
    platform_->setObserver([](const platform::ScriptedPlatform::Call& call) {
        if (call.part == "analytics") {
            Json::StreamWriterBuilder writer;
            // No indentation keeps the arguments on one line, as the one-object-per-line output
            // needs.
            writer["indentation"] = "";
            emit(event("analytics").str("call", call.name).raw("args", Json::writeString(writer, call.args)));
        } else if (call.part == "core" && call.name == "makeText" && !call.args.empty()) {
            emit(event("toast").str("text", call.args[0].asString()));
        }
    });
    // Installed before Services::start(), so that the services find the scripted platform from
    // their first call.
    platform::install(platform_);
    AdManagerExt::setObserver([](const std::string& call, const std::string& placement, const std::string& kind, int result) {
        JsonObject o = event("ad");
        o.str("call", call).str("placement", placement);
        if (!kind.empty()) o.str("kind", kind);
        // The number is printed only with the call it belongs to; for other calls it is left out
        // rather than shown as a meaningless value.
        if (call == "result") o.integer("result", result);
        emit(o);
    });
    kerapo::Thread::useDirector();
    kerapo::Services::start();
    // The game screen reaches them as the real game does.
    SessionServices::set(std::make_shared<KerapoSessionServices>());
    MainLayer::setTextLookup([](const std::string& key) { return Strings::sharedStrings()->getStringForKey(key); });
    MainLayer::setOrderEventHook([](const std::string& kind, int item, int price) {
        // Anything but "buy" is booked as a use, with a quantity of 1 in both cases.
        if (kind == "buy") kerapo::tj::DataTJManager::buy(std::to_string(item), 1, price);
        else kerapo::tj::DataTJManager::use(std::to_string(item), 1, price);
    });
    // These calls discard their results: they create the shared objects here, in a fixed order,
    // once the archives, language and record changes are in place, instead of at some later first
    // use.
    ConfigManage::getInstance();
    MapsLoader::sharedLoader();
    CUserInfo::sharedUserInfo();
    CLeversInfo::sharedLeversList();
    SoundPlayer::getInstance();
    instanllAppMainLoop();
    // The level map and the home screen the game screen goes back to.
    AppDelegate::registerRoutes();

    engine::AudioEngine::getInstance()->setPlayListener([](const std::string& file, bool music) {
        JsonObject o = event("sound");
        o.str("file", file);
        if (music) o.boolean("music", true);
        emit(o);
    });
    // The boss's state and blood, the child's reactions and the lesson's steps, as they change.
    SessionHooks& hooks = SessionHooks::get();
    hooks.decision = [](bool won) { emit(event("decision").boolean("won", won)); };
    // A boss exists only once its level makes it, so the hook waits for that moment and puts the
    // listener on the new object. The child and the lesson below are handled the same way.
    hooks.bossMade = [](CBoss* boss) {
        boss->setChangeListener([](const CBoss& b) {
            emit(event("boss").str("state", CBoss::stateName(b.getState())).integer("blood", b.getBlood()).integer("percent", b.getBloodPersence()));
        });
    };
    hooks.childMade = [](CChildren* child) {
        child->setReactionListener([](const std::string& reaction) { emit(event("child").str("reaction", reaction)); });
    };
    hooks.lessonMade = [](TeachLayer* lesson) {
        lesson->setStepListener([](int step, int of) { emit(event("lesson").integer("step", step).integer("of", of)); });
    };
    auto* center = engine::NotificationCenter::getInstance();
    // Registered under this driver, which is how shutDown() removes it; the callback captures the
    // driver and must not outlive it.
    center->addObserver(this, MSG_CHANGE_COIN, [this](engine::Ref*) {
        const long long coins = CUserInfo::sharedUserInfo()->getCoins();
        // A notification does not have to mean a new value, so the line is printed only when the
        // number differs from the last one.
        if (coins != lastCoins_) emit(event("coins").integer("value", coins));
        lastCoins_ = coins;
    });
    center->addObserver(this, MSG_CHANGE_ENERGY, [this](engine::Ref*) {
        const long long energy = CUserInfo::sharedUserInfo()->getEnergys();
        if (energy != lastEnergy_) emit(event("energy").integer("value", energy));
        lastEnergy_ = energy;
    });
    // The starting amounts are recorded without being printed, so a first notification that leaves
    // them unchanged stays silent.
    lastCoins_ = CUserInfo::sharedUserInfo()->getCoins();
    lastEnergy_ = CUserInfo::sharedUserInfo()->getEnergys();

    std::string why;
    // Called last, when everything a screen may ask for is running. A null result ends the start,
    // with the reason from why if the callback gave one.
    MainLayer* first = firstScreen(options_, why);
    if (!first) {
        error(why.empty() ? "the first screen cannot be built" : why);
        return false;
    }
    engine::Scene* scene = MainLayer::createScene(first);
    // Announced before the scene runs, so that what the screen prints on entering comes after its
    // scene line.
    announce(scene);
    Director::getInstance()->runWithScene(scene);
    // Prints the first panels, HUD and focus, and attaches to the board, before any command is
    // read.
    afterFrame();
    return true;
}

// ---- Frames ---------------------------------------------------------------------------------

void GameDriver::stepFrame(float dt) {
    Director::getInstance()->step(dt);
    afterFrame();
}

// Has to follow each frame and each injected input, or the changes are printed late. watchScene()
// goes first because it clears what was remembered of the old screen, against which the other
// watchers would compare.
void GameDriver::afterFrame() {
    // With a start of 1700000000000, 2.5 virtual seconds and a sleep of 3600, the clock reads
    // 1700003602500.
    kerapo::utils::setWallClockForTests(clockStart_ + static_cast<int64_t>((now() + slept_) * 1000));
    watchScene();
    watchPanels();
    watchToasts();
    watchHud();
    watchFocus();
}

// Steps whole frames and then one shorter frame for the remainder: 0.04 s is two frames of 1/60
// and one of about 0.0067. It stops early if the game ends.
void GameDriver::runFor(double seconds) {
    double left = seconds;
    // The small margin keeps a rounding remainder, left by the float step, from costing one more
    // frame of almost no length.
    while (left > 1e-9 && !Director::getInstance()->isEnded()) {
        const float dt = static_cast<float>(std::min<double>(kFrame, left));
        stepFrame(dt);
        left -= dt;
    }
}

void GameDriver::settle() {
    if (!board()) {
        error("settle: no board on show");
        return;
    }
    // Cleared first, so an update from before the command does not count and at least one frame is
    // stepped.
    boardEvents_.settled = false;
    const double start = now();
    while (!boardEvents_.settled && now() - start < kSettleLimit) stepFrame(kFrame);
    if (boardEvents_.settled) emit(event("settled"));
    else error("settle gave up after 120 s");
}

void GameDriver::announce(engine::Scene* scene) {
    // A scene already announced when it was asked for is not printed a second time when it starts
    // to run.
    if (!scene || scene == announced_) return;
    announced_ = scene;
    emit(event("scene").str("name", sceneName(scene->getTag())));
}

void GameDriver::watchScene() {
    // A scene is announced as soon as it is asked for, so that what its screen does on entering
    // follows the announcement.
    announce(Director::getInstance()->getNextScene());
    engine::Scene* scene = Director::getInstance()->getRunningScene();
    // All that follows is done once per change of running scene.
    if (scene == lastScene_) return;
    announce(scene);
    lastScene_ = scene;
    boardEvents_.forget();
    // The panels of the screen that went have gone with it (printed by name, for a steady order).
    std::multiset<std::string> gone;
    // openPanels_ is ordered by node address, which can differ between runs. Sorting by name gives
    // a stable order, and a multiset keeps two panels of the same name.
    for (const auto& entry : openPanels_) gone.insert(entry.second);
    for (const std::string& name : gone) emit(event("panel").str("name", name).boolean("open", false));
    openPanels_.clear();
    // Forgotten so that a new game's HUD is printed even if it equals the last one.
    lastHud_.reset();
    // Done after the frame in which the scene began to run, so board calls made before this point
    // go straight to the game and are not printed.
    if (GameMain* g = game()) boardEvents_.attach(g);
}

// Compares the panels on show with those of the last frame, by node and name. Closings are printed
// before openings, and a node that changed its name counts as both: the old name closes and the
// new one opens.
void GameDriver::watchPanels() {
    std::map<Node*, std::string> now;
    for (Node* p : panels()) now[p] = p->getName();
    for (const auto& [node, name] : openPanels_) {
        auto it = now.find(node);
        if (it == now.end() || it->second != name) emit(event("panel").str("name", name).boolean("open", false));
    }
    for (const auto& [node, name] : now) {
        auto it = openPanels_.find(node);
        if (it == openPanels_.end() || it->second != name) emit(event("panel").str("name", name).boolean("open", true));
    }
    // Replaces the old picture only after both loops have compared against it.
    openPanels_ = std::move(now);
}

// Looks for toasts in two places: Toast nodes directly under the scene, and children of the screen
// whose name begins with "toast". Each is printed when its node first appears and not again while
// it stays.
void GameDriver::watchToasts() {
    std::set<Node*> seen;
    auto note = [&](Node* node, const std::string& text) {
        seen.insert(node);
        if (!toasts_.count(node)) emit(event("toast").str("text", text));
    };
    if (engine::Scene* scene = Director::getInstance()->getRunningScene()) {
        for (Node* child : scene->getChildren())
            if (auto* toast = dynamic_cast<common::Toast*>(child)) note(toast, toast->getText());
    }
    if (MainLayer* s = screen()) {
        for (Node* child : s->getChildren())
            if (child->getName().rfind("toast", 0) == 0) note(child, widgetText(child));
    }
    // Only the nodes seen this time are kept, so a toast that goes away and later returns is
    // printed again.
    toasts_ = std::move(seen);
}

void GameDriver::watchFocus() {
    engine::KeyboardFocus* focus = Director::getInstance()->getKeyboardFocus();
    const std::string& name = focus->getFocusedName();
    // Also prints when the focus is lost, with whatever name the keyboard focus then gives.
    if (name != lastFocus_) {
        lastFocus_ = name;
        emit(event("focus").str("name", name));
    }
    // The board's cursor, on each change while it is shown.
    GameMain* g = game();
    const BoardCursor* cursor = g ? g->getBoardCursor() : nullptr;
    std::string state;
    if (cursor && cursor->isShown()) {
        state = event("cursor")
                    .integer("ix", cursor->getCell().ix)
                    .integer("iy", cursor->getCell().iy)
                    .boolean("picked", cursor->isPicked())
                    .text();
    }
    // Drops the time, which would make each line differ: {"t":1.5,"event":"cursor","ix":3 is
    // compared from ,"event" onwards.
    const std::string key = state.empty() ? "" : state.substr(state.find(",\"event\""));
    if (key != lastCursor_) {
        // A hidden cursor stores an empty key, so showing it again prints a line even if it is on
        // the same cell.
        lastCursor_ = key;
        if (!state.empty()) emitLine(state);
    }
}

void GameDriver::watchHud() {
    GameMain* g = game();
    if (!g) return;
    SessionHud h = g->hud();
    // Printed only when some part of the HUD differs from the last one printed.
    if (lastHud_ && *lastHud_ == h) return;
    lastHud_ = h;
    std::string goals = "[";
    for (size_t i = 0; i < h.goals.size(); ++i) {
        const SessionHud::Goal& goal = h.goals[i];
        JsonObject o;
        // Color 7 marks a stone goal; the other values are candy colors.
        if (goal.color == 7) o.str("kind", "stone");
        else o.str("kind", "candy").integer("color", goal.color);
        // A negative count is left out of the line instead of being printed.
        if (goal.left >= 0) o.integer("left", goal.left);
        goals += (i ? "," : "") + o.text();
    }
    goals += "]";
    emit(event("hud").integer("moves", h.moves).integer("score", h.score).integer("stars", h.stars).raw("goals", goals));
}

// ---- Commands -------------------------------------------------------------------------------

// ---- The same with keys only (--keyboard) --------------------------------------------------

void GameDriver::key(engine::KeyCode k) {
    // Press and release come with no frame between them, so a key takes no virtual time. What it
    // changes in focus or cursor is printed at once.
    Director::getInstance()->injectKeyPressed(k);
    Director::getInstance()->injectKeyReleased(k);
    afterFrame();
}

// Walks the focus with Tab to the named stop and presses Enter, as a player without a pointer
// would. Returns false with an error, and without Enter, when the stop is not in the walk or Tab
// does not arrive there.
bool GameDriver::pressByKeys(const std::string& name, const std::string& what) {
    engine::KeyboardFocus* focus = Director::getInstance()->getKeyboardFocus();
    const std::vector<std::string> names = focus->walkNames();
    if (std::find(names.begin(), names.end(), name) == names.end()) {
        error(what + ": the keyboard cannot reach " + name);
        return false;
    }
    // One Tab more than there are stops, as the focus may start outside them: with 3 stops at most
    // 4 Tabs are sent. None is sent if the name already has the focus.
    for (size_t i = 0; i <= names.size() && focus->getFocusedName() != name; ++i) key(engine::KeyCode::KEY_TAB);
    if (focus->getFocusedName() != name) {
        error(what + ": Tab does not come to " + name);
        return false;
    }
    key(engine::KeyCode::KEY_ENTER);
    return true;
}

// Moves the board's cursor with arrow keys, one axis after the other. From (2,3) to (5,1) that is
// three times Right, then twice Down. It only moves the cursor; the caller decides which key acts
// on the cell.
bool GameDriver::cursorTo(InPos cell, const std::string& what) {
    GameMain* g = game();
    BoardCursor* cursor = g ? g->getBoardCursor() : nullptr;
    if (!cursor || !Director::getInstance()->getKeyboardFocus()->isCursorActive()) {
        error(what + ": the board's cursor does not take the arrows now");
        return false;
    }
    // Across, then up or down; the other way round where holes are in the way.
    for (int attempt = 0; attempt < 2 && !(cursor->getCell() == cell); ++attempt) {
        for (int axis = 0; axis < 2; ++axis) {
            // True for axis 0 on the first attempt and for axis 1 on the second, so the second
            // attempt goes up or down first and starts from wherever the first one ended.
            const bool across = (axis == 0) == (attempt == 0);
            for (int steps = 0; steps < 9; ++steps) {
                const InPos at = cursor->getCell();
                // Worked out again after each key, since a key need not move the cursor by exactly
                // one cell.
                const int d = across ? cell.ix - at.ix : cell.iy - at.iy;
                if (d == 0) break;
                key(across ? (d > 0 ? engine::KeyCode::KEY_RIGHT_ARROW : engine::KeyCode::KEY_LEFT_ARROW)
                           : (d > 0 ? engine::KeyCode::KEY_UP_ARROW : engine::KeyCode::KEY_DOWN_ARROW));
                // An arrow that moved nothing means the way is blocked on this axis, so the other
                // one is tried.
                if (cursor->getCell() == at) break;
            }
        }
    }
    if (!(cursor->getCell() == cell)) {
        error(what + ": the arrows do not bring the cursor there");
        return false;
    }
    return true;
}

// Finds what the keyboard has at a point. The focus stops are asked first, in walk order, and the
// first whose area holds the point is pressed; only then is the point taken as a cell of the
// board.
void GameDriver::touchByKeys(float x, float y) {
    const std::string what = "touch " + std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y));
    for (const engine::FocusStop& stop : Director::getInstance()->getKeyboardFocus()->walkStops()) {
        if (stop.area.containsPoint({x, y})) {
            pressByKeys(stop.name, what);
            return;
        }
    }
    if (ChessLayer* b = board()) {
        // The point is in screen coordinates while the cells are laid out in the board's own,
        // hence the conversion. A point off the cells falls through to the error.
        if (const auto cell = geometry::cellAt(b->convertToNodeSpace(Vec2(x, y)))) {
            if (cursorTo(*cell, what)) key(engine::KeyCode::KEY_ENTER);
            return;
        }
    }
    error(what + ": nothing the keyboard can reach there");
}

void GameDriver::touch(float x, float y) {
    if (options_.keyboard) {
        touchByKeys(x, y);
        return;
    }
    Director* director = Director::getInstance();
    // Down and up arrive with no frame between them, so a touch takes no virtual time.
    director->injectTouchBegan(0, x, y);
    director->injectTouchEnded(0, x, y);
    afterFrame();
}

void GameDriver::drag(float x1, float y1, float x2, float y2) {
    // A finger put down, moved there in ten frames and lifted.
    Director* director = Director::getInstance();
    director->injectTouchBegan(0, x1, y1);
    // Moves by tenths, so a drag from 100 to 200 passes 110, 120 and so on, and the last move is
    // already at the end point. Each one gets its own frame, about a sixth of a second in all, so
    // the game sees a movement spread over time.
    for (int i = 1; i <= 10; ++i) {
        const float t = static_cast<float>(i) / 10;
        director->injectTouchMoved(0, x1 + (x2 - x1) * t, y1 + (y2 - y1) * t);
        stepFrame(kFrame);
    }
    director->injectTouchEnded(0, x2, y2);
    afterFrame();
}

// Looks for a widget by name, first in the panels, then among the map's level buttons, then on the
// screen itself. It is pressed by a touch at its centre or, with --keyboard, through its focus
// stop. The touch goes to the point and not to the widget, so it takes the same path as a player's
// finger.
void GameDriver::press(const std::string& name) {
    MainLayer* s = screen();
    if (!s) {
        error("press: nothing on show");
        return;
    }
    const engine::Size win = Director::getInstance()->getWinSize();
    const std::vector<Node*> layers = panels();
    const std::set<Node*> panelSet(layers.begin(), layers.end());
    // Depth first, skipping the panels when searching the screen itself.
    std::function<engine::ui::Widget*(Node*, bool)> find = [&](Node* root, bool skipPanels) -> engine::ui::Widget* {
        for (Node* child : root->getChildren()) {
            if (skipPanels && panelSet.count(child)) continue;
            if (auto* w = dynamic_cast<engine::ui::Widget*>(child); w && w->getName() == name) {
                const engine::Rect box = w->getWorldBoundingBox();
                const Vec2 centre(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
                // A widget with the right name that is hidden, disabled or centred off the screen
                // does not end the search; another of the same name further on may still fit.
                if (visibleWithAncestors(w) && w->isEnabled() && w->isAncestorsEnabled() && centre.x >= 0 &&
                    centre.x <= win.width && centre.y >= 0 && centre.y <= win.height) {
                    return w;
                }
            }
            // The search goes on below a widget that did not fit, since the name may belong to one
            // of its children.
            if (engine::ui::Widget* found = find(child, skipPanels)) return found;
        }
        return nullptr;
    };
    engine::ui::Widget* target = nullptr;
    // From the last panel back to the first, so when two hold the same name the later child wins.
    for (auto it = layers.rbegin(); it != layers.rend() && !target; ++it) target = find(*it, false);
    // A level's button on the map, where the player could touch it: on screen, no popup over it.
    if (auto* map = dynamic_cast<LeversMain*>(s); map && !target && layers.empty() && name.rfind("level_", 0) == 0) {
        // Skips the six characters of "level_", so level_12 gives 12.
        const int level = std::atoi(name.c_str() + 6);
        // The map is asked for the button's place because its level buttons are handled by number
        // and not through the widget search.
        if (map->isButtonOnScreen(level)) {
            if (options_.keyboard) {
                pressByKeys(name, "press " + name);
                return;
            }
            const Vec2 at = map->getButtonScreenPosition(level);
            touch(at.x, at.y);
            return;
        }
    }
    // The panels are skipped because they have been searched above.
    if (!target) target = find(s, true);
    if (!target) {
        error("press: no visible, enabled widget named " + name + " on show");
        return;
    }
    const engine::Rect box = target->getWorldBoundingBox();
    if (options_.keyboard) {
        // The widget's own stop, or the stop over it (a lesson's hole over a booster).
        const Vec2 centre(box.getMidX(), box.getMidY());
        std::string stop = name;
        const std::vector<std::string> names = Director::getInstance()->getKeyboardFocus()->walkNames();
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            // Without a break the last matching stop in the walk is taken. If none covers the
            // centre, the name stays as it was and pressByKeys() reports that it cannot be
            // reached.
            for (const engine::FocusStop& over : Director::getInstance()->getKeyboardFocus()->walkStops())
                if (over.box.containsPoint(centre)) stop = over.name;
        }
        pressByKeys(stop, "press " + name);
        return;
    }
    touch(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
}

void GameDriver::printScreen() {
    MainLayer* s = screen();
    engine::Scene* scene = Director::getInstance()->getRunningScene();
    std::string panelNames = "[";
    const std::vector<Node*> layers = panels();
    for (size_t i = 0; i < layers.size(); ++i) panelNames += (i ? "," : "") + quote(layers[i]->getName());
    panelNames += "]";
    std::string widgets = "[";
    bool first = true;
    // Lists the named widgets below a node, children after their parent. A hidden node is skipped
    // with all that is under it, so "visible" is true for whatever is printed. Unnamed nodes are
    // not listed but are still searched.
    std::function<void(Node*)> walk = [&](Node* node) {
        for (Node* child : node->getChildren()) {
            if (!child->isVisible()) continue;
            auto* w = dynamic_cast<engine::ui::Widget*>(child);
            if (w && !w->getName().empty()) {
                JsonObject o;
                o.str("name", w->getName()).boolean("visible", true).boolean("enabled", w->isEnabled() && w->isAncestorsEnabled());
                // The text member is present, even if empty, for widgets that can show text, and
                // absent for the rest.
                if (hasText(w) || dynamic_cast<engine::ui::Button*>(w)) o.str("text", widgetText(w));
                widgets += (first ? "" : ",") + o.text();
                first = false;
            }
            walk(child);
        }
    };
    if (s) walk(s);
    // The map's level buttons on screen, named level_N; "locked" for those not open yet.
    if (auto* map = dynamic_cast<LeversMain*>(s)) {
        // The highest open level: with 12 unlocked, level 12 is printed as not locked and level 13
        // as locked.
        const int open = static_cast<int>(CUserInfo::sharedUserInfo()->getUnlocks());
        for (int level = 1; level <= map->getLevelCount(); ++level) {
            if (!map->isButtonOnScreen(level)) continue;
            JsonObject o;
            o.str("name", "level_" + std::to_string(level)).boolean("visible", true).boolean("enabled", true);
            o.str("text", std::to_string(level)).boolean("locked", level > open);
            widgets += (first ? "" : ",") + o.text();
            first = false;
        }
    }
    widgets += "]";
    // What the keyboard walks now, in Tab order, and what has its focus.
    engine::KeyboardFocus* focus = Director::getInstance()->getKeyboardFocus();
    std::string keys = "[";
    // A length above 1 means something already follows the opening bracket, so a comma is needed.
    for (const std::string& n : focus->walkNames()) keys += (keys.size() > 1 ? "," : "") + quote(n);
    keys += "]";
    emit(event("screen")
             .str("name", scene ? sceneName(scene->getTag()) : "none")
             .raw("panels", panelNames)
             .raw("widgets", widgets)
             .raw("keys", keys)
             .str("focus", focus->getFocusedName()));
}

void GameDriver::printProfile() {
    CUserInfo* user = CUserInfo::sharedUserInfo();
    // Saved first so that the record read back holds the present state. The command therefore
    // writes to the player's folder as well as reading from it.
    user->saveUserInfo();
    Json::Value doc;
    ScrambledRecord::read(CUserInfo::getKEYUSERINFO(), doc, Json::objectValue);
    if (!doc.isObject()) doc = Json::Value(Json::objectValue);
    doc["challenge"] = user->getCopyDlicCurLever();
    // The stars and best scores come from the level list, so they are added to the printed copy
    // only; the stored record is not changed here.
    Json::Value levels(Json::arrayValue);
    for (const LeverInfo& info : CLeversInfo::sharedLeversList()->items()) {
        Json::Value entry;
        entry["level"] = info.lever;
        entry["star"] = info.star;
        entry["highest"] = info.highest;
        levels.append(entry);
    }
    doc["levels"] = levels;
    // The text is joined onto the event line: that line loses its closing brace and this one its
    // opening brace. The join needs at least one member after the comma, which "challenge" and
    // "levels" guarantee.
    std::string text = ScrambledRecord::toCompactText(doc);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    // {"t":..,"event":"profile", then the record's members.
    emitLine(event("profile").text().substr(0, event("profile").text().size() - 1) + "," + text.substr(1));
}

void GameDriver::boardGesture(const std::string& cmd, std::istringstream& in, const std::string& line) {
    ChessLayer* b = board();
    if (!b) {
        error(cmd + ": no board on show");
        return;
    }
    int ix = -1, iy = -1;
    std::string dir;
    // The direction is read only for a swap; a tap needs just the two numbers.
    if (!(in >> ix >> iy) || (cmd == "swap" && !(in >> dir))) {
        error("cannot read: " + line);
        return;
    }
    Vec2 d;
    if (cmd == "swap") {
        // The finger's offset from the cell's centre, positive y being up. The keyboard path uses
        // only its sign.
        if (dir == "up") d = {0, 40};
        else if (dir == "down") d = {0, -40};
        else if (dir == "left") d = {-40, 0};
        else if (dir == "right") d = {40, 0};
        else {
            error("unknown direction: " + dir);
            return;
        }
    }
    // Checked before the cell is turned into a position or given to the cursor.
    if (ix < 0 || ix >= kBoardCols || iy < 0 || iy >= kBoardRows) {
        error("no such cell: " + line);
        return;
    }
    if (options_.keyboard) {
        // The cursor to the cell, then Space and the arrow (a swap) or Enter (a tap).
        if (!cursorTo({ix, iy}, line)) return;
        if (cmd == "tap") {
            key(engine::KeyCode::KEY_ENTER);
            return;
        }
        key(engine::KeyCode::KEY_SPACE);
        // One of the two parts of d is zero, so testing x and then y gives exactly one arrow; Down
        // is what remains.
        key(d.x > 0 ? engine::KeyCode::KEY_RIGHT_ARROW : d.x < 0 ? engine::KeyCode::KEY_LEFT_ARROW
                    : d.y > 0 ? engine::KeyCode::KEY_UP_ARROW : engine::KeyCode::KEY_DOWN_ARROW);
        return;
    }
    const Vec2 at = b->convertToWorldSpace(geometry::cellCentre({ix, iy}));
    Director* director = Director::getInstance();
    director->injectTouchBegan(0, at.x, at.y);
    // A swap is a single move to the offset before lifting; a tap sends no move.
    if (cmd == "swap") director->injectTouchMoved(0, at.x + d.x, at.y + d.y);
    director->injectTouchEnded(0, at.x + d.x, at.y + d.y);
    afterFrame();
}

// Puts the game in the background, moves only the wall clock on and brings the game back. No frame
// is stepped, so "t" stays the same while time-based rules see the whole gap.
void GameDriver::sleepFor(double seconds) {
    Director* director = Director::getInstance();
    director->enterBackground();
    CUserInfo::sharedUserInfo()->saveUserInfo();  // the game saves when it goes to the background
    slept_ += seconds;
    // Sets the later clock before the game returns, so that what it does on entering the
    // foreground already sees the time that has passed.
    afterFrame();
    director->enterForeground();
}

// Reads one command per line until quit, the end of the input or the end of the game. A line that
// cannot be read or is unknown prints an error and the loop goes on. Only run, settle and drag
// step frames; the other commands act at the present virtual time.
void GameDriver::loop() {
    std::string line;
    while (!Director::getInstance()->isEnded() && std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string cmd;
        // Blank lines are ignored without an error.
        if (!(in >> cmd)) continue;
        if (cmd == "quit") break;
        if (cmd == "board") {
            if (ChessLayer* b = board()) emitLine(boardDumpJson(b, now()));
            else error("board: no board on show");
        } else if (cmd == "swap" || cmd == "tap") {
            boardGesture(cmd, in, line);
        } else if (cmd == "tool") {
            int n = 0;
            ChessLayer* b = board();
            if (!(in >> n)) error("cannot read: " + line);
            else if (!b) error("tool: no board on show");
            else emit(event("tool").integer("arg", n).integer("result", b->onUseTool(n)));
        } else if (cmd == "run") {
            double seconds = -1;
            // At most an hour at once, which is 216000 frames of 1/60 s.
            if (!(in >> seconds) || seconds < 0 || seconds > 3600) error("cannot read: " + line);
            else runFor(seconds);
        } else if (cmd == "settle") {
            settle();
        } else if (cmd == "press") {
            std::string name;
            if (!(in >> name)) error("cannot read: " + line);
            else press(name);
        } else if (cmd == "touch") {
            float x = 0, y = 0;
            if (!(in >> x >> y)) error("cannot read: " + line);
            else touch(x, y);
        } else if (cmd == "drag") {
            float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            if (!(in >> x1 >> y1 >> x2 >> y2)) error("cannot read: " + line);
            else drag(x1, y1, x2, y2);
        } else if (cmd == "wheel") {
            float steps = 0;
            if (!(in >> steps)) error("cannot read: " + line);
            else {
                const engine::Size win = Director::getInstance()->getWinSize();
                // The wheel turns at the middle of the window, since the command gives no
                // position.
                Director::getInstance()->injectScroll(win.width / 2, win.height / 2, 0, steps);
                afterFrame();
            }
        } else if (cmd == "back") {
            Director::getInstance()->injectKeyPressed(engine::KeyCode::KEY_BACK);
            Director::getInstance()->injectKeyReleased(engine::KeyCode::KEY_BACK);
            afterFrame();
        } else if (cmd == "key") {
            std::string name;
            engine::KeyCode key = engine::KeyCode::KEY_NONE;
            if (!(in >> name) || !engine::keyCodeFromName(name, key)) {
                error("key takes left, right, up, down, space, enter, tab, backtab or escape: " + line);
            } else {
                // The local variable key hides the member function of that name, hence this->.
                this->key(key);
            }
        } else if (cmd == "sleep") {
            double seconds = -1;
            // There is no upper limit as there is for run, because sleeping steps no frames.
            if (!(in >> seconds) || seconds < 0) error("cannot read: " + line);
            else sleepFor(seconds);
        } else if (cmd == "screen") {
            printScreen();
        } else if (cmd == "profile") {
            printProfile();
        } else {
            error("unknown command: " + cmd);
        }
    }
}

// Also runs after a start that failed halfway, so it must cope with parts that were never set up.
// Leaving the game comes first, while the services and platform it may use are still there; they
// are taken away only after the screens.
void GameDriver::shutDown() {
    // As closing the window: the game saves what it saves on leaving, then every screen goes.
    MainLayer::endGame();
    // The callbacks hold a pointer to this driver, so they go before it does.
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    // An empty set of hooks, so that nothing made later gets a listener from this run.
    SessionHooks::get() = SessionHooks{};
    Director::resetForTests();
    MainLooper::destroyForTests();
    engine::AudioEngine::getInstance()->setPlayListener(nullptr);
    SessionServices::set(nullptr);
    kerapo::Services::stop();
    AdManagerExt::setObserver(nullptr);
    platform::install(nullptr);
    // The source is registered by raw pointer and freed with the driver, so it is taken out here
    // first.
    if (assetsSource_) engine::FileUtils::getInstance()->removeFileSource(assetsSource_.get());
}


}  // namespace

// ---- Options and modes ----------------------------------------------------------------------

bool parseGameOptions(const std::vector<std::string>& args, GameOptions& out, std::string& err) {
    // The environment can ask for keys only, so that a whole suite of runs is made again by keys.
    if (const char* keys = std::getenv("TIVRA_SIM_KEYBOARD"); keys && std::string(keys) == "1") out.keyboard = true;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the option's value and moves i past it, so the loop does not
        // read it as an option. False when the option is the last word.
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) return false;
            v = args[++i];
            return true;
        };
        // The whole value must be a decimal number: "12" is taken, "12x" and an empty string are
        // refused.
        auto number = [&](long long& n) {
            std::string v;
            if (!value(v)) return false;
            char* end = nullptr;
            n = std::strtoll(v.c_str(), &end, 10);
            return !v.empty() && end && *end == 0;
        };
        long long n = 0;
        std::string v;
        if (a == "--session") {
            // The comma expression sets the message and returns false in one statement; the other
            // options fail the same way.
            if (!number(n)) return err = "--session needs a level number", false;
            out.level = static_cast<int>(n);
        } else if (a == "--challenge") {
            out.challenge = true;
        } else if (a == "--profile") {
            if (!value(out.profile)) return err = "--profile needs a folder", false;
        } else if (a == "--now") {
            if (!number(n)) return err = "--now needs seconds since the epoch", false;
            out.now = n;
        } else if (a == "--ads") {
            platform::AdAnswer ads;
            // The answer is parsed only to check it. The text is what is kept, and start() parses
            // it again.
            if (!value(out.ads) || !platform::parseAdAnswer(out.ads, ads)) return err = "--ads is complete, abort or nofill", false;
        } else if (a == "--lang") {
            if (!number(n) || (n != 0 && n != 1)) return err = "--lang is 0 or 1", false;
            out.lang = static_cast<int>(n);
        } else if (a == "--seed") {
            if (!number(n)) return err = "--seed needs a number", false;
            out.seed = static_cast<long>(n);
        } else if (a == "--set") {
            // Splits at the first equals sign, so a=b=c gives the key a and the value b=c. An
            // empty key is refused here; whether the value is JSON is checked in applySets().
            const size_t eq = value(v) ? v.find('=') : std::string::npos;
            if (eq == std::string::npos || eq == 0) return err = "--set needs KEY=VALUE", false;
            out.sets.emplace_back(v.substr(0, eq), v.substr(eq + 1));
        } else if (a == "--assets") {
            if (!value(out.assets)) return err = "--assets needs a folder", false;
        } else if (a == "--keyboard") {
            out.keyboard = true;
        } else {
            // An unknown word is not an error at this point. It is left for the mode to judge: the
            // app mode expects --app here, and the session mode accepts none.
            out.rest.push_back(a);
        }
    }
    return true;
}

// Runs one game from start to end and returns the exit code: 0 after the command loop, 1 if the
// start failed. shutDown() is called on both paths, and a temporary profile folder is removed
// afterwards, as the driver goes out of scope.
int runGame(const GameOptions& options, const FirstScreen& firstScreen) {
    GameDriver driver(options);
    if (!driver.start(firstScreen)) {
        driver.shutDown();
        return 1;
    }
    driver.loop();
    driver.shutDown();
    return 0;
}

// Opens the game directly on one level. Bad arguments return 2 before any game is started, which
// tells them apart from a start that failed.
int runSessionMode(const std::vector<std::string>& args) {
    GameOptions options;
    std::string err;
    if (!parseGameOptions(args, options, err) || !options.rest.empty() || options.level <= 0) {
        if (err.empty()) err = options.rest.empty() ? "--session needs a level number above 0" : "bad argument: " + options.rest[0];
        std::fprintf(stderr,
                     "usage: tivra-sim --session N [--challenge] [--profile DIR] [--now EPOCH] [--ads complete|abort|nofill]\n"
                     "                 [--lang 0|1] [--seed N] [--set KEY=VALUE]... [--assets DIR]\n");
        error(err);
        return 2;
    }
    // Called at the end of start(), when the level loader is ready. A reason put into why is
    // printed there as the error.
    return runGame(options, [](const GameOptions& o, std::string& why) -> MainLayer* {
        MapsLoader* loader = MapsLoader::sharedLoader();
        // Challenge levels are counted apart from normal ones, so the limit depends on the mode.
        // With 100 normal levels, --session 100 is accepted and 101 is refused.
        if (o.challenge ? o.level > loader->mapCopyDlicCount() : o.level > loader->mapCount()) {
            why = "there is no " + std::string(o.challenge ? "challenge " : "") + "level " + std::to_string(o.level) +
                  " (the game has " + std::to_string(o.challenge ? loader->mapCopyDlicCount() : loader->mapCount()) + ")";
            return nullptr;
        }
        GameMain* game = GameMain::create(false, o.level);
        if (!game) {
            why = "level " + std::to_string(o.level) + " cannot be opened";
            return nullptr;
        }
        // Set before the screen is returned, so the mode is known when start() puts it into a
        // scene.
        game->setLeversMode(o.challenge ? LEVERS_MODE_CHALLENGE : LEVERS_MODE_NORMAL);
        return game;
    });
}

}  // namespace sim
