// GameMain: play: moves, the end-of-step decision, pause and the back key, notices and voices,
// and the board's requests about the child.
#include <cstdio>

#include "board/ChessLayer.h"
#include "common/SoundPlayer.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/UIButton.h"
#include "player/ConfigManage.h"
#include "session/GamePauseLayer.h"
#include "session/GameMain.h"
#include "session/SessionPerson.h"
#include "session/SessionServices.h"

using namespace engine;

// ---- Moves ----------------------------------------------------------------------------------

void GameMain::onCandySlide() {
    ++movesMade;
    if (movesLeft > 0) setMovesLeft(movesLeft - 1);
}

void GameMain::onFinishStep() {
    if (boss) boss->updateState();
}

// ---- The end-of-step decision ---------------------------------------------------------------

void GameMain::onUpdate(float) { decide(); }

void GameMain::decide() {
    switch (sessionState) {
        case STATE_TEACH_STEP:
            if (!teachStepPending) {
                teachStepPending = true;
                scheduleOnce([this](float) {
                    teachStepPending = false;
                    if (sessionState == STATE_TEACH_STEP) sessionState = STATE_PLAYING;
                }, 0.7f, "teachStep");
            }
            return;
        case STATE_BONUS:
            // Bonus time has fired every marked cell and the board is at rest.
            sessionState = STATE_OVER;
            board->pause();
            scheduleOnce([this](float) { addGameWin(); }, 1.0f, "winHandOff");
            return;
        case STATE_PLAYING:
            break;
        default:
            return;
    }
    if (flightNode->getChildrenCount() > 0) return;  // goal pieces are still on their way
    if (!isBossLevel() && movesLeft <= 3) {
        if (child) child->upset();
        setToolBarOpen(true);
    }
    bool decided = false;
    if (isBossLevel() ? (boss && boss->getBlood() < 1) : goalsMet()) {
        won = true;
        decided = true;
        if (child) child->cheersAlways();
    } else if (movesLeft == 0) {
        won = false;
        decided = true;
        if (child) child->cry();
        if (boss) boss->wins();
    }
    if (!decided) return;
    if (SessionHooks::get().decision) SessionHooks::get().decision(won);
    board->pause();
    sessionState = STATE_OVER;
    scheduleOnce([this](float) { onGameOver(); }, 1.0f, "gameOver");
}

// ---- Pause and the back key -----------------------------------------------------------------

void GameMain::onPauseButton() {
    // An open pause panel closes (the paused board is locked by then).
    if (getChildByTag(TAG_PAUSE)) {
        resumeGame();
        return;
    }
    if (board->isLocked()) return;
    // A finished level (bonus time, panels) has nothing left to pause.
    if (sessionState == STATE_BONUS || sessionState == STATE_OVER || sessionState == STATE_CREATED) return;
    SessionServices::get()->event("level_" + std::to_string(level), "stop");
    board->pause();
    if (GamePauseLayer* panel = GamePauseLayer::create(this, level)) addChild(panel, 2, TAG_PAUSE);
}

void GameMain::resumeGame() {
    board->resume();
    removeChildByTag(TAG_PAUSE);
    setPauseButtonEnabled(true);
}

void GameMain::setPauseButtonEnabled(bool enabled) {
    if (pauseButton) pauseButton->setEnabled(enabled);
}

// ---- Notices and voices ---------------------------------------------------------------------

void GameMain::playVoice(const char* format) {
    if (sessionState == STATE_BONUS || sessionState == STATE_OVER) return;
    char name[128];
    std::snprintf(name, sizeof name, format, ConfigManage::getLanguageIndex());
    GC_PLAY_EFFECT(name, false);
}

void GameMain::onNoMoves() {
    GC_PLAY_EFFECT("sounds/SFX/no_moves.mp3", false);
    showNoMovesNotice();
}

void GameMain::showNoMovesNotice() {
    char name[64];
    std::snprintf(name, sizeof name, "images/bkyd_%d.png", ConfigManage::getLanguageIndex());
    const Size win = Director::getInstance()->getWinSize();
    auto* notice = Sprite::create(name);
    notice->setPosition(win.width / 2, win.height / 2);
    notice->setScale(0.1f);
    addChild(notice, 3);
    notice->runAction(Sequence::create({ScaleTo::create(0.3f, 1.0f), DelayTime::create(1.8f), ScaleTo::create(0.3f, 0.1f),
                                        RemoveSelf::create()}));
}

void GameMain::onMatchBoxEffect(int effect) {
    switch (effect) {
        case 1: playVoice("sounds/SFX/cat_delicious_%d.mp3"); break;
        case 2: playVoice("sounds/SFX/cat_game_well_play_%d.mp3"); break;
        case 3: playVoice("sounds/SFX/cat_game_great_%d.mp3"); break;
        default: break;
    }
}

void GameMain::showChildSleepEffect() {
    if (child) child->sleep();
}

void GameMain::showChildIdleEffect() {
    if (child) child->wake();
}

// ---- Lessons --------------------------------------------------------------------------------

void GameMain::handlerTouchAction() { sessionState = STATE_TEACH_STEP; }

void GameMain::handlerFinishTeach() {
    if (board) board->setTeachState(false);
    if (sessionState == STATE_TEACH_STEP) sessionState = STATE_PLAYING;
}
