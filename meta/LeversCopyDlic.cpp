/*
 * Shows the challenge map with its seven places and leads the player into a level and back out.
 * After an unlock, onEnter either moves the marker to the next place and loads that level, or
 * shows the finishing reward once the challenge is passed. Otherwise a level is started with a
 * play or with gems. These ways meet in loadLevers, which puts up the loading screen, and
 * startLevel then opens the level stored in CUserInfo, so the stored level must be right before
 * loading begins. The loading screen's tag also serves as a lock against a second load or going
 * back.
 */
#include "meta/LeversCopyDlic.h"

#include <cstdio>

#include "common/ComfortSettings.h"
#include "common/LoadingLayer.h"
#include "common/SoundPlayer.h"
#include "engine/Action.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/UIHelper.h"
#include "engine/UILayout.h"
#include "engine/UILayoutReader.h"
#include "engine/UITextAtlas.h"
#include "engine/UITextBMFont.h"
#include "meta/MetaPopup.h"
#include "meta/MetaServices.h"
#include "meta/OffersHeler.h"
#include "meta/OutTimesCpoyDlicLayer.h"
#include "meta/PlayCopyDlicLayer.h"
#include "meta/RotaryResultLayer.h"
#include "player/CUserInfo.h"
#include "player/CopyDlicProgress.h"
#include "session/GameMain.h"

namespace {

// In level order, so level 1 is at index 0; levelPlace does the shift.
constexpr engine::Vec2 kPlaces[LeversCopyDlic::kLevelCount] = {
    {371, 314}, {306.5f, 449}, {439.5f, 534}, {294.5f, 634}, {107.5f, 660}, {200.5f, 769}, {366.5f, 832}};

engine::ui::Widget* seek(engine::Node* root, const char* name) { return engine::ui::Helper::seekWidgetByName(root, name); }

std::string numbered(const char* pattern, int n) {
    char name[96];
    std::snprintf(name, sizeof name, pattern, n);
    return name;
}

// Up 10 and down 10 in one second. The two moves cancel out, so the marker does not drift however
// long it repeats.
engine::Action* bobbing() {
    return engine::RepeatForever::create(engine::Sequence::create(
        {engine::MoveBy::create(0.5f, {0, 10}), engine::MoveBy::create(0.5f, {0, -10})}));
}

}  // namespace

LeversCopyDlic* LeversCopyDlic::create() { return create(MapRoute{}); }

LeversCopyDlic* LeversCopyDlic::create(const MapRoute& route) {
    auto* screen = new LeversCopyDlic();
    // The route's justUnlocked flag alone decides whether the screen opens as a return with the
    // marker's move or as a plain visit.
    if (!screen->initWith(route, route.justUnlocked)) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

void LeversCopyDlic::registerRoute() {
    // Gives ScreenRoutes a way to build this screen. The builder returns null when the screen
    // cannot be made.
    ScreenRoutes::setChallengeMap([](const MapRoute& route) -> MainLayer* { return create(route); });
}

void LeversCopyDlic::show() {
    if (LeversCopyDlic* screen = create()) engine::Director::getInstance()->replaceScene(MainLayer::createScene(screen));
}

// Goes straight to the challenge map when the challenge is passed or there is no map to hold a
// popup; otherwise the play popup opens on the map first.
void LeversCopyDlic::enterFromMap(engine::Node* map) {
    MetaServices::event("tap_map", "delicious");
    // A game left open over the night meets the new day's plays here.
    CUserInfo::sharedUserInfo()->initCopyInfo();
    if (CUserInfo::sharedUserInfo()->getCopyDlicPassed() || map == nullptr) {
        show();
        return;
    }
    // The lookup by name keeps a second tap from stacking another popup.
    if (map->getChildByName("play_copy_dlic") == nullptr) map->addChild(PlayCopyDlicLayer::create(), kOutTimesZ);
}

// Levels count from 1, and values outside are pulled to the nearest end: 0 gives the place of
// level 1, 9 that of level 7.
engine::Vec2 LeversCopyDlic::levelPlace(int level) {
    if (level < 1) level = 1;
    if (level > kLevelCount) level = kLevelCount;
    return kPlaces[level - 1];
}

bool LeversCopyDlic::initWith(const MapRoute& route, bool returning) {
    if (!engine::Layer::init()) return false;
    route_ = route;
    returning_ = returning;
    CUserInfo* user = CUserInfo::sharedUserInfo();
    // Set before buildLevels, which uses it to place the marker.
    shownLevel_ = user->getCopyDlicCurLever();
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    auto* background = engine::Sprite::create("GUI/leverCopy/MWZL_dt.png");
    background->setPosition(win.width / 2, win.height / 2);
    addChild(background, -1);
    buildLevels();

    float_ = engine::ui::UILayoutReader::widgetFromJsonFile(MetaPopup::layoutName(kFloatLayout));
    if (float_ == nullptr) {
        engine::logError("meta", "the challenge map's float layer cannot be read; back is the back key only");
        // An empty layout takes its place, so float_ is never null from here on and lookups in it
        // simply find nothing.
        float_ = engine::ui::Layout::create();
    }
    float_->setName("FloatLayer");
    addChild(float_, 10);
    auto bind = [this](const char* name, std::function<void()> fn) {
        if (engine::ui::Widget* button = seek(float_, name)) {
            button->setTouchEnabled(true);
            button->addClickEventListener([fn = std::move(fn)](engine::Ref*) {
                GC_PLAY_EFFECT("sounds/tap.mp3", false);
                fn();
            });
        }
    };
    bind("Btn_back", [this] { goBack(); });
    bind("Btn_start", [this] { onStart(); });
    bind("Btn_start_coin", [this] { onStartWithGems(); });
    bind("Btn_share", [] {});
    refreshButtons();

    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event*) {
        if (key == engine::KeyCode::KEY_BACK || key == engine::KeyCode::KEY_ESCAPE) goBack();
    };
    // Tied to this node, so the listener goes away with the screen and its captured `this` is not
    // used afterwards.
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

void LeversCopyDlic::buildLevels() {
    const bool finished = CUserInfo::sharedUserInfo()->getCopyDlicPassed();
    // On a return the map is first drawn as it was before the unlock, so that the marker has a way
    // to go. With route level 4 the marker stands on 3, places 1 and 2 are ticked, and 4 still
    // looks closed until _moveToNewLevel opens it.
    const int current = returning_ && route_.level > 1 ? route_.level - 1 : shownLevel_;
    for (int level = 1; level <= kLevelCount; ++level) {
        const bool done = level < current || finished;
        // Once the challenge is passed no place is current: all seven are ticked and no marker is
        // made, which is why later code checks marker_ for null.
        const bool here = level == current && !finished;
        auto* place = engine::Sprite::create(done || here ? "GUI/leverCopy/MWZL_gk_1.png" : "GUI/leverCopy/MWZL_gk_2.png");
        place->setName(numbered("LevelBg%d", level));
        place->setPosition(levelPlace(level));
        addChild(place, 1);
        const engine::Size size = place->getContentSize();
        auto* number = engine::Sprite::create(numbered("GUI/leverCopy/num/MWZL_sz_%d.png", level));
        number->setPosition(size.width / 2, size.height / 2 - 40);
        place->addChild(number, 2);
        if (done) {
            auto* tick = engine::Sprite::create("GUI/leverCopy/MWZL_dh.png");
            tick->setName(numbered("Selected%d", level));
            tick->setPosition(size.width / 2 + 5, size.height / 2 + 60);
            place->addChild(tick, 3);
        }
        if (here) {
            marker_ = engine::Sprite::create("GUI/lever/chooselayer_photo.png");
            marker_->setName("marker");
            marker_->setPosition(levelPlace(level) + engine::Vec2(-10, 80));
            addChild(marker_, 5);
            marker_->runAction(bobbing());
        }
    }
}

// At most one of the two start buttons shows. A play left, or a share that could bring one, shows
// Btn_start; neither of them shows the gem button; a passed challenge hides both. With 0 plays but
// a share available, Btn_start stays, and onStart can then open the offer popup.
void LeversCopyDlic::refreshButtons() {
    CUserInfo* user = CUserInfo::sharedUserInfo();
    const int plays = user->getCopyDlicPlayCount();
    const bool share = user->getCopyDlicShareCount() > 0 && OffersHeler::isSupportWxShare();
    const bool finished = user->getCopyDlicPassed();
    engine::ui::Widget* start = seek(float_, "Btn_start");
    engine::ui::Widget* coin = seek(float_, "Btn_start_coin");
    engine::ui::Widget* shareButton = seek(float_, "Btn_share");
    const bool withPlay = plays > 0 || share;
    if (start != nullptr) start->setVisible(withPlay && !finished);
    if (coin != nullptr) coin->setVisible(!withPlay && !finished);
    if (shareButton != nullptr) shareButton->setVisible(finished && OffersHeler::isSupportWxShare());
    if (engine::ui::Widget* count = seek(float_, "LabelFnt_count")) {
        // Count and plate are hidden at 0, so the button never shows a zero.
        MetaPopup::setText(count, std::to_string(plays));
        count->setVisible(plays > 0);
    }
    if (engine::ui::Widget* back = seek(float_, "bg_count")) back->setVisible(plays > 0);
    MetaPopup::setText(seek(float_, "AtlasLabel_cost"), std::to_string(CopyDlicProgress::kGemPrice));
}

void LeversCopyDlic::onEnter() {
    MainLayer::onEnter();
    SoundPlayer::getInstance()->playMusic("sounds/bg_level.mp3", true);
    if (!returning_) return;
    // Cleared before anything is started, so entering the screen again does not repeat the move or
    // the reward.
    returning_ = false;
    if (CUserInfo::sharedUserInfo()->getCopyDlicPassed()) {
        shownLevel_ = route_.level;
        scheduleOnce([this](float) { finishLevers(); }, 0.2f, "LeversCopyDlic.finish");
    } else {
        _moveToNewLevel();
    }
}

// Walks the marker from the level just won to route_.level and then loads that level. It calls
// loadLevers directly, not onStart, so no play or gem start is asked for on this way.
void LeversCopyDlic::_moveToNewLevel() {
    for (const char* name : {"Btn_back", "Btn_start", "Btn_start_coin", "Btn_share"}) {
        if (engine::ui::Widget* button = seek(float_, name)) button->setVisible(false);
    }
    const int next = route_.level;
    const int from = next - 1;
    CUserInfo* user = CUserInfo::sharedUserInfo();
    // Only levels 2 to 7 can be walked to: level 1 has no place before it, and 8 is not on the
    // map.
    if (next <= 1 || next <= from || next > kLevelCount) {
        refreshButtons();
        return;
    }
    if (auto* place = dynamic_cast<engine::Sprite*>(getChildByName(numbered("LevelBg%d", next)))) {
        place->setTexture("GUI/leverCopy/MWZL_gk_1.png");
    }
    if (marker_ != nullptr) {
        // The bobbing repeats for ever and would keep shifting the marker during the move, so it
        // is stopped first. The marker is then put back exactly on its start, as the bobbing may
        // have stopped anywhere within its 10 points.
        marker_->stopAllActions();
        marker_->setPosition(levelPlace(from) + engine::Vec2(-10, 80));
        marker_->runAction(engine::Sequence::create(
            {engine::MoveTo::create(ComfortSettings::get().flightSeconds(1.0f), levelPlace(next) + engine::Vec2(-10, 80)),
             engine::DelayTime::create(0.4f),
             engine::CallFunc::create([this, next, user] {
                 // Stored and saved before loadLevers, because startLevel reads the level from
                 // CUserInfo; in the other order the old level would open.
                 user->setCopyDlicCurLever(next);
                 user->saveUserInfo();
                 shownLevel_ = next;
                 loadLevers();
             })}));
    }
}

void LeversCopyDlic::onStart() {
    MetaServices::event("tap_delicious", "start");
    // On success the buttons are refreshed before loading, so the count shown matches the plays
    // left. On failure nothing is loaded and the offer popup opens, once at a time.
    if (CopyDlicProgress::startWithPlay()) {
        refreshButtons();
        loadLevers();
        return;
    }
    if (getChildByName("out_times_cpoy_dlic") == nullptr) {
        auto* offer = OutTimesCpoyDlicLayer::create();
        offer->setOnStart([this] { loadLevers(); });
        addChild(offer, kOutTimesZ);
    }
}

void LeversCopyDlic::onStartWithGems() {
    MetaServices::event("tap_delicious", "pay");
    // When this returns false the map stays as it is and no level is loaded.
    if (CopyDlicProgress::startWithGems()) loadLevers();
}

void LeversCopyDlic::loadLevers() {
    // A loading screen already up means a start is under way; a second one would start the level
    // twice.
    if (getChildByTag(kLoadingTag) != nullptr) return;
    shownLevel_ = CUserInfo::sharedUserInfo()->getCopyDlicCurLever();
    // The loading screen with the challenge's own tip, then the level.
    LoadingLayer* loading = LoadingLayer::create();
    if (loading == nullptr) {
        startLevel();
        return;
    }
    loading->setTip(numbered("strings/MWZL_tip_0_%d.png", MetaPopup::language()));
    addChild(loading, 100, kLoadingTag);
    // Holding `this` works here because the loading screen is a child of this screen.
    loading->preloadGame([this] { startLevel(); });
}

void LeversCopyDlic::startLevel() {
    const int level = CUserInfo::sharedUserInfo()->getCopyDlicCurLever();
    GameMain* game = GameMain::create(false, level);
    if (game == nullptr) {
        engine::logError("meta", "challenge level %d cannot be opened; the challenge map stays", level);
        // Removing the loading screen also lifts the lock, so the player can start again or go
        // back.
        removeChildByTag(kLoadingTag);
        refreshButtons();
        return;
    }
    // Set before the scene is made, so the game enters it already in challenge mode.
    game->setLeversMode(LEVERS_MODE_CHALLENGE);
    engine::Director::getInstance()->replaceScene(MainLayer::createScene(game));
}

void LeversCopyDlic::finishLevers() {
    MetaServices::event("tap_delicious", "finish");
    // The reward came with the win that finished the challenge; this shows it.
    RewardGrant granted;
    // Only describes the reward for the popup, with the amount looked up from its type; nothing is
    // added to the player's account here.
    granted.type = CopyDlicProgress::kFinishReward;
    granted.amount = rewardDefaultAmount(granted.type);
    auto* popup = RotaryResultLayer::createGranted(granted, false);
    popup->setStrSpDes(MetaPopup::language() == 1 ? "GUI/leverCopy/MWZL_obt_gift_des.png" : "GUI/rotary/rotary_reward_label_00.png");
    // The buttons are refreshed again on closing, in addition to the refresh below that runs while
    // the popup is still open.
    popup->setOnClose([this] { refreshButtons(); });
    addChild(popup, 100, kFinishTag);
    MetaServices::toast(MetaServices::text("mmzl_rew_ok"));
    GC_PLAY_EFFECT("sounds/key_earned.mp3", false);
    refreshButtons();
}

void LeversCopyDlic::goBack() {
    // Ignored while loading, since the level is about to replace this screen.
    if (getChildByTag(kLoadingTag) != nullptr) return;
    MapRoute route;
    // The level map opens by the player's normal progress, not by the challenge level, which
    // counts separately.
    route.level = static_cast<int>(CUserInfo::sharedUserInfo()->getUnlocks());
    ScreenRoutes::goToLevelMap(route);
}
