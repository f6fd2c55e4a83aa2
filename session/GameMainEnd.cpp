// GameMain: the end of a level: the win celebration and the progress it saves, bonus time, the
// win hand-off, out of moves, the failure, extra moves, and the ways back to a map.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "board/CBox.h"
#include "board/ChessGeometry.h"
#include "board/ChessLayer.h"
#include "common/ComfortSettings.h"
#include "common/ScreenRoutes.h"
#include "common/SoundPlayer.h"
#include "common/Strings.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Armature.h"
#include "engine/ArmatureDataManager.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/ParticleSystemQuad.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/UITextBMFont.h"
#include "engine/UserDefault.h"
#include "player/CLeversInfo.h"
#include "player/CUserInfo.h"
#include "player/ConfigManage.h"
#include "player/CopyDlicProgress.h"
#include "player/GameConfig.h"
#include "player/PlayerSave.h"
#include "player/RewardGrant.h"
#include "session/GameFailedLayer.h"
#include "session/GameMain.h"
#include "session/GameWinLayer.h"
#include "session/OutMovesBossLayer.h"
#include "session/OutMovesLayer.h"
#include "session/CBoss.h"
#include "session/CChildren.h"
#include "session/SessionServices.h"

using namespace engine;

namespace {

// The index replaces the single integer conversion, so `format` must hold exactly one: with index
// 0, "sounds/SFX/reward_time_%d.mp3" becomes "sounds/SFX/reward_time_0.mp3". Names over 127
// characters would be cut.
std::string languageName(const char* format) {
    char name[128];
    std::snprintf(name, sizeof name, format, ConfigManage::getLanguageIndex());
    return name;
}

// Takes one energy point (never below 0, nothing under unlimited energy) and keeps it.
void takeEnergy() {
    CUserInfo* user = CUserInfo::sharedUserInfo();
    user->addEnergy(-1);
    user->saveUserInfo();
}

}  // namespace

// ---- The decision's outcome -----------------------------------------------------------------

void GameMain::onGameOver() {
    // `won` must be settled before this runs, since the flag alone picks the branch.
    if (won) gameWin();
    else gameFailed();
}

// ---- Winning --------------------------------------------------------------------------------

void GameMain::gameWin() {
    // The celebration plays over the board while the win is reported and saved at once. A
    // one-second timer then leads to bonus time or to addGameWin(), so the save does not wait for
    // the animation.
    const Size win = Director::getInstance()->getWinSize();
    const Vec2 centre(win.width / 2, win.height / 2);
    // Black at alpha 153 of 255 dims the scene to 40 percent. At order 21 it lies under the cheer
    // (22) and the sparks (23).
    addChild(LayerColor::create({0, 0, 0, 153}), 21, TAG_WIN_VEIL);
    GC_PLAY_EFFECT("sounds/SFX/gongxiguog_.mp3", false);
    ArmatureDataManager::getInstance()->addArmatureFileInfo(languageName("armature/guoguan_%d/guoguan.ExportJson"));
    auto* cheer = Armature::create("guoguan");
    cheer->setPosition(centre);
    addChild(cheer, 22);
    cheer->getAnimation()->setMovementEventCallFunc([this](Armature* armature, MovementEventType type, const std::string&) {
        // The handler is called for other movement events as well, and clearing the veil on those
        // would end the celebration early.
        if (type != MovementEventType::COMPLETE) return;
        removeChildByTag(TAG_WIN_VEIL);
        armature->removeFromParent();
    });
    cheer->getAnimation()->play("guoguan");
    auto* sparks = ParticleSystemQuad::create("armature/guoguan_0/guoguan/guoguan.plist");
    sparks->setPosition(centre);
    sparks->setAutoRemoveOnFinish(true);
    addChild(sparks, 23);
    // Challenge levels are reported under their own prefix and leave here, before the level list
    // save and bonus time. Their progress is stored later, in nextGame().
    if (leversMode == LEVERS_MODE_CHALLENGE) {
        SessionServices::get()->finishLevel("delicious_" + std::to_string(level), "");
        scheduleOnce([this](float) { addGameWin(); }, 1.0f, "winHandOff");
        return;
    }
    SessionServices::get()->finishLevel(std::to_string(level), "");
    // The win is kept now, whatever comes after: the next level opens with this level's stars
    // and score so far, in one write of profile and level list. The win panel compares the
    // final score with the best from before this win for its seal.
    CUserInfo::sharedUserInfo()->setIsUnlockNewLever(false);
    // A level without an entry in the list is not saved, but the celebration and the hand-off
    // still go on.
    if (const LeverInfo* entry = CLeversInfo::sharedLeversList()->getItemByLever(level)) {
        // Copied before the save below, so the old best is still at hand when the panel is built.
        bestBeforeWin = entry->highest;
        // With 3 stars stored and 2 earned so far, 3 is written again.
        PlayerSave::saveLevelWin(level, std::max(entry->star, stars), static_cast<int>(score));
    }
    if (SessionHooks::get().levelCompleted) SessionHooks::get().levelCompleted(level);
    scheduleOnce([this](float) {
        if (hasBonusTime) enterBonusTime();
        else addGameWin();
    }, 1.0f, "afterCelebration");
}

void GameMain::enterBonusTime() {
    // endLongBonusTime() acts only in this state, so it has to be set before the limit timer can
    // fire.
    sessionState = STATE_BONUS;
    GC_PLAY_EFFECT(languageName("sounds/SFX/reward_time_%d.mp3"), false);
    const std::vector<InPos> cells = board->randomGetBox(static_cast<int>(movesLeft));
    const std::string key = "level_" + std::to_string(level);
    // The three numbers are sent before the first star lands, because each landing lowers
    // movesLeft.
    SessionServices::get()->eventNumber(key, "score_before_step", static_cast<int>(score));
    SessionServices::get()->eventNumber(key, "level_left_step", static_cast<int>(movesLeft));
    SessionServices::get()->eventNumber(key, "level_used_step", levelData.moves - static_cast<int>(movesLeft));

    std::vector<FiniteTimeAction*> steps = {DelayTime::create(1.0f)};
    // The board may hand back fewer cells than asked for: 6 moves left and 4 cells give 4 flights,
    // and cells[i] stays in range.
    const size_t marks = std::min(cells.size(), static_cast<size_t>(movesLeft));
    for (size_t i = 0; i < marks; ++i) {
        // With several moves left the first cell gets the plus and the rest the cross: 3 moves
        // give plus, cross, cross, and a single move gives one cross. The choice is made while the
        // list is built, before landings change movesLeft.
        const int effect = (i == 0 && movesLeft > 1) ? EFFECT_PLUS : EFFECT_CROSS;
        const InPos cell = cells[i];
        // Cell and effect are captured by value, as the loop's variables are gone when the action
        // runs.
        steps.push_back(CallFunc::create([this, cell, effect] { addStarFlight(cell, effect); }));
        steps.push_back(DelayTime::create(0.15f));
    }
    // The last star has 0.15 + 0.6 = 0.75 s before the board starts, more than the 0.5 s base
    // flight time, so its cell can be marked first. With 3 stars the board starts 1.0 + 0.45 + 0.6
    // = 2.05 s in.
    steps.push_back(DelayTime::create(0.6f));
    steps.push_back(CallFunc::create([this] {
        board->runBonus();
        // The limit is counted from the moment the board starts, so the star flights do not use it
        // up.
        scheduleOnce([this](float) { endLongBonusTime(); }, kBonusTimeLimit, "bonusTimeLimit");
    }));
    runAction(Sequence::create(steps));
}

void GameMain::endLongBonusTime() {
    // The board fires every effect cell while bonus time lasts, the new ones its own cascades make
    // as well; on a board with few spawn colours those keep coming and the board never comes to
    // rest. The player has waited long enough: the board stops where it is and the win panel comes.
    if (sessionState != STATE_BONUS) return;
    engine::logInfo("session", "level %d: bonus time stopped after %.0f s, the board still firing effects", level,
                    static_cast<double>(kBonusTimeLimit));
    // Leaving the bonus state makes a further call stop at the check above, so this path hands off
    // once.
    sessionState = STATE_OVER;
    board->pause();
    scheduleOnce([this](float) { addGameWin(); }, 1.0f, "winHandOff");
}

// Turns one left-over move into an effect cell. The star flies from the moves label to the cell,
// and the box and the moves count change on landing, so the display counts down star by star.
void GameMain::addStarFlight(InPos cell, int effect) {
    GC_PLAY_EFFECT("sounds/SFX/lingt_.mp3", false);
    TextureCache::getInstance()->addImage("images/candy/star_bonus.png");
    ArmatureDataManager::getInstance()->addArmatureFileInfo("armature/jianglishike/jianglishike.ExportJson");
    auto* star = Armature::create("jianglishike");
    star->getAnimation()->play("shexian", -1, 1);
    Vec2 from(90, 960);
    // The label's position is in its parent's space, so it goes through world space into this
    // node's. Without a label the fixed point above serves as the start.
    if (labelMoves) from = convertToNodeSpace(labelMoves->getParent()->convertToWorldSpace(labelMoves->getPosition()));
    star->setPosition(from);
    addChild(star, 1);
    // The aim point lies 35 units in from the cell's corner on both axes, measured in board space
    // before the conversion.
    const Vec2 to = convertToNodeSpace(board->convertToWorldSpace(geometry::cellCorner(cell) + Vec2(35, 35)));
    const Vec2 d = to - from;
    // atan2 gives counter-clockwise radians, while the rotation is set in clockwise degrees, hence
    // the minus sign. A direction of (100, -100) gives 45, pointing down to the right.
    star->setRotation(-std::atan2(d.y, d.x) * 180.0f / 3.14159265f);
    const float flight = ComfortSettings::get().flightSeconds(0.5f);
    star->runAction(Sequence::create({EaseOut::create(MoveTo::create(flight, to), 2.0f), CallFunc::create([this, cell, effect] {
                                          // The box is looked up on landing rather than at launch.
                                          // If there is none, the effect is dropped but the move
                                          // is still taken.
                                          if (CBox* box = board->getBoxOf(cell)) {
                                              box->setEffectType(static_cast<E_EFFECT_TYPE>(effect), CRASH_FOUR_LINE);
                                          }
                                          // movesLeft is unsigned, so taking one from 0 would wrap
                                          // to a huge count.
                                          if (movesLeft > 0) setMovesLeft(movesLeft - 1);
                                      }),
                                      RemoveSelf::create()}));
}

void GameMain::addGameWin() {
    if (leversMode == LEVERS_MODE_NORMAL) {
        const LeverInfo* entry = CLeversInfo::sharedLeversList()->getItemByLever(level);
        // The reward offer comes before the win panel, and only when the level's reward is still
        // waiting and an offer hook is installed.
        if (entry && entry->rewardFlag == REWARD_WAITING && SessionHooks::get().rewardOffer) {
            // The offer's callback may run after this object is gone. The weak pointer lets it
            // find that out before it touches `this`.
            std::weak_ptr<bool> still = alive_;
            Node* offer = SessionHooks::get().rewardOffer(this, [this, still] {
                if (!still.expired()) doGameWinThing();
            });
            if (offer) {
                addChild(offer, 3, TAG_REWARD_OFFER);
                // The offer's callback carries on to the win panel. Going on here as well would
                // start the panel while the offer is still up.
                return;
            }
        }
    }
    // Reached in challenge mode, when no reward is waiting, or when the hook returned no node.
    doGameWinThing();
}

void GameMain::doGameWinThing() {
    if (child) child->out();
    // The half second lets the child's exit begin before the panel covers the scene.
    scheduleOnce([this](float) { showGameWin(); }, 0.5f, "showWin");
}

void GameMain::showGameWin() {
    // Challenge wins have no panel here: nextGame() stores the progress and asks for the challenge
    // map.
    if (leversMode == LEVERS_MODE_CHALLENGE) {
        nextGame();
        SessionServices::get()->open("level_win");
        return;
    }
    // The level is over: nothing on the board under the panel moves again (hint, idle loops).
    board->pauseSubtree();
    GameWinLayer* panel = GameWinLayer::create(this, level);
    // The panel can be missing, and the save and the music below do not depend on it.
    if (panel) {
        addChild(panel, 2, TAG_END_PANEL);
        panel->setScore(score, static_cast<unsigned>(level));
        panel->setStarNumber(stars);
    }
    // The best star count stays: a replay with fewer stars takes none away. Stars, best score
    // and the opened level reach the disk in one write.
    if (const LeverInfo* entry = CLeversInfo::sharedLeversList()->getItemByLever(level)) {
        // This second save picks up what bonus time added. If gameWin() stored 3000 and the bonus
        // brought the score to 4200, 4200 is passed now, along with any star gained on the way.
        PlayerSave::saveLevelWin(level, std::max(entry->star, stars), static_cast<int>(score));
    }
    SoundPlayer::getInstance()->playMusic("sounds/bgm_level_win.mp3", false);
    GC_PLAY_EFFECT("sounds/SFX/cheers.mp3", false);
    if (isLastLevel()) {
        const Size win = Director::getInstance()->getWinSize();
        const std::string text = Strings::sharedStrings()->getStringForKey("pass_all_lever");
        const char* font = "fonts/Marker Felt.ttf";
        // The system font stands in when the font file is missing, so the message still appears.
        auto* toast = FileUtils::getInstance()->isFileExist(font) ? Label::createWithTTF(text, font, 30)
                                                                   : Label::createWithSystemFont(text, "arial", 30);
        toast->setAnchorPoint({0.5f, 0.5f});
        toast->setPosition(win.width / 2, win.height / 2);
        // It starts invisible so that the fade-in has something to do. The toast lives 0.3 + 1.5 +
        // 0.3 = 2.1 s and then removes itself.
        toast->setOpacity(0);
        toast->setName("toast_pass_all_lever");
        addChild(toast, 1000);
        toast->runAction(Sequence::create({FadeIn::create(0.3f), DelayTime::create(1.5f), FadeOut::create(0.3f), RemoveSelf::create()}));
    }
}

// ---- Losing ---------------------------------------------------------------------------------

void GameMain::gameFailed() {
    // A repeated call must not stack a second panel, and the tag tells whether one is up.
    if (getChildByTag(TAG_OUT_MOVES)) return;
    if (boss) {
        boss->laugh();
        scheduleOnce([this](float) {
            // Checked again because a panel may have been added during the 1.5 s of laughter.
            if (getChildByTag(TAG_OUT_MOVES)) return;
            if (OutMovesBossLayer* panel = OutMovesBossLayer::create(this, level)) {
                // The panel repeats the boss's blood as the display shows it. Either label may be
                // absent.
                if (panel->bloodLabel && bloodLabel) panel->bloodLabel->setString(bloodLabel->getString());
                addChild(panel, 2, TAG_OUT_MOVES);
            }
        }, 1.5f, "bossOutMoves");
        return;
    }
    Node* panel = nullptr;
    if (leversMode == LEVERS_MODE_CHALLENGE && SessionHooks::get().challengeOutMoves) {
        panel = SessionHooks::get().challengeOutMoves(this, level);
    }
    // Serves normal levels, challenge levels without a hook, and a hook that returned nothing.
    if (!panel) panel = OutMovesLayer::create(this, level);
    if (panel) addChild(panel, 2, TAG_OUT_MOVES);
}

void GameMain::addGameFailed() {
    if (leversMode == LEVERS_MODE_CHALLENGE) {
        // goBackLever() reports a challenge failure itself, so leaving here keeps it from being
        // reported twice.
        goBackLever(level, false, false);
        return;
    }
    SessionServices::get()->failLevel(std::to_string(level), "");
    // This also guards the energy: goBackLever() charges only while the state is not over, so the
    // point taken here is not taken again on the way to the map.
    sessionState = STATE_OVER;
    takeEnergy();
    board->pauseSubtree();  // over: the board under the panel rests
    GameFailedLayer* panel = GameFailedLayer::create(this, level);
    if (panel) addChild(panel, 2, TAG_END_PANEL);
    const std::string key = "level_" + std::to_string(level);
    SessionServices::get()->eventNumber(key, "prop_used_failed", toolsUsed);
    // Cleared after the report, so tools used later are counted afresh.
    toolsUsed = 0;
    // goalTotal holds 100 points per goal piece, so a total of 3000 with a score of 2200 reports
    // 800. The number turns negative once the score passes the total.
    SessionServices::get()->eventNumber(key, "target_left_failed", goalTotal - static_cast<int>(score));
    if (child) child->out();
    if (boss) {
        boss->removeFromParent();
        // Other methods test `boss` before using it, so the pointer must not outlive the removed
        // node.
        boss = nullptr;
    }
    if (panel) {
        // The summary reads the collected counts from `goals`, so it can be filled after the boss
        // and child are dealt with.
        if (Node* holder = panel->getCollectBg()) fillGoalSummary(holder);
        panel->setLever(level);
    }
    SoundPlayer::getInstance()->playMusic("sounds/bgm_level_lose.mp3", false);
}

void GameMain::fillGoalSummary(Node* holder) {
    struct Entry {
        int color;  // 1..6, 7 the stone
        int goal;
    };
    std::vector<Entry> entries;
    for (const _T_DEST_ITEM& slot : levelData.dest_candys)
        if (slot.num != 0 && isCandyColor(slot.color)) entries.push_back({slot.color, slot.num});
    int slots = static_cast<int>(entries.size());
    for (const _T_DEST_ITEM& blank : levelData.dest_blanks)
        if (blank.num != 0) ++slots;
    // 7 is the key under which buildGoalStrip() files the stone goal, so goalProgress() finds it
    // like a colour.
    if (levelData.dest_blanks[0].num != 0) entries.push_back({7, levelData.dest_blanks[0].num});
    // Without goals there is nothing to draw, and the width below would be divided by zero.
    if (slots == 0) return;

    const Size size = holder->getContentSize();
    const float width = size.width / static_cast<float>(slots);
    const bool labels = !isBossLevel();
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        char picture[64];
        if (e.color == 7) std::snprintf(picture, sizeof picture, "images/candy/shitou1.png");
        else std::snprintf(picture, sizeof picture, "images/candy/guo(%d).png", e.color);
        auto* icon = Sprite::create(picture);
        // Icons stand in the middle of equal columns: 3 slots in a holder 300 wide give centres at
        // 50, 150 and 250.
        Vec2 at(width * (static_cast<float>(i) + 0.5f), size.height / 2);
        // The icon moves up to leave room for the count, which sits 40 below it. Boss levels show
        // no counts, so their icons stay centred.
        if (labels) at.y += 15;
        icon->setPosition(at);
        holder->addChild(icon, 1);
        if (!labels) continue;
        const int collected = goalProgress(e.color).first;
        char text[32];
        std::snprintf(text, sizeof text, "%d/%d", collected, e.goal);
        // The font tells an unfinished goal from a finished one: 3/10 uses tangshu2, 10/10 uses
        // tangshu.
        auto* label = ui::TextBMFont::create(text, collected < e.goal ? "GUI/fonts/tangshu2.fnt" : "GUI/fonts/tangshu.fnt");
        label->setName("goal_" + std::to_string(i + 1));
        label->setPosition(at + Vec2(0, -40));
        if (slots > 3) label->setScale(0.8f);
        holder->addChild(label, 2);
    }
}

// ---- Extra moves ----------------------------------------------------------------------------

void GameMain::add5StepAction(int moves) {
    GC_PLAY_EFFECT("sounds/SFX/add_moves.mp3", false);
    // Moves granted after a loss put the level back into play.
    if (sessionState == STATE_OVER && !won) {
        removeChildByTag(TAG_OUT_MOVES);
        board->resume();
    }
    // Set for moves granted in the middle of play too, where it changes nothing.
    sessionState = STATE_PLAYING;
    if (child) child->get5Steps();
    if (boss) boss->idle();
    // Adds to what is left: 3 moves and a grant of 5 make 8. A negative grant counts as 0, because
    // cast to unsigned it would become huge.
    setMovesLeft(movesLeft + static_cast<unsigned>(std::max(0, moves)));
}

// Unlike add5StepAction(), this sets the count to 5 instead of adding, resumes the board whatever
// the state was, and reports the purchase.
void GameMain::grantBoughtMoves() {
    GC_PLAY_EFFECT("sounds/SFX/add_moves.mp3", false);
    removeChildByTag(TAG_OUT_MOVES);
    board->resume();
    sessionState = STATE_PLAYING;
    // onGameOver() branches on this flag, so it is cleared for the play that follows.
    won = false;
    if (child) child->get5Steps();
    if (boss) boss->idle();
    setMovesLeft(5);
    const OrderInfo* order = GameConfig::sharedConfig()->getOrderInfoByIndex(5);
    // 38 is reported when the order list has no entry for index 5.
    SessionServices::get()->use("5", 1, order ? order->price : 38);
}

// ---- Back to a map --------------------------------------------------------------------------

void GameMain::goBackLever(int lever, bool open, bool justUnlocked) {
    if (leversMode == LEVERS_MODE_CHALLENGE) {
        SessionServices::get()->failLevel("delicious_" + std::to_string(level), "");
        // Leaving a challenge level ends the run: the next one starts again at level 1, and this
        // is saved at once.
        CUserInfo::sharedUserInfo()->setCopyDlicCurLever(1);
        CUserInfo::sharedUserInfo()->saveUserInfo();
        justUnlocked = false;
    } else if (sessionState != STATE_OVER && movesMade > 0) {
        // A normal level costs energy when it is left unfinished after at least one move. Leaving
        // before the first move is free, and a level already over was settled elsewhere.
        SessionServices::get()->failLevel(std::to_string(level), "");
        takeEnergy();
    }
    goBackLeverDirect(lever, open, justUnlocked, false);
}

// A restart goes through goBackLever(), so after a move it counts as a failure and costs energy.
// The route then asks the map to open the same level.
void GameMain::restartGame() { goBackLever(level, true, false); }

void GameMain::nextGame() {
    CUserInfo* user = CUserInfo::sharedUserInfo();
    if (leversMode == LEVERS_MODE_CHALLENGE) {
        // The run moves on; the last level finishes the day's challenge and its reward comes
        // in the same save.
        CopyDlicProgress::levelWon(level, MapsLoader::sharedLoader()->mapCopyDlicCount());
        level += 1;
        goBackLeverDirect(level, true, true, false);
        return;
    }
    if (isLastLevel()) {
        // There is no next level, so the map is asked for the same one, without opening it.
        goBackLeverDirect(level, false, false, false);
        return;
    }
    level += 1;
    // The new level counts as just unlocked when it equals the player's unlock number: winning 12
    // with unlocks at 13 does, replaying 5 does not.
    goBackLeverDirect(level, true, level == static_cast<int>(user->getUnlocks()), true);
    // `level` is still read after the route was asked for, so this object has to outlive that
    // call.
    const _UnlockInfo* gate = ConfigManage::getInstance()->getLeverUnlock().getInfoByLever(level);
    char key[64];
    // The spelling of this key is part of the saved data. With another string, gates already
    // passed would look new and pay their reward again.
    std::snprintf(key, sizeof key, "ALREAY_GET_UNLOCK_REWARD_%d", level);
    UserDefault* store = UserDefault::getInstance();
    if (gate && !store->getBoolForKey(key, false)) {
        if (gate->kind == "reward") leverUnlock(*gate);
        // The mark is set for a gate of any kind, so each gate is handled once per level and
        // store.
        store->setBoolForKey(key, true);
        store->flush();
        user->setIsUnlockNewLever(false);
    }
}

void GameMain::leverUnlock(const _UnlockInfo& info) { grantReward(info.type, info.count, false); }

void GameMain::goBackLeverDirect(int lever, bool open, bool justUnlocked, bool fromWin) {
    // All ways back to a map end here, and leversMode alone decides which map receives the route.
    const MapRoute route{lever, open, justUnlocked, fromWin};
    if (leversMode == LEVERS_MODE_CHALLENGE) ScreenRoutes::goToChallengeMap(route);
    else ScreenRoutes::goToLevelMap(route);
}
