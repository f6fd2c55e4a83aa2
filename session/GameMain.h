// GameMain: the screen on which one level is played, from its start on a map until the player
// leaves it (screen kind 3). The level map and the challenge map build it, set its mode and put
// it on show:
//   GameMain* game = GameMain::create(false, 12);
//   game->setLeversMode(0);
//   engine::Director::getInstance()->replaceScene(MainLayer::createScene(game));
//
// The screen loads the level, builds the heads-up display from "GUI/SugarBee_Game_Free_%d.json",
// creates the board (child tag 10) and is its handler: it counts moves, score and goals, flies
// goal pieces to the goal strip (or into the boss), shows the stars, and after every step at
// rest decides whether the level is won or lost. It hosts the booster bar, the character above
// the board and the end panels, and leaves for a map through ScreenRoutes.
//
// Session states: 0 created, 1 playing, 2 bonus time, 3 a lesson step was carried out, 4 over.
// Child tags: 10 board, 11 pause panel, 12 win or failure panel, 15 out-of-moves panel, 16 start
// banner, 17 reward offer, 5573 booster glow, 23456 the win celebration's veil.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/ChessHandlerDelegate.h"
#include "board/MapsLoader.h"
#include "common/MainLayer.h"
#include "engine/KeyboardFocus.h"
#include "session/SessionRules.h"
#include "session/TeachDelegate.h"

class BoardCursor;
class CBoss;
class CChildren;
class ChessLayer;
class TeachLayer;
class TeachProcess;
struct _UnlockInfo;
namespace engine {
class Label;
class Sprite;
namespace ui {
class Button;
class CheckBox;
class ImageView;
class Layout;
class LoadingBar;
class TextBMFont;
class Widget;
}  // namespace ui
}  // namespace engine

// ---- Types ----------------------------------------------------------------------------------

// Which run a level belongs to: the normal levels of the level map, or the challenge levels.
enum LeversMode { LEVERS_MODE_NORMAL = 0, LEVERS_MODE_CHALLENGE = 1 };

// What the heads-up display shows (the simulator and tests read it).
struct SessionHud {
    struct Goal {
        int color = 0;   // 1..6 a candy colour, 7 the stone goal
        int left = 0;    // what the goal strip shows (0 once ticked); -1 without a label (boss)
        int collected = 0;
        int target = 0;
        bool operator==(const Goal&) const = default;
    };
    int moves = 0;
    unsigned score = 0;
    int stars = 0;
    std::vector<Goal> goals;
    bool operator==(const SessionHud&) const = default;
};

// Screens of the layers above the session that it opens (registered by those layers; without
// one the session does without: no gift panel, no reward offer, rewards granted without popup).
struct SessionHooks {
    // The pre-level gift panel for `level`, added by the session at z 223; it calls
    // `showStartBanner` when the player goes on.
    std::function<engine::Node*(class GameMain* game, int level)> giftPanel;
    // The reward offer after a win of a reward level (the gift box or the reward cards); calls
    // `done` when it closes. Null: no offer.
    std::function<engine::Node*(class GameMain* game, std::function<void()> done)> rewardOffer;
    // The reward popup for a reward type and amount; it grants the reward as it opens.
    std::function<engine::Node*(int type, int amount, bool temporary)> rewardPopup;
    // The reward type of the in-level gift video (the video deck).
    std::function<int()> giftVideoRewardType;
    // The out-of-moves offer of a challenge level (the normal panel without one).
    std::function<engine::Node*(class GameMain* game, int level)> challengeOutMoves;
    // The settings popup, opened from the pause panel over it. Null: the panel has no settings.
    std::function<engine::Node*(class GameMain* game)> settingsPanel;
    // A normal level was won (the novice tasks count it).
    std::function<void(int level)> levelCompleted;
    // Watchers for tools: the end-of-step decision with its outcome, and the characters and the
    // lesson overlay as soon as they are made (before they first act).
    std::function<void(bool won)> decision;
    std::function<void(CChildren* child)> childMade;
    std::function<void(CBoss* boss)> bossMade;
    std::function<void(TeachLayer* lesson)> lessonMade;

    static SessionHooks& get();
};

// ---- The game screen ------------------------------------------------------------------------

class GameMain : public MainLayer, public ChessHandlerDelegate, public ChessSessionOps, public TeachDelegate {
public:
    enum SessionState { STATE_CREATED = 0, STATE_PLAYING = 1, STATE_BONUS = 2, STATE_TEACH_STEP = 3, STATE_OVER = 4 };
    // The longest the board fires effects in bonus time, in seconds; shipped levels need well under it.
    static constexpr float kBonusTimeLimit = 60.0f;
    enum Tags {
        TAG_BOARD = 10,
        TAG_PAUSE = 11,
        TAG_END_PANEL = 12,
        TAG_OUT_MOVES = 15,
        TAG_START_BANNER = 16,
        TAG_REWARD_OFFER = 17,
        TAG_TOOL_GLOW = 5573,
        TAG_WIN_VEIL = 23456,
    };
    // Booster prices in gems, by booster index (the gem orders 1 to 5).
    static int toolPrice(int index);

    // ---- Creation and accessors -------------------------------------------------------------

    // The screen for `level` in mode 0, autoreleased; null when it cannot be built.
    // `showGiftPanel` shows the pre-level gift panel instead of the start banner.
    static GameMain* create(bool showGiftPanel, int level);

    // Sets the mode before the screen is put on show.
    void setLeversMode(int mode);
    int getLeversMode() const { return leversMode; }
    int getLevel() const { return level; }
    int getStars() const { return stars; }
    void setStars(int n) { stars = n; }
    unsigned getScore() const { return score; }
    int getSessionState() const { return sessionState; }
    bool isWon() const { return won; }
    int getGoalTotal() const { return goalTotal; }
    // The level's best score from before this play's win was saved; -1 before a win.
    int getBestBeforeWin() const { return bestBeforeWin; }
    int getToolsUsed() const { return toolsUsed; }
    void setToolsUsed(int n) { toolsUsed = n; }
    // Swaps accepted in this play.
    int getMovesMade() const { return movesMade; }
    bool isBossLevel() const { return levelData.boss > 0; }
    const _T_CANDY_MAPS& getLevelData() const { return levelData; }
    ChessLayer* getBoard() const { return board; }
    CChildren* getChild() const { return child; }
    CBoss* getBoss() const { return boss; }
    // The lesson overlay while a lesson runs, else null.
    TeachLayer* getTeachLayer() const { return teachLayer; }
    // The board's keyboard cursor (the arrows, Space and Enter).
    BoardCursor* getBoardCursor() const { return boardCursor.get(); }
    bool isToolBarOpen() const { return toolBarOpen; }
    bool isGiftVideoAvailable() const { return giftVideoAvailable; }
    // What the display shows now.
    SessionHud hud() const;
    // Collected and target of the goal of `color` (1..6, 7 stones) as the strip holds them.
    std::pair<int, int> goalProgress(int color) const;

    int Tag() override { return 3; }
    // Code 2 (an order bought with gems): the gem counter, then a booster badge (kinds 1 to 4)
    // or the five bought moves (kind 5).
    void handleMessage(int what, int param1, int param2, engine::Ref* obj) override;

    // ---- The board's handler ----------------------------------------------------------------

    void onUpdate(float dt) override;
    void onCandysCrash(const std::vector<Candy*>& group) override;
    void onCObjectBlast(CObject* piece) override;
    void onCObjectBreak(CObject* piece) override;
    void onCandySlide() override;
    void onCObjectAffected(const std::vector<CObject*>& pieces) override;
    void onFinishStep() override;
    void onNoMoves() override;
    void onUseToolOk(int tool) override;
    void onUseToolCancle(int tool) override;
    void onMatchBoxEffect(int effect) override;
    int getMoves() override { return static_cast<int>(movesLeft); }

    // The operations the board calls directly.
    void add5StepAction(int moves) override;
    void showChildSleepEffect() override;
    void showChildIdleEffect() override;
    bool isBonusTimeOrOver() override { return sessionState == STATE_BONUS || sessionState == STATE_OVER; }
    int remainingGoalCount(int goalIndex) override;

    // ---- Start and pause --------------------------------------------------------------------

    // The banner that opens the level; play starts when it has left.
    void showStartBanner();
    // The pause button and the back key: opens the pause panel, or closes it when open.
    void onPauseButton();
    // Resumes the board and closes the pause panel.
    void resumeGame();
    void setPauseButtonEnabled(bool enabled);

    // ---- Boosters ---------------------------------------------------------------------------

    // A booster button was released: cancel a waiting booster, use one in stock, or one paid
    // with gems when it takes effect.
    void onToolButton(int index);
    // Slides the booster bar open or closed (ignored while it slides).
    void setToolBarOpen(bool open);
    // The gift video button was pressed.
    void onGiftVideoButton();
    // A booster received during the level is used at once (opening the bar first unless it is
    // the board refresh).
    void useReceivedTool(int index);
    // Whether the gift video button is on show now.
    bool isGiftVideoShown() const;

    // ---- End of the level -------------------------------------------------------------------

    // 1 second after the decision: the win celebration or the out-of-moves step.
    void onGameOver();
    void gameWin();
    void enterBonusTime();
    // Bonus time that is still going kBonusTimeLimit seconds after the board began firing ends there.
    void endLongBonusTime();
    void addGameWin();
    void doGameWinThing();
    void showGameWin();
    void gameFailed();
    // The player gave up on the out-of-moves panel.
    void addGameFailed();
    // Back to a map, after the energy rule.
    void goBackLever(int level, bool open, bool justUnlocked);
    // Leaves towards the same level with its start panel open.
    void restartGame();
    // The win panel's next button.
    void nextGame();
    // Replaces the running scene with a map for these values: no event, no energy.
    void goBackLeverDirect(int level, bool open, bool justUnlocked, bool fromWin);
    // Grants the one-time reward of an unlock gate of kind "reward".
    void leverUnlock(const _UnlockInfo& info);

    // ---- Lessons ----------------------------------------------------------------------------

    // A gesture the lesson let through: a slide moves the candy at `point` one cell, a tap on a
    // booster selector hands out and uses that booster, "trigger_tool" applies the waiting
    // booster there. False while the board is locked.
    bool handlerTouchAction(engine::Vec2 point, const std::string& action, const std::string& kind,
                            const std::string& name) override;
    // The lesson is over: the overlay goes, the board plays normally, the level's lesson is done.
    void handlerFinishTeach() override;

    // ---- Screen life ------------------------------------------------------------------------

    void onEnter() override;
    void onExit() override;

protected:
    GameMain() = default;
    ~GameMain() override;
    using MainLayer::init;
    bool init(bool showGiftPanel, int level);

private:
    // A goal of the strip.
    struct Goal {
        int color = 0;       // 1..6, 7 stones
        int target = 0;
        int collected = 0;
        int remaining = 0;
        engine::Sprite* icon = nullptr;   // in the goal holder
        engine::Label* count = nullptr;   // null on boss levels
        engine::Label* mark = nullptr;    // the "*" beside the count
    };
    // A piece on its way to the goal strip or the boss.
    struct Flight {
        int kind = 0;
        int color = 0;
        int number = 1;
        engine::Vec2 from;  // screen coordinates
    };

    // Creation and set-up (GameMain.cpp).
    void loadHud();
    void buildFallbackHud();
    void setUp();
    void startPlay();
    void onBackKey();
    void refreshCoins();

    // Display, goals, flights and stars (GameMainHud.cpp).
    void setMovesLeft(unsigned moves);
    void addScore(int points);
    void updateStars();
    void buildGoalStrip();
    Goal* goalOf(int color);
    const Goal* goalOf(int color) const;
    bool countsForGoal(CObject* piece);
    void flyToGoal(const Flight& flight);
    void onFlightLanded(engine::Node* piece, const Flight& flight);
    void showFloatingScore(Candy* candy, int value);
    void setBossBloodPercent(int percent);
    bool goalsMet() const;

    // The end-of-step decision and notices (GameMainPlay.cpp).
    void decide();
    void loadLesson();
    void startLesson();
    void loadNextTeach();
    void playVoice(const char* format);
    // The keyboard: what a lesson lets the player press (a tap's area), and the cell its
    // slide or booster strike is made on.
    std::vector<engine::FocusItem> lessonFocusItems() const;
    std::optional<InPos> lessonCell() const;
    void showNoMovesNotice();

    // Boosters (GameMainTools.cpp).
    void setUpToolBar();
    void refreshToolBadge(int index);
    void refreshAllToolBadges();
    void showToolCount(engine::ui::Button* button, int count);
    void showToolPrice(engine::ui::Button* button);
    void setToolButtonsEnabled(bool enabled);
    void removeToolGlow();
    void useTool(int index);
    void updateGiftVideoButton(float dt);
    void onGiftVideoResult(int result);

    // End sequences (GameMainEnd.cpp).
    void addStarFlight(InPos cell, int effect);
    void grantBoughtMoves();
    void fillGoalSummary(engine::Node* holder);
    bool isLastLevel() const;

    // ---- The session record ----
    int level = 1;
    int leversMode = LEVERS_MODE_NORMAL;
    _T_CANDY_MAPS levelData;
    unsigned movesLeft = 0;
    unsigned score = 0;
    int goalTotal = 0;
    int stars = 0;
    int sessionState = STATE_CREATED;
    bool won = false;
    bool hasBonusTime = false;
    int toolsUsed = 0;
    int bestBeforeWin = -1;
    int movesMade = 0;
    bool showGiftPanel = false;
    bool giftVideoAvailable = true;
    bool toolBarMoving = false;
    bool toolBarOpen = false;
    bool shown = false;             // put on show once
    bool teachStepPending = false;  // the next lesson step is scheduled
    std::optional<StarThresholds> thresholds;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // callbacks that may outlive the screen check it

    // ---- Nodes (children of the screen, owned by the tree) ----
    ChessLayer* board = nullptr;
    CChildren* child = nullptr;
    CBoss* boss = nullptr;
    std::unique_ptr<TeachProcess> teachProcess;  // the level's lesson while it is to be played
    std::unique_ptr<BoardCursor> boardCursor;
    TeachLayer* teachLayer = nullptr;
    engine::Node* flightNode = nullptr;
    engine::Node* goalHolder = nullptr;
    std::vector<Goal> goals;

    // ---- Widgets of the display ----
    engine::ui::Layout* hudRoot = nullptr;
    engine::ui::Widget* imageBg = nullptr;
    engine::ui::Widget* toolContainer = nullptr;
    engine::ui::TextBMFont* labelLever = nullptr;
    engine::ui::TextBMFont* labelMoves = nullptr;
    engine::ui::TextBMFont* labelScore = nullptr;
    engine::ui::TextBMFont* labelCoin = nullptr;
    std::array<engine::ui::Button*, 5> toolButtons{};
    engine::ui::Button* pauseButton = nullptr;
    engine::ui::Widget* gameWood = nullptr;
    engine::ui::Button* videoButton = nullptr;
    engine::ui::LoadingBar* bloodBar = nullptr;
    engine::ui::TextBMFont* bloodLabel = nullptr;
    engine::ui::Widget* tableBg = nullptr;
    engine::ui::CheckBox* addToolBox = nullptr;
    std::array<engine::ui::ImageView*, 3> starImages{};
};
