// GameMain: creation, set-up, the start banner, messages and notifications, leaving the screen.
#include "session/GameMain.h"

#include <cstdio>

#include "board/ChessLayer.h"
#include "common/ComfortSettings.h"
#include "common/SoundPlayer.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/ParticleDefinition.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/UIButton.h"
#include "engine/UICheckBox.h"
#include "engine/UIHelper.h"
#include "engine/UIImageView.h"
#include "engine/UILayout.h"
#include "engine/UILoadingBar.h"
#include "engine/UITextBMFont.h"
#include "player/CLeversInfo.h"
#include "player/CUserInfo.h"
#include "player/ConfigManage.h"
#include "player/GameConfig.h"
#include "player/RewardGrant.h"
#include "session/CBoss.h"
#include "session/CChildren.h"
#include "session/BoardCursor.h"
#include "session/TeachLayer.h"
#include "session/TeachProcess.h"
#include "session/SessionServices.h"
#include "session/UITips.h"

using namespace engine;
using engine::ui::Helper;

namespace {

// The number is the language index, so index 1 reads "GUI/SugarBee_Game_Free_1.json".
constexpr const char* kHudLayout = "GUI/SugarBee_Game_Free_%d.json";

// What the display falls back to when its layout cannot be read: the counters and the pause
// button in plain pictures, so that the level can still be played to its end.
constexpr const char* kFallbackHud = R"({"root": {"type": "Panel", "name": "Panel_root", "size": [640, 1136],
  "children": [{"type": "Widget", "name": "Image_bg", "size": [640, 1136], "position": [320, 568], "children": [
    {"type": "TextBMFont", "name": "Label_lever", "fnt": "GUI/fonts/fontScore.fnt", "text": "1", "position": [320, 1100]},
    {"type": "TextBMFont", "name": "BitmapLabel_moves", "fnt": "GUI/fonts/fontScore.fnt", "text": "0", "position": [90, 960]},
    {"type": "TextBMFont", "name": "Label_score", "fnt": "GUI/fonts/fontScore.fnt", "text": "0", "position": [90, 860]},
    {"type": "TextBMFont", "name": "Label_coin", "fnt": "GUI/fonts/fontScore.fnt", "text": "0", "position": [500, 1100]},
    {"type": "Button", "name": "Button_pause", "normal": "common/button.png", "title": "II", "titleFontSize": 28,
     "position": [44, 1092]}]}]}})";

// Fills the single %d of `format` with `value`. The format must hold exactly one int conversion,
// and a result longer than 255 characters is cut.
std::string formatted(const char* format, int value) {
    char text[256];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

// The one shared set of hooks, made on the first call. Each hook starts empty, so code that uses
// one has to test it before the call, as init and setUp do.
SessionHooks& SessionHooks::get() {
    static SessionHooks hooks;
    return hooks;
}

// Booster indices count from 0 and gem orders from 1, so booster 0 is priced by order 1 and
// booster 4 by order 5. An order that is not found gives 0.
int GameMain::toolPrice(int index) {
    const OrderInfo* order = GameConfig::sharedConfig()->getOrderInfoByIndex(index + 1);
    return order ? order->price : 0;
}

// ---- Creation -------------------------------------------------------------------------------

GameMain* GameMain::create(bool showGiftPanel, int level) {
    auto* screen = new GameMain();
    // A screen that fails is deleted here, before it is autoreleased. The destructor therefore
    // also runs on a half-built screen, which is why it tests the board and the lesson overlay for
    // null.
    if (!screen->init(showGiftPanel, level)) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

bool GameMain::init(bool gift, int lever) {
    if (!MainLayer::init()) {
        return false;
    }
    // A level the loader does not hold opens nothing.
    _T_CANDY_MAPS probe;
    // Levels count from 1 and the loader from 0, so level 12 is index 11; any result but 0 means
    // failure. The probe's data is thrown away: setUp loads the level again, because the mode that
    // decides which list it comes from is set only after creation. Checking here, before observers
    // and nodes exist, leaves nothing to undo.
    if (MapsLoader::sharedLoader()->loadMapsOfIndex(probe, lever - 1) != 0) {
        engine::logError("session", "there is no level %d (the game has %d): the game screen is not opened", lever,
                         MapsLoader::sharedLoader()->mapCount());
        return false;
    }
    level = lever;
    movesLeft = 0;
    score = 0;
    stars = 0;
    goalTotal = 0;
    toolsUsed = 0;
    sessionState = STATE_CREATED;
    giftVideoAvailable = true;
    leversMode = LEVERS_MODE_NORMAL;

    // All four observers are registered under this screen, so the destructor can drop them with
    // one call. Their lambdas hold a bare `this` and must not outlive it.
    auto* center = NotificationCenter::getInstance();
    center->addObserver(this, MSG_CHANGE_COIN, [this](Ref*) { refreshCoins(); });
    center->addObserver(this, MSG_CHANGE_TOOL, [this](Ref*) { refreshAllToolBadges(); });
    center->addObserver(this, kRewardAddStep3, [this](Ref*) { add5StepAction(3); });
    center->addObserver(this, kRewardAddStep5, [this](Ref*) { add5StepAction(5); });

    schedule([this](float dt) { updateGiftVideoButton(dt); }, 2.0f, "giftVideo");
    CUserInfo::sharedUserInfo()->resetTempReward();

    loadHud();

    // The z orders stack the screen from back to front: top picture -4, character -3, this
    // backdrop -2, board -1, display 0, flying pieces and start banner 2, gift panel 223. The
    // character thus stands before the top picture but behind the backdrop.
    auto* backdrop = Sprite::create("GUI/game/game_bg.png");
    backdrop->setPosition(319, 445);
    addChild(backdrop, -2);
    auto* top = Sprite::create("GUI/game/game_top_bg.png");
    top->setPosition(317, 1000);
    addChild(top, -4);
    auto* catBg = Sprite::create("GUI/game/game_cat_bg.png");
    catBg->setPosition(306, 100);
    top->addChild(catBg);

    // Made here and not in setUp, which expects the node to exist and only empties it.
    flightNode = Node::create();
    addChild(flightNode, 2);
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](KeyCode key, Event*) {
        if (key == KeyCode::KEY_BACK) onBackKey();
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

    board = ChessLayer::create();
    addChild(board, -1, TAG_BOARD);
    // The board gets this screen in two roles, as the handler of its events and as the operations
    // it calls directly. The destructor clears both.
    board->setHandlerDelegate(this);
    board->setSessionOps(this);
    boardCursor = std::make_unique<BoardCursor>(*this, *board);
    boardCursor->setSuggestion([this] { return lessonCell(); });
    Director::getInstance()->getKeyboardFocus()->setCursor(this, boardCursor.get());

    // The gift panel needs three things: the caller asked for it, its banner is ready and a hook
    // can build it. If the hook still returns null, the flag goes back to false so that onEnter
    // shows the start banner; otherwise nothing would begin the play.
    showGiftPanel = gift && SessionServices::get()->isReady("game_gift_banner") && SessionHooks::get().giftPanel;
    if (showGiftPanel) {
        if (Node* panel = SessionHooks::get().giftPanel(this, level)) addChild(panel, 223);
        else showGiftPanel = false;
    }
    return true;
}

// The child nodes are released by the base class after this body has run. The overlay and the
// board therefore lose their pointers to the screen here, so that they cannot call into an object
// that is already partly destroyed.
GameMain::~GameMain() {
    Director::getInstance()->getKeyboardFocus()->forget(this);
    if (teachLayer) teachLayer->setTouchDelegate(nullptr);
    NotificationCenter::getInstance()->removeAllObservers(this);
    if (board) {
        board->setHandlerDelegate(nullptr);
        board->setSessionOps(nullptr);
    }
    CUserInfo::sharedUserInfo()->removeTempReward();
    TextureCache::getInstance()->removeUnusedTextures();
    purgeParticleDefinitions();
}

// Any value other than LEVERS_MODE_CHALLENGE counts as normal. A challenge level is probed at
// once, and when it cannot be loaded the mode drops back to normal, whose level init has already
// checked. Call it before onEnter, because setUp picks the level list by this mode.
void GameMain::setLeversMode(int mode) {
    leversMode = mode == LEVERS_MODE_CHALLENGE ? LEVERS_MODE_CHALLENGE : LEVERS_MODE_NORMAL;
    if (leversMode == LEVERS_MODE_CHALLENGE) {
        _T_CANDY_MAPS probe;
        if (MapsLoader::sharedLoader()->loadMapsCopyDlicOfIndex(probe, level - 1) != 0) {
            engine::logError("session", "there is no challenge level %d: it is played as level %d of the map", level, level);
            leversMode = LEVERS_MODE_NORMAL;
        }
    }
}

// ---- The display ----------------------------------------------------------------------------

void GameMain::loadHud() {
    hudRoot = UITips::loadLayout(formatted(kHudLayout, ConfigManage::getLanguageIndex()), kFallbackHud);
    addChild(hudRoot, 0);
    imageBg = Helper::seekWidgetByName(hudRoot, "Image_bg");
    // The counters are looked up below Image_bg, or below the root when the layout has no such
    // widget. A lookup may find nothing, as the fallback layout lacks the booster bar and the
    // blood bar, so each pointer is tested before use.
    Node* bg = imageBg ? static_cast<Node*>(imageBg) : hudRoot;
    toolContainer = Helper::seekWidgetByName(bg, "Tool_Container");
    labelLever = Helper::seekWidgetByName<ui::TextBMFont>(bg, "Label_lever");
    labelMoves = Helper::seekWidgetByName<ui::TextBMFont>(bg, "BitmapLabel_moves");
    labelScore = Helper::seekWidgetByName<ui::TextBMFont>(bg, "Label_score");
    labelCoin = Helper::seekWidgetByName<ui::TextBMFont>(bg, "Label_coin");
    pauseButton = Helper::seekWidgetByName<ui::Button>(bg, "Button_pause");
    bloodBar = Helper::seekWidgetByName<ui::LoadingBar>(bg, "ProgressBar_blood");
    bloodLabel = Helper::seekWidgetByName<ui::TextBMFont>(bg, "BitmapLabel_blood");
    addToolBox = Helper::seekWidgetByName<ui::CheckBox>(bg, "Button_addTool");
    tableBg = Helper::seekWidgetByName(hudRoot, "tableBg");
    gameWood = Helper::seekWidgetByName(hudRoot, "game_wood");
    videoButton = gameWood ? Helper::seekWidgetByName<ui::Button>(gameWood, "btn_video") : nullptr;
    for (int i = 0; i < 3; ++i) {
        // Widget names count from 1 and the array from 0: Image_star1 goes to starImages[0],
        // Image_star3 to starImages[2].
        starImages[static_cast<size_t>(i)] =
            Helper::seekWidgetByName<ui::ImageView>(hudRoot, "Image_star" + std::to_string(i + 1));
    }

    setUpToolBar();
    if (pauseButton) {
        pauseButton->addTouchEventListener([this](Ref*, ui::TouchEventType type) {
            if (type == ui::TouchEventType::ENDED) onPauseButton();
        });
    }
    if (gameWood) gameWood->setVisible(false);  // shown with the gift video button
    if (videoButton) {
        videoButton->setVisible(false);
        videoButton->setEnabled(false);
        videoButton->addTouchEventListener([this](Ref*, ui::TouchEventType type) {
            if (type == ui::TouchEventType::ENDED) onGiftVideoButton();
        });
    }
}

void GameMain::refreshCoins() {
    if (labelCoin) labelCoin->setString(std::to_string(CUserInfo::sharedUserInfo()->getCoins()));
}

// ---- Putting the screen on show -------------------------------------------------------------

void GameMain::onEnter() {
    MainLayer::onEnter();
    // onEnter runs each time the node enters a running scene. Without this guard a second entry
    // would load the level again and throw away the play in progress.
    if (shown) return;
    shown = true;
    // Has to come before the banner, which prints the move count from levelData. The lesson is
    // loaded further down, still ahead of startPlay, which begins it once the banner has left.
    setUp();
    playVoice("sounds/SFX/cat_game_start_%d.mp3");
    if (!showGiftPanel) showStartBanner();
    if (leversMode == LEVERS_MODE_CHALLENGE) {
        SessionServices::get()->startLevel("delicious_" + std::to_string(level));
    } else {
        SessionServices::get()->startLevel(std::to_string(level));
        loadLesson();
    }
    if (addToolBox) {
        addToolBox->addEventListener([this](Ref*, ui::CheckBoxEventType type) {
            setToolBarOpen(type == ui::CheckBoxEventType::SELECTED);
        });
    }
    if (teachProcess && teachProcess->isToolLesson == 1) {
        // A booster lesson starts with the bar open.
        if (addToolBox) addToolBox->setSelected(true);
        // The bar is put straight at its open place and the flag is set by hand, where
        // setToolBarOpen would slide it there.
        if (toolContainer) toolContainer->setPosition(598, 932);
        toolBarOpen = true;
    }
}

// Loads the level and resets the play to its start. Characters from an earlier run are removed
// first, and afterwards exactly one of `child` and `boss` is set.
void GameMain::setUp() {
    if (child) child->removeFromParent();
    if (boss) boss->removeFromParent();
    child = nullptr;
    boss = nullptr;

    MapsLoader* loader = MapsLoader::sharedLoader();
    // The results are not tested here because the same index was probed before: the normal level
    // in init, the challenge level in setLeversMode.
    if (leversMode == LEVERS_MODE_CHALLENGE) loader->loadMapsCopyDlicOfIndex(levelData, level - 1);
    else loader->loadMapsOfIndex(levelData, level - 1);

    setBossBloodPercent(100);
    const Size win = Director::getInstance()->getWinSize();
    const Vec2 personAt(win.width / 2, win.height - 240);
    goalTotal = 0;
    // Boss numbers count from 1, and 0 or less means no boss. Boss 3 is read from index 2 of the
    // loader.
    if (levelData.boss <= 0) {
        child = CChildren::create();
        // The hook runs before come(), so a watcher sees the character before it first acts. The
        // boss below follows the same order and also gets the board before it comes in.
        if (SessionHooks::get().childMade) SessionHooks::get().childMade(child);
        child->setPosition(personAt);
        addChild(child, -3);
        child->come();
        if (bloodBar) bloodBar->setVisible(false);
        if (bloodLabel) bloodLabel->setVisible(false);
        if (imageBg) {
            // The child with tag 1510 is hidden together with the blood bar and its label on
            // levels without a boss.
            if (Node* frame = imageBg->getChildByTag(1510)) frame->setVisible(false);
        }
        SoundPlayer::getInstance()->playMusic("sounds/bg_game.mp3", true);
    } else {
        _T_BOSS_DATA data;
        if (loader->loadBossOfIndex(data, levelData.boss - 1) != 0) {
            engine::logError("session", "level %d names boss %d, which the game does not have: it fights a boss of 1 blood",
                             level, levelData.boss);
            // One blood keeps the level playable: goalTotal then becomes 1 * 100 = 100.
            data.blood = 1;
        }
        boss = CBoss::createWithData(data);
        if (SessionHooks::get().bossMade) SessionHooks::get().bossMade(boss);
        boss->setChessLayer(board);
        boss->setPosition(personAt);
        addChild(boss, -3);
        boss->come();
        goalTotal += data.blood * 100;
        SoundPlayer::getInstance()->playMusic("sounds/bg_boss.mp3", true);
    }

    // Tested before the cast because a negative count would wrap to a huge unsigned number; -1
    // would give 4294967295 moves with a 32-bit unsigned.
    movesLeft = levelData.moves > 0 ? static_cast<unsigned>(levelData.moves) : 0;
    score = 0;
    hasBonusTime = levelData.bonus > 0;
    thresholds = LevelScoreTable::shared().thresholdsOf(level);
    refreshCoins();
    if (labelLever) labelLever->setString(std::to_string(level));
    setMovesLeft(movesLeft);
    if (labelScore) labelScore->setString("0");

    board->loadMap(levelData);
    // Pieces left over from an earlier run are removed before the new goal strip is built.
    flightNode->removeAllChildren();
    buildGoalStrip();
}

void GameMain::showStartBanner() {
    const Size win = Director::getInstance()->getWinSize();
    const int language = ConfigManage::getLanguageIndex();
    auto* banner = Sprite::create("GUI/failed/failed_head_bg.png");
    auto* face = Sprite::create("GUI/cat_smile.png");
    face->setPosition(135, 155);
    banner->addChild(face);
    auto* moves = Label::createWithBMFont("GUI/fonts/fontScore.fnt", std::to_string(levelData.moves));
    moves->setAnchorPoint({0.5f, 0.5f});
    moves->setScale(0.8f);
    // Places the number to suit the words in the picture. Language 1 has one place for both kinds
    // of level, as its branch is tested first; the other languages separate boss from normal
    // levels, and the normal one also shrinks the number from 0.8 to 0.7.
    if (language == 1) {
        moves->setPosition(327, 159);
    } else if (isBossLevel()) {
        moves->setPosition(332, 119);
    } else {
        moves->setPosition(432, 118);
        moves->setScale(0.7f);
    }
    banner->addChild(moves, 1);
    auto* words = Sprite::create(formatted(isBossLevel() ? "images/entergame_boss_%d.png" : "images/entergame_normal_%d.png",
                                           language));
    words->setPosition(420, 140);
    banner->addChild(words);
    // Starts one screen width to the right. On a screen 640 wide the centre goes from x 960 to
    // 320, rests there, and leaves to -320. The two moves of 0.5 seconds and the rest of 1 second
    // add up to 2 seconds.
    banner->setPosition(win.width / 2 + win.width, win.height / 2);
    addChild(banner, 2, TAG_START_BANNER);
    if (ComfortSettings::get().reducedMotion()) {
        // With reduced motion the banner stands in the middle instead of sweeping across, for
        // the same two seconds.
        banner->setPosition(win.width / 2, win.height / 2);
        // Play starts from the banner's own action, in both variants just before the banner
        // removes itself. Removing the banner early or stopping its actions would leave the
        // session in STATE_CREATED.
        banner->runAction(Sequence::create({DelayTime::create(2.0f), CallFunc::create([this] { startPlay(); }),
                                            RemoveSelf::create()}));
        return;
    }
    banner->runAction(Sequence::create({
        EaseExponentialOut::create(MoveBy::create(0.5f, {-win.width, 0})),
        DelayTime::create(1.0f),
        EaseExponentialIn::create(MoveBy::create(0.5f, {-win.width, 0})),
        CallFunc::create([this] { startPlay(); }),
        RemoveSelf::create(),
    }));
}

// Runs once the banner has finished. The state changes first, so the board and the lesson both
// start in a session that already counts as playing, and the lesson comes last, on a started
// board.
void GameMain::startPlay() {
    SessionServices::get()->open("banner");
    sessionState = STATE_PLAYING;
    board->onStart();
    startLesson();
}

// ---- Messages and keys ----------------------------------------------------------------------

void GameMain::handleMessage(int what, int param1, int, Ref*) {
    if (what != 2) return;
    refreshCoins();
    // Order kinds 1 to 4 are boosters 0 to 3, so kind 2 refreshes badge 1. Kind 5 is the bought
    // moves; any other kind changes only the gem counter, which was refreshed above.
    if (param1 >= 1 && param1 <= 4) {
        refreshToolBadge(param1 - 1);
    } else if (param1 == 5) {
        grantBoughtMoves();
    }
}

void GameMain::onBackKey() {
    // The back key is the pause button, and does nothing while that button is switched off.
    if (pauseButton && !pauseButton->isEnabled()) return;
    // Also reached when the layout has no pause button, so the key can still open the pause panel.
    onPauseButton();
}

// ---- Leaving --------------------------------------------------------------------------------

void GameMain::onExit() {
    // Ends what belongs to the screen being on show: the music from setUp, the banner opened by
    // startPlay and the gift video check that init scheduled every 2 seconds.
    AudioEngine::getInstance()->stopBackgroundMusic();
    SessionServices::get()->close("banner");
    unschedule("giftVideo");
    MainLayer::onExit();
}

// Levels count from 1, so with 100 levels in the list level 100 is the last and 99 is not. The >=
// also covers a number beyond the list.
bool GameMain::isLastLevel() const { return level >= CLeversInfo::sharedLeversList()->size(); }
