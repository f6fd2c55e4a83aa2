// GameMain: play: moves, the end-of-step decision, pause and the back key, notices and voices,
// and the board's requests about the child.
#include <cstdio>

#include "board/ChessGeometry.h"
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
#include "session/CBoss.h"
#include "session/CChildren.h"
#include "session/SelectorElem.h"
#include "session/TeachLayer.h"
#include "session/TeachParser.h"
#include "session/TeachProcess.h"
#include "player/CLeversInfo.h"
#include "player/CUserInfo.h"
#include "board/Candy.h"
#include "session/SessionServices.h"

using namespace engine;

// ---- Moves ----------------------------------------------------------------------------------

void GameMain::onCandySlide() {
    // Counts up without a limit, while movesLeft below stops at 0, the value decide() compares
    // against for a loss.
    ++movesMade;
    if (movesLeft > 0) setMovesLeft(movesLeft - 1);
}

void GameMain::onFinishStep() {
    if (boss) boss->updateState();
}

// ---- The end-of-step decision ---------------------------------------------------------------

void GameMain::onUpdate(float) { decide(); }

// Runs from onUpdate, so it may be called many times for one situation. Each outcome therefore
// changes the state or sets a flag before starting its timer, and later calls then schedule
// nothing more. Only the lesson, bonus and playing states act here.
void GameMain::decide() {
    switch (sessionState) {
        case STATE_TEACH_STEP:
            if (!teachStepPending) {
                // Stays set for the 0.7 s the timer runs, so repeated calls wait for the same
                // timer. It is cleared before loadNextTeach, which puts the state back to
                // STATE_PLAYING.
                teachStepPending = true;
                scheduleOnce([this](float) {
                    teachStepPending = false;
                    loadNextTeach();
                }, 0.7f, "teachStep");
            }
            return;
        case STATE_BONUS:
            // Bonus time has fired every marked cell and the board is at rest.
            sessionState = STATE_OVER;
            // STATE_OVER is already set, so the next call falls into the default case and
            // addGameWin is scheduled once.
            board->pause();
            scheduleOnce([this](float) { addGameWin(); }, 1.0f, "winHandOff");
            return;
        case STATE_PLAYING:
            break;
        default:
            return;
    }
    // Neither a win nor a loss is decided until flightNode is empty.
    if (flightNode->getChildrenCount() > 0) return;  // goal pieces are still on their way
    // This is reached on each pass with 3 or fewer moves left, even at 0. Repeating it does not
    // restart the bar, because setToolBarOpen returns early when the bar is already open or
    // moving.
    if (!isBossLevel() && movesLeft <= 3) {
        if (child) child->upset();
        setToolBarOpen(true);
    }
    bool decided = false;
    // The win is tested before the moves, so a last move that meets the goals wins even though
    // movesLeft is 0. A boss level wins when the boss's blood falls below 1, and can still be lost
    // by running out of moves.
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
    // Ends the deciding: later calls return at the switch, so won keeps this result until
    // onGameOver runs a second later.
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

// Used by the pause button and by the panel's own resume button. The panel is removed by its tag,
// so a call coming from the panel must not touch the panel afterwards.
void GameMain::resumeGame() {
    board->resume();
    removeChildByTag(TAG_PAUSE);
    setPauseButtonEnabled(true);
}

// The win and failure panels call this with false on entering and true on leaving.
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
    // The notice grows for 0.3 s, stands for 1.8 s, shrinks for 0.3 s and then removes itself, 2.4
    // s in all, so no pointer to it is kept.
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

void GameMain::loadLesson() {
    // A lesson run to its end is not played again on a replay.
    const LeverInfo* entry = CLeversInfo::sharedLeversList()->getItemByLever(level);
    // A level without an entry counts as not yet taught, so its lesson is still loaded.
    if (entry && entry->overTeach) return;
    auto lesson = std::make_unique<TeachProcess>();
    // The parser returns 0 on success. On any other result the local lesson is dropped and
    // teachProcess stays as it was.
    if (TeachParser::loadLessonOfLevel(static_cast<unsigned>(level), *lesson) == 0) teachProcess = std::move(lesson);
}

void GameMain::startLesson() {
    // Needs loadLesson to have run before it. Does nothing without a lesson or while a lesson
    // layer already exists.
    if (!teachProcess || teachLayer) return;
    // The layer gets a bare pointer; teachProcess remains the owner.
    teachLayer = TeachLayer::create(teachProcess.get());
    if (SessionHooks::get().lessonMade) SessionHooks::get().lessonMade(teachLayer);
    addChild(teachLayer, 2);
    // Over the board the lesson is all the keyboard walks; the board's cursor makes its slides.
    Director::getInstance()->getKeyboardFocus()->addScope(teachLayer, [this] { return lessonFocusItems(); }, true);
    teachLayer->setTouchDelegate(this);
    teachLayer->setChessLayer(board);
    board->setTeachState(true);
    // Comes last, so the first step finds its delegate, the board and the teach state already in
    // place.
    teachLayer->loadFirstStep();
}

// Offers the keyboard one item for a step that wants a click. Slides and "trigger_tool" steps give
// an empty list here and are answered by lessonCell instead, which points to a board cell.
std::vector<FocusItem> GameMain::lessonFocusItems() const {
    const SelectorElem* s = teachLayer ? teachLayer->getSelector() : nullptr;
    if (!s || teachLayer->isWaitingForNextStep() || teachLayer->isFinished() || s->isSlide() ||
        s->name == "trigger_tool") {
        return {};
    }
    FocusItem item;
    item.name = "lesson_" + s->name;
    const Rect area = s->rect();
    // The rectangle is copied into the function, so the item does not depend on the selector after
    // the step changes.
    item.box = [area] { return area; };
    item.preferred = true;
    return {item};
}

// Takes the cell under the middle of the selector: a rectangle at (100, 200) of size 80 by 80 is
// looked up at (140, 240), converted to the board's own coordinates.
std::optional<InPos> GameMain::lessonCell() const {
    const SelectorElem* s = teachLayer ? teachLayer->getSelector() : nullptr;
    if (!s || (!s->isSlide() && s->name != "trigger_tool")) return std::nullopt;
    const Rect r = s->rect();
    return geometry::cellAt(board->convertToNodeSpace(Vec2(r.getMidX(), r.getMidY())));
}

void GameMain::loadNextTeach() {
    if (sessionState == STATE_TEACH_STEP) sessionState = STATE_PLAYING;
    if (teachLayer) teachLayer->loadNextStep();
}

// Carries out what a lesson step asks for. It returns false only when the board is locked and
// nothing was done; an action other than "slide" or "click" returns true without effect.
bool GameMain::handlerTouchAction(Vec2 point, const std::string& action, const std::string& kind, const std::string& name) {
    if (board->isLocked()) return false;
    const Vec2 at = board->convertToNodeSpace(point);
    if (action == "slide") {
        // Hands the lesson to decide(), which loads the next step after its 0.7 s wait.
        sessionState = STATE_TEACH_STEP;
        // Kinds are matched by these exact spellings. A slide up is dy +1, so rows count upwards.
        static const struct {
            const char* kind;
            int dx, dy;
        } kSlides[] = {{"left", -1, 0}, {"right", 1, 0}, {"top", 0, 1}, {"buttom", 0, -1}};
        for (const auto& slide : kSlides) {
            if (kind != slide.kind) continue;
            if (Candy* candy = board->getCandyByPos(at)) board->slideBy(candy, slide.dx, slide.dy);
        }
        return true;
    }
    if (action != "click") return true;
    // "tool1" .. "tool5": one of booster 0 .. 4 as a present, used at once.
    const int gift = name.size() == 5 && name.rfind("tool", 0) == 0 && name[4] >= '1' && name[4] <= '5' ? name[4] - '1' : -1;
    // "tool3" gives booster 2, while "tool6", "tool12" and "trigger_tool" give -1 and go on to the
    // branches below.
    if (gift >= 0) {
        // The present is added before the button is pressed, so onToolButton finds a booster in
        // stock and onUseToolOk takes that one instead of coins.
        CUserInfo::sharedUserInfo()->addToolNum(1, gift, false);
        CUserInfo::sharedUserInfo()->saveUserInfo();
        onToolButton(gift);
        if (gift == 0 || gift == 4) {
            // Set after onToolButton, which ignores a press unless the state is STATE_PLAYING.
            sessionState = STATE_TEACH_STEP;
        } else {
            // The booster now waits for its target, which the next step shows.
            scheduleOnce([this](float) {
                // The layer is checked again because the lesson may have finished before the timer
                // fires.
                if (teachLayer) teachLayer->loadNextStep();
            }, 0.0f, "teachToolStep");
        }
    } else if (name == "trigger_tool") {
        if (CObject* piece = board->getCObjectByPos(at)) board->responseTool(piece);
        sessionState = STATE_TEACH_STEP;
    } else {
        // A tap that asks for nothing (a "continue" area): the lesson goes on.
        scheduleOnce([this](float) {
            if (teachLayer) teachLayer->loadNextStep();
        }, 0.0f, "teachToolStep");
    }
    return true;
}

void GameMain::handlerFinishTeach() {
    if (teachLayer) {
        // The delegate is cleared before the layer goes, and the pointer is nulled because the
        // other lesson methods test it to see whether a lesson is running.
        teachLayer->setTouchDelegate(nullptr);
        teachLayer->removeFromParent();
        teachLayer = nullptr;
    }
    board->resume();
    board->setTeachState(false);
    // Lets the next decide() judge the board at once instead of waiting for another lesson step.
    if (sessionState == STATE_TEACH_STEP) sessionState = STATE_PLAYING;
    if (LeverInfo* entry = CLeversInfo::sharedLeversList()->getItemByLever(level)) {
        // Saved with the level list; loadLesson reads it and skips the lesson on later plays.
        entry->overTeach = true;
        CLeversInfo::sharedLeversList()->saveLeverList();
    }
}
