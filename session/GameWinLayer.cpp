/*
 * Builds the win panel over the shared end-panel base and runs its score and star effects. create
 * sets the game and calls init, which loads the layout for the current language and may open an
 * interstitial; _widgetInit wires the buttons and opens the banner that onExit closes. The session
 * then calls setScore, which starts the count-up and decides newBest, and setStarNumber, whose
 * animation ends by showing the seal if newBest is set. setScore therefore has to run before the
 * star animation completes.
 */
#include "session/GameWinLayer.h"

#include <algorithm>
#include <cstdio>

#include "common/SoundPlayer.h"
#include "engine/ActionInterval.h"
#include "engine/Armature.h"
#include "engine/ArmatureDataManager.h"
#include "engine/UIHelper.h"
#include "engine/UIImageView.h"
#include "engine/UILayout.h"
#include "engine/UITextBMFont.h"
#include "player/CLeversInfo.h"
#include "player/CUserInfo.h"
#include "player/ConfigManage.h"
#include "player/PlayerSave.h"
#include "session/GameMain.h"
#include "session/SessionServices.h"
#include "session/UITips.h"

using namespace engine;
using engine::ui::Helper;

namespace {

// Handed to initPanel beside the layout file. The names have to match those looked up in
// _widgetInit. This layout has no Button_menu and no share buttons.
constexpr const char* kFallback = R"({"root": {"type": "Panel", "name": "Panel_root", "size": [640, 1136], "touchable": true,
  "children": [
    {"type": "TextBMFont", "name": "BitmapLabel_lever", "fnt": "GUI/fonts/fontScore.fnt", "text": "1", "position": [320, 900]},
    {"type": "TextBMFont", "name": "BitmapLabel_score", "fnt": "GUI/fonts/fontScore.fnt", "text": "0", "position": [320, 700]},
    {"type": "ImageView", "name": "Image_highScore", "image": "common/button.png", "position": [480, 700]},
    {"type": "Button", "name": "Button_restart", "normal": "common/button.png", "title": "Again", "size": [160, 64],
     "scale9": true, "position": [170, 420]},
    {"type": "Button", "name": "Button_next", "normal": "common/button.png", "title": "Next", "size": [160, 64],
     "scale9": true, "position": [470, 420]},
    {"type": "Button", "name": "Button_close", "normal": "common/button.png", "title": "X", "position": [560, 960]}]}})";

}  // namespace

GameWinLayer* GameWinLayer::create(GameMain* game, int level) {
    auto* panel = new GameWinLayer();
    // Set before init, because initPanel takes the game as an argument.
    panel->game = game;
    if (!panel->init(level)) {
        delete panel;
        return nullptr;
    }
    return static_cast<GameWinLayer*>(panel->autorelease());
}

bool GameWinLayer::init(int lever) {
    setName("win");
    char file[64];
    std::snprintf(file, sizeof file, "GUI/SugarBee_Win_Ad_%d.json", ConfigManage::getLanguageIndex());
    // Leaves before the interstitial check, so a panel that could not be built opens no
    // "level_win" ad from here.
    if (!initPanel(game, lever, file, kFallback)) return false;

    // Interstitial on wins from "startLevel", every "intervalLevel" levels.
    if (opensInterstitial(lever, SessionServices::get()->positionParam("level_win", "startLevel", 3),
                          SessionServices::get()->positionParam("level_win", "intervalLevel", 1))) {
        SessionServices::get()->open("level_win");
    }
    return true;
}

// With startLevel 3 and intervalLevel 2, levels 3, 5 and 7 qualify, while 4 and anything below 3
// do not.
bool GameWinLayer::opensInterstitial(int lever, int startLevel, int intervalLevel) {
    // An interval of 0 or less counts as 1, which keeps the remainder below from dividing by zero.
    const int interval = std::max(1, intervalLevel);
    return lever >= startLevel && (lever - startLevel) % interval == 0;
}

void GameWinLayer::_widgetInit() {
    GameOverLayer::_widgetInit();
    // Black at 229 of 255, so about 90 percent opaque.
    auto* veil = LayerColor::create({0, 0, 0, 229});
    addChild(veil, 0);
    ArmatureDataManager::getInstance()->addArmatureFileInfo("armature/UI_shengli_shibai/UI_shengli_shibai.ExportJson");
    scoreLabel = Helper::seekWidgetByName<ui::TextBMFont>(panelRoot, "BitmapLabel_score");
    // In each of these handlers the game is called first: removeFromParent can release the panel,
    // after which its members must not be read.
    UITips::pulse(onRelease("Button_restart", [this] {
        game->restartGame();
        removeFromParent();
    }), 1.0f);
    UITips::pulse(onRelease("Button_next", [this] {
        game->nextGame();
        removeFromParent();
    }), 1.0f);
    highScoreImage = Helper::seekWidgetByName<ui::ImageView>(panelRoot, "Image_highScore");
    // Hidden until showSeal, which runs only after the star animation and only for a new best.
    if (highScoreImage) highScoreImage->setVisible(false);
    UITips::pulse(onRelease("Button_menu", [this] {
        SessionServices::get()->open("choose_level");
        game->goBackLever(level, false, false);
        removeFromParent();
    }), 1.0f);
    for (const char* share : {"Button_WeChatShare", "Button_FBShare", "Button_FBLink", "Button_FBInvite"}) {
        // A layout need not contain every share button, so each is looked up and skipped when
        // absent.
        if (ui::Widget* button = Helper::seekWidgetByName(panelRoot, share)) {
            button->setVisible(false);
            button->setEnabled(false);
        }
    }
    SessionServices::get()->open("level_win_banner");
}

// With 60 levels, closing after level 12 goes to 13 and closing after level 60 stays on 60. An
// empty level list gives 1, since the upper bound is never below 1.
void GameWinLayer::onClickClose() {
    GC_PLAY_EFFECT("sounds/tap.mp3", false);
    // The map after the last level shows the last level.
    const int next = std::min(level + 1, std::max(1, CLeversInfo::sharedLeversList()->size()));
    game->goBackLeverDirect(next, false, false, true);
}

void GameWinLayer::setScore(unsigned score, unsigned lever) {
    if (scoreLabel) scoreLabel->setString("0");
    // The count starts at half the score, so a large score does not have to climb from zero.
    shownScore = static_cast<int>(score * 0.5);
    targetScore = static_cast<int>(score);
    const std::string key = "level_" + std::to_string(lever);
    SessionServices::get()->eventNumber(key, "score_after_step", static_cast<int>(score));
    // The tool count is reported before it is cleared below; the other order would send 0 each
    // time.
    SessionServices::get()->eventNumber(key, "prop_used_finished", game ? game->getToolsUsed() : 0);
    if (game) game->setToolsUsed(0);
    SessionServices::get()->setUserLevel(static_cast<int>(lever));

    // About a hundredth of the distance per tick, but at least 1 so that small scores still move.
    // A score of 1000 starts at 500 with a step of 5.
    countStep = std::max(1, (targetScore - shownScore) / 100);
    schedule([this](float dt) { countUp(dt); }, 0.01f, "countUp");

    if (LeverInfo* entry = CLeversInfo::sharedLeversList()->getItemByLever(static_cast<int>(lever))) {
        // The session may have saved part of this win already: the seal compares with the best
        // from before it.
        const int before = game && game->getBestBeforeWin() >= 0 ? game->getBestBeforeWin() : entry->highest;
        // Strictly less, so equalling the old best earns no seal. This has to be worked out before
        // the line below raises the stored best.
        newBest = before < static_cast<int>(score);
        entry->highest = std::max(entry->highest, static_cast<int>(score));
    }
}

// One tick of the count-up. The tick that finds the target already reached unschedules the timer.
void GameWinLayer::countUp(float) {
    if (shownScore < targetScore) {
        shownScore += countStep;
    } else {
        shownScore = targetScore;
        unschedule("countUp");
    }
    if (scoreLabel) scoreLabel->setString(std::to_string(shownScore));
    // Drops to single steps once a full step would reach or pass the target, so the label never
    // overshoots. For 1000 the step of 5 runs up to 995, then the count goes 996, 997 and on to
    // 1000.
    if (countStep >= targetScore - shownScore) countStep = 1;
}

// Plays the one-shot movement for n stars, then replaces it with the looping one: for 2 stars
// "UI_shengli_2" is followed by "UI_shengli_2_loop".
void GameWinLayer::setStarNumber(int n) {
    if (n < 1 || n > 3) return;
    starCount = n;
    char movement[32];
    std::snprintf(movement, sizeof movement, "UI_shengli_%d", n);
    auto* stars = Armature::create("UI_shengli_shibai");
    stars->setPosition(starPoint);
    layoutRoot->addChild(stars, 22);
    const std::string loop = std::string(movement) + "_loop";
    stars->getAnimation()->setMovementEventCallFunc([this, loop](Armature* armature, MovementEventType type, const std::string&) {
        // Other movement events are ignored, so the swap to the loop waits for the first movement
        // to finish.
        if (type != MovementEventType::COMPLETE) return;
        armature->removeFromParent();
        showSeal();
        auto* looping = Armature::create("UI_shengli_shibai");
        looping->setPosition(starPoint);
        layoutRoot->addChild(looping, 22);
        looping->getAnimation()->play(loop);
    });
    stars->getAnimation()->play(movement);
}

void GameWinLayer::showSeal() {
    if (!newBest || !highScoreImage) return;
    highScoreImage->setVisible(true);
    // Starts at five times its size and shrinks slightly below normal before settling, like a
    // stamp coming down.
    highScoreImage->setScale(5.0f);
    highScoreImage->runAction(Sequence::create({ScaleTo::create(0.17f, 0.95f), ScaleTo::create(0.1f, 1.0f)}));
}

void GameWinLayer::onExit() {
    SessionServices::get()->close("level_win_banner");
    GameOverLayer::onExit();
}
