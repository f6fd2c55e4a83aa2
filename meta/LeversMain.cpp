/*
 * Drives the level map: buttons, gate bubbles and a marker stand in one container whose y is the
 * scroll position, from lowestScroll_ (top of the map) to 0 (bottom). initMap builds it all once;
 * onEnter scrolls to the wanted level and starts a chain of marker walk, timed gift, gate and play
 * layer, in which closing a popup usually calls addLeverPlayLayer for the next step. Touch, wheel
 * and keyboard focus move the same container, so they stop its running action first and keep
 * wheelTarget_ in step. A per-frame tick hides what is out of view and rests the animations after
 * a while without input.
 */
#include "meta/LeversMain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "board/MapsLoader.h"
#include "common/ComfortSettings.h"
#include "common/LoadingLayer.h"
#include "common/SoundPlayer.h"
#include "common/Toast.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Armature.h"
#include "engine/ArmatureAnimation.h"
#include "engine/ArmatureDataManager.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "engine/UIWidget.h"
#include "engine/UserDefault.h"
#include "meta/EnergyShopLayer.h"
#include "meta/LeverFloatLayer.h"
#include "meta/LeverPlayLayer.h"
#include "meta/LeverPositionTable.h"
#include "meta/LeverPositions.h"
#include "meta/LockedLayer.h"
#include "meta/MetaScreens.h"
#include "meta/TipUnlockLayer.h"
#include "player/CLeversInfo.h"
#include "player/CUserInfo.h"
#include "player/ConfigManage.h"
#include "player/GC_Tool.h"

using namespace engine;

namespace {

constexpr const char* kSheet = "GUI/lever/chooselayer_ele.plist";
constexpr float kPageScaleX = 1.4285f;
constexpr float kPageScaleY = 1.43f;
constexpr float kButtonRadius = 48;     // a tap this close to a button's centre is on it
constexpr float kPressSlack = 10;       // a pressed button stays pressed within this much of a drag
constexpr float kStarsAbove = 56;
constexpr float kNumberBelow = 24;
constexpr float kBubbleAbove = 70;
constexpr float kCullMargin = 160;      // drawn this far beyond the window's edges
// Compared with the y delta of the last move event, not with a speed per second.
constexpr float kFlingMinSpeed = 4;
constexpr int kOpacityPressed = 155;

// Z-orders inside the scroll container: pages, then every button and star (one picture
// sheet), the numbers (one font), the bubbles, the marker and the clouds; so that each layer
// is drawn in one go.
enum ContainerZ { kZPages = 0, kZDecorations = 1, kZButtons = 2, kZNumbers = 3, kZBubbles = 4, kZMarker = 5, kZClouds = 6 };

// Z-orders on the screen.
constexpr int kZFloat = 20;
constexpr int kZPopup = MetaScreens::kZPopup;
constexpr int kZFlyingIcon = 60;
constexpr int kZLoading = 1000;

// Indexed by DecorationSpot::kind, which also picks the armature map_yuansu_<kind>. initMap loads
// the files for 1 to 9, so a new kind needs an entry here and a longer loop there.
const char* const kDecorationAnimations[10] = {"",       "a_tuzi", "huangniao", "qingwama", "wugui",
                                               "liyu",   "jingyu", "hudie",     "mifeng",   "yazi"};

// A sprite of a frame of the level sheet; a placeholder (logged once) when the sheet lacks it.
Sprite* sheetSprite(const std::string& frame) {
    if (Sprite* sprite = Sprite::createWithSpriteFrameName(frame)) {
        return sprite;
    }
    // The fallback asks for a loose picture of the same name in the level folder.
    return Sprite::create("GUI/lever/" + frame);
}

// The two moves are relative and cancel out, so a node bobs around wherever it was put and does
// not drift. Stopping the action midway can leave the node up to 10 too high, so the position must
// be set again afterwards.
Action* bobForever() {
    return RepeatForever::create(Sequence::create({MoveBy::create(0.5f, {0, 10}), MoveBy::create(0.5f, {0, -10})}));
}

// Keys built here carry the suffix from getKEYUSERINFO, so a value has to be read and written
// through this same function.
std::string plainKey(const char* name) { return std::string(name) + CUserInfo::getKEYUSERINFO(); }

// Level 12 gives ALREAY_GET_UNLOCK_REWARD_12. The spelling is part of what is already stored on
// the device; changing it would make rewards that were handed out count as not yet given.
std::string unlockRewardKey(int level) {
    char key[48];
    std::snprintf(key, sizeof key, "ALREAY_GET_UNLOCK_REWARD_%d", level);
    return key;
}

}  // namespace

// ---- Creation -------------------------------------------------------------------------------

LeversMain* LeversMain::create(int level, bool startAtOnce, bool sessionFlag) {
    auto* map = new LeversMain();
    if (!map->initMap(level, startAtOnce, sessionFlag)) {
        // The object is not in the autorelease pool yet, so a failed one has to be deleted by
        // hand.
        delete map;
        return nullptr;
    }
    map->autorelease();
    return map;
}

// initMap first aims the map at the newest open level; the setters then replace that with what the
// route asks for. They must run before the map enters a scene, because onEnter reads all three
// values. route.open serves twice: it starts the level at once, and if there is no energy for
// that, it still makes addLeverPlayLayer open the play layer.
LeversMain* LeversMain::createForRoute(const MapRoute& route) {
    LeversMain* map = create(route.level, route.open, route.fromWin);
    if (map != nullptr) {
        map->setDesireLever(route.level);
        map->setWantPlayLayer(route.open);
        map->setMoveToNewLever(route.justUnlocked);
    }
    return map;
}

bool LeversMain::initMap(int level, bool atOnce, bool sessionFlag) {
    if (!MainLayer::init()) {
        return false;
    }
    setName("map");
    // The observers are registered before float_ is created further down, hence the null checks in
    // them.
    auto* notes = NotificationCenter::getInstance();
    notes->addObserver(this, MSG_CHANGE_COIN, [this](Ref*) {
        if (float_ != nullptr) float_->refreshCoins();
    });
    notes->addObserver(this, MSG_CHANGE_ENERGY, [this](Ref*) {
        if (float_ != nullptr) float_->refreshEnergy();
    });
    // The armature files and the picture sheet must be loaded before buildDecorations and
    // buildLevels create nodes from them by name.
    for (int k = 1; k <= 9; ++k) {
        char file[80];
        std::snprintf(file, sizeof file, "armature/map_yuansu_%d/map_yuansu_%d.ExportJson", k, k);
        ArmatureDataManager::getInstance()->addArmatureFileInfo(file);
    }
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheet);
    levelCount_ = std::max(0, CLeversInfo::levelCount());
    // The upper bound is at least 1 because std::clamp needs its low bound not to exceed its high
    // one; with no levels at all desireLever_ becomes 1.
    desireLever_ = std::clamp(static_cast<int>(CUserInfo::sharedUserInfo()->getUnlocks()), 1, std::max(1, levelCount_));

    container_ = Node::create();
    container_->setName("container");
    addChild(container_, 0);
    // The order matters: buildPages works out pageCount_ and mapHeight_, which buildDecorations
    // and buildClouds read.
    buildPages();
    buildLevels();
    buildDecorations();
    buildClouds();

    float_ = LeverFloatLayer::create(this);
    addChild(float_, kZFloat);

    auto* touches = EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](Touch* t, Event*) {
        wake();
        return onTouchBegan(t);
    };
    touches->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
    touches->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
    // A cancelled touch has to reach onTouchEnded too, because touching_ is cleared there and
    // scrollByWheel does nothing while it is set.
    touches->onTouchCancelled = [this](Touch* t, Event*) { onTouchEnded(t); };
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(touches, this);
    auto* wheel = EventListenerScroll::create();
    wheel->onScroll = [this](EventScroll* e) {
        wake();
        scrollByWheel(e->getScrollY());
        e->stopPropagation();
    };
    dispatcher->addEventListenerWithSceneGraphPriority(wheel, this);
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](KeyCode key, Event*) {
        wake();
        if (key == KeyCode::KEY_BACK) onBack();
    };
    dispatcher->addEventListenerWithSceneGraphPriority(keys, this);
    Director::getInstance()->getKeyboardFocus()->addItems(this, [this] { return levelFocusItems(); });

    // Runs every frame. Flings and wheel steps move the container through actions, without going
    // through setScroll, so culling has to look at the position itself; it returns at once when
    // nothing has moved.
    schedule([this](float dt) {
        cull();
        countIdle(dt);
    }, 0.0f, "cull");
    schedule([this](float dt) { checkVideos(dt); }, 2.0f, "videos");

    startAtOnce_ = atOnce;
    sessionFlag_ = sessionFlag;
    startLevel_ = level;
    // Comes last because startAtOnce hides container_ and float_, which must exist by then.
    if (startAtOnce_) {
        startAtOnce();
    }
    return true;
}

// The observers' lambdas hold a bare `this`, so they must be gone before the object is.
LeversMain::~LeversMain() { NotificationCenter::getInstance()->removeAllObservers(this); }

void LeversMain::buildPages() {
    const Size win = Director::getInstance()->getWinSize();
    const float H = win.height;
    // The height of the map follows from the y of the last level; with no levels it is worked out
    // from 0.
    const float lastY = levelCount_ > 0 ? LeverPositions::leverPoint(levelCount_ - 1).y : 0;
    pageCount_ = LeverPositions::pageCount(lastY, H);
    mapHeight_ = LeverPositions::mapHeight(pageCount_, H);
    // Kept at or below 0 because clampScroll uses it as the low bound with 0 as the high one; a
    // positive value would break the precondition of std::clamp.
    lowestScroll_ = std::min(0.0f, LeverPositions::lowestScroll(mapHeight_, H));
    char name[48];
    for (int i = 0; i < pageCount_; ++i) {
        std::snprintf(name, sizeof name, "GUI/lever/choose_bg%d.png", LeverPositions::pagePicture(i));
        Sprite* page = Sprite::create(name);
        page->setScale(kPageScaleX, kPageScaleY);
        // Pages stand one window height apart. With H = 960, page 0 is centred at 480 and page 1
        // at 1440.
        page->setPosition({win.width / 2, H / 2 + static_cast<float>(i) * H});
        container_->addChild(page, kZPages, "page");
        pages_.push_back(page);
    }
    Sprite* bottom = Sprite::create("GUI/lever/choose_bg_bottom.png");
    // Hangs below the map with its top edge at y 4, overlapping the first page a little: a picture
    // 200 high is centred at -96. It comes into view when the map is pulled up past its bottom.
    bottom->setPosition({win.width / 2, -bottom->getContentSize().height / 2 + 4});
    container_->addChild(bottom, kZPages, "bottom");
    pages_.push_back(bottom);
    std::snprintf(name, sizeof name, "GUI/lever/choose_bg_top_%d.png", ConfigManage::getLanguageIndex());
    Sprite* top = Sprite::create(name);
    top->setPosition({win.width / 2, mapHeight_ + 100});
    container_->addChild(top, kZPages, "top");
    pages_.push_back(top);
}

void LeversMain::buildLevels() {
    buttons_ = Node::create();
    buttons_->setName("batch");
    container_->addChild(buttons_, kZButtons);
    numbers_ = Node::create();
    container_->addChild(numbers_, kZNumbers);
    bubbles_ = Node::create();
    container_->addChild(bubbles_, kZBubbles);

    // The boss indexes are compared with the zero-based j below, not with the level number j + 1.
    const std::vector<int> bossIndexes = MapsLoader::sharedLoader()->allBossMapIndexes();
    const std::set<int> bosses(bossIndexes.begin(), bossIndexes.end());
    CUserInfo* user = CUserInfo::sharedUserInfo();
    CLeversInfo* levels = CLeversInfo::sharedLeversList();
    // The newest open level always follows the last won one. It is only ever raised, so a
    // level once open never closes again.
    unsigned unlocks = user->getUnlocks();
    // Winning level j + 1 opens level j + 2, up to the last level. With 50 levels, a star on level
    // 7 raises unlocks to at least 8, and a star on level 50 gives 50. This must run before
    // addLevel and placeMarker, which read the raised value.
    for (int j = 0; j < levelCount_; ++j) {
        const LeverInfo* record = levels->getItemByLever(j + 1);
        if (record != nullptr && record->star > 0) {
            unlocks = std::max(unlocks, static_cast<unsigned>(std::min(j + 2, levelCount_)));
        }
    }
    // Saves only when the loop above really raised the value.
    if (unlocks != user->getUnlocks()) {
        user->setUnlocks(unlocks);
        user->saveUserInfo();
    }
    // Sized up front because addLevel writes by index: level n is stored at n - 1.
    levelButtons_.assign(static_cast<size_t>(levelCount_), nullptr);
    for (int j = 0; j < levelCount_; ++j) {
        addLevel(j, bosses.count(j) != 0);
    }
    marker_ = Sprite::create("GUI/lever/chooselayer_photo.png");
    marker_->setName("marker");
    container_->addChild(marker_, kZMarker);
    placeMarker();
}

void LeversMain::addLevel(int index, bool boss) {
    const int level = index + 1;
    const Vec2 at = LeverPositions::leverPoint(index);
    const LeverInfo* record = CLeversInfo::sharedLeversList()->getItemByLever(level);
    // A level without a record is drawn closed, whatever the unlock count says; onEnterGame
    // applies the same two tests to a tap.
    const bool open = record != nullptr && static_cast<int>(CUserInfo::sharedUserInfo()->getUnlocks()) >= level;
    const char* frame = boss ? (open ? "choose_button_boss.png" : "choose_button_un_boss.png")
                             : (open ? "choose_button.png" : "choose_button_un.png");
    Sprite* button = sheetSprite(frame);
    button->setPosition(at);
    button->setTag(level);
    button->setName("level_" + std::to_string(level));
    buttons_->addChild(button, 1);
    levelButtons_[static_cast<size_t>(index)] = button;

    if (record != nullptr && record->star >= 1) {
        char star[32];
        // More than 3 stars still show the three-star picture, so a record of 5 uses
        // level_star_3.png.
        std::snprintf(star, sizeof star, "level_star_%d.png", std::min(record->star, 3));
        Sprite* stars = sheetSprite(star);
        stars->setPosition({at.x, at.y + kStarsAbove});
        buttons_->addChild(stars, 2, "stars");
        // Stars and numbers go into levelParts_ so that cull hides them along with their button.
        levelParts_.push_back(stars);
    }
    if (Label* number = Label::createWithBMFont("GUI/fonts/fontLevelNum.fnt", std::to_string(level))) {
        number->setPosition({at.x, at.y - kNumberBelow});
        numbers_->addChild(number, 0, "number");
        levelParts_.push_back(number);
    }
    if (const _UnlockInfo* gate = ConfigManage::getInstance()->getLeverUnlock().getInfoByLever(level)) {
        // The newest open level still gets its bubble, since its gate is handled later, in
        // leverUnlock. With unlocks at 12, gates at 12 and 15 show a bubble and one at 9 does not.
        if (static_cast<int>(CUserInfo::sharedUserInfo()->getUnlocks()) <= level) {
            addGateBubble(level, *gate, at);
        }
    }
}

// Hangs a bobbing bubble over a gated level, with an icon chosen by the kind of gate: the unlocked
// feature's own icon, the reward's icon for types 1 and 3, and a gift picture for the rest.
void LeversMain::addGateBubble(int level, const _UnlockInfo& gate, Vec2 at) {
    Sprite* bubble = Sprite::create("GUI/unlock/GK_qp.png");
    bubble->setPosition({at.x, at.y + kBubbleAbove});
    bubble->setScale(1.2f);
    bubble->setTag(level);
    bubbles_->addChild(bubble, 0, "bubble");
    bubble->runAction(bobForever());
    Sprite* icon = nullptr;
    if (gate.kind == "unlock") {
        icon = Sprite::create(ConfigManage::getInstance()->getUnlockResIcon(gate.type));
    } else if (gate.kind == "reward" && (gate.type == 1 || gate.type == 3)) {
        icon = Sprite::create(ConfigManage::getInstance()->getRewardResIcon(gate.type));
        icon->setScale(0.75f);
    } else {
        icon = Sprite::create("GUI/unlock/level_gift.png");
    }
    icon->setPosition({45, 42});
    bubble->addChild(icon, 1, "icon");
    // The table holds plain pointers that cull, bubbleAt and ambientNodes follow, so whoever
    // removes a bubble must also erase its entry here.
    bubbleByLevel_[level] = bubble;
}

void LeversMain::buildDecorations() {
    const float H = Director::getInstance()->getWinSize().height;
    for (int page = 0; page < pageCount_; ++page) {
        for (const lever_map::DecorationSpot& spot : lever_map::kDecorations) {
            // The spots repeat every 12 pages: page 14 uses those of page 2.
            if (spot.page != page % 12) {
                continue;
            }
            char name[32];
            std::snprintf(name, sizeof name, "map_yuansu_%d", spot.kind);
            Armature* animal = Armature::create(name);
            animal->getAnimation()->play(kDecorationAnimations[spot.kind]);
            // spot.y counts from the bottom of its page. With H = 960, a spot at y 300 on page 14
            // lands at 14 * 960 + 300 = 13740.
            animal->setPosition({static_cast<float>(spot.x), static_cast<float>(spot.y) + static_cast<float>(page) * H});
            container_->addChild(animal, kZDecorations, "decoration");
            decorations_.push_back(animal);
        }
    }
}

void LeversMain::buildClouds() {
    auto& random = Random::source("map clouds");
    // The heights must stay in rising order, because the loop stops at the first one above the
    // map. A map 6000 high gets the clouds at 3000 and 4500.
    for (float height : {3000.0f, 4500.0f, 6500.0f, 8500.0f, 10000.0f}) {
        if (height > mapHeight_) {
            break;
        }
        Sprite* cloud = Sprite::create("GUI/lever/lever_yun.png");
        cloud->setPosition({-150, height});
        container_->addChild(cloud, kZClouds, "cloud");
        // Between 4 and 7 seconds, in steps of a thousandth: a remainder of 1250 gives 5.25. The
        // time is drawn once per cloud and kept for all its crossings.
        const float seconds = 4.0f + static_cast<float>(random.lrand48() % 3001) / 1000.0f;
        // Place jumps the cloud back to the left in no time, so it drifts one way only.
        cloud->runAction(RepeatForever::create(
            Sequence::create({MoveTo::create(seconds, {550, height}), Place::create({-150, height})})));
        decorations_.push_back(cloud);
    }
}

void LeversMain::startAtOnce() {
    const int level = std::clamp(startLevel_, 1, std::max(1, levelCount_));
    // The energy is only tested here, not taken.
    if (CUserInfo::sharedUserInfo()->getEnergys() < 1) {
        // No energy: the level does not start; the map shows with the energy shop instead.
        engine::logInfo("meta", "level %d not started at once: no energy", level);
        // With the flag cleared, onEnter goes through its usual steps instead of returning early.
        // The shop is opened from a timer because this runs inside initMap, before the map can
        // have been put into a scene.
        startAtOnce_ = false;
        scheduleOnce([this](float) { MetaScreens::openEnergyShop(this); }, 0.0f, "no energy");
        return;
    }
    LoadingLayer* loading = LoadingLayer::create();
    addChild(loading, kZLoading, LoadingLayer::kTag);
    // The hidden container also serves as the sign that a level is starting: touches, the wheel,
    // isButtonOnScreen and levelFocusItems all test its visibility.
    container_->setVisible(false);
    float_->setVisible(false);
    const bool flag = sessionFlag_;
    // The game starts from the callback of preloadGame, half a second after the timer begins. The
    // callbacks carry plain values and the loading layer instead of `this`.
    scheduleOnce(
        [loading, level, flag](float) { loading->preloadGame([level, flag] { LeverPlayLayer::startGame(level, flag); }); },
        0.5f, "start at once");
}

// ---- Entering -------------------------------------------------------------------------------

void LeversMain::onEnter() {
    MainLayer::onEnter();
    MetaScreens::pageStart("ui_map");
    // Shown once: the text is cleared so that entering the map again does not repeat it.
    if (!enterToast_.empty()) {
        if (common::Toast* toast = common::Toast::makeText(Director::getInstance()->getRunningScene(), enterToast_, 1)) {
            toast->show();
        }
        enterToast_.clear();
    }
    SoundPlayer::getInstance()->playMusic("sounds/bg_level.mp3", true);
    // Scroll indexes count from 0 and levels from 1. The marker goes to the newest open level,
    // which need not be the level scrolled to.
    setcurrentPos(desireLever_ - 1, true);
    if (float_ != nullptr) {
        float_->refreshAll();
    }
    if (startAtOnce_) {
        return;  // the level starts under the loading screen; nothing is offered
    }
    // Shows the level before the wanted one, where the walk begins after a win: for desireLever_ 8
    // this is index 6, level 7. For level 1 the index is -1, which setcurrentPos raises to 0.
    if (moveToNewLever_) {
        setcurrentPos(desireLever_ - 2, false);
    }
    checkSignIn();
    CUserInfo* user = CUserInfo::sharedUserInfo();
    ConfigTaskNovice& tasks = ConfigManage::getInstance()->getTaskNovice();
    if (user->getIsUnlockNewLever() && tasks.getUnlockNewestTask()) {
        // Cleared before the popup opens, so the reward is offered once. The marker waits for the
        // popup to close, because walkMarker leads on to further popups.
        tasks.setUnlockNewestTask(false);
        const bool chinese = ConfigManage::getLanguageIndex() == 1;
        MetaScreens::openRewardPopup(this, 111, 0, 0, MetaScreens::kTagTaskReward, [this] { walkMarker(); },
                                     chinese ? "GUI/task/task_comp_icon.png" : "GUI/en0/task/task_comp_icon.png",
                                     chinese ? "GUI/task/task_comp_des.png" : "GUI/en0/task/task_comp_des.png");
        return;
    }
    walkMarker();
}

void LeversMain::onExit() {
    MetaScreens::pageEnd("ui_map");
    MainLayer::onExit();
}

void LeversMain::checkSignIn() {
    CUserInfo* user = CUserInfo::sharedUserInfo();
    UserDefault* store = UserDefault::getInstance();
    const std::string today = GC_Tool::sharedTool()->getDate();
    const bool gatePassed = ConfigManage::getInstance()->getLeverUnlock().isUnlockByType(
        LEVER_UNLOCK_SIGN, static_cast<int>(user->getUnlocks()));
    // The sign-in opens by itself at most once a day, not in a first game and not before its gate
    // is passed. It also stays away while a newly opened level is pending, as addLeverPlayLayer
    // still has that level's gate to handle and the gate may open the sign-in itself.
    if (!user->getLogined() && store->getStringForKey(plainKey("LAST_PLAY_TIME_DATE_KEY"), "") != today &&
        !store->getBoolForKey(plainKey("FirstPlayGame"), true) && gatePassed && !user->getIsUnlockNewLever()) {
        // Today's date is stored before the popup opens, so a return to the map on the same day
        // finds it and skips the sign-in.
        store->setStringForKey(plainKey("LAST_PLAY_TIME_DATE_KEY"), today);
        store->flush();
        MetaScreens::openSignIn(this);
    }
}

void LeversMain::walkMarker() {
    // Without a walk the chain must still go on, so the next step is called directly.
    if (!moveToNewLever_ || marker_ == nullptr || levelCount_ == 0) {
        addLeverPlayLayer();
        return;
    }
    // Cleared first, so that a later entry does not repeat the walk.
    moveToNewLever_ = false;
    const int newest = std::clamp(static_cast<int>(CUserInfo::sharedUserInfo()->getUnlocks()), 1, levelCount_);
    // With unlocks at 8 the marker goes from index 6 (level 7) to index 7 (level 8). With unlocks
    // at 1 both ends are index 0. The offset has to match the one in placeMarker.
    const Vec2 from = LeverPositions::leverPoint(std::max(0, newest - 2)) + Vec2(-10, 60);
    const Vec2 to = LeverPositions::leverPoint(newest - 1) + Vec2(-10, 60);
    marker_->stopAllActions();
    marker_->setPosition(from);
    // Bobbing and the next popup wait for the arrival; a relative bob running during the walk
    // would disturb the path.
    marker_->runAction(Sequence::create({MoveTo::create(ComfortSettings::get().flightSeconds(1.0f), to), CallFunc::create([this] {
                                             marker_->runAction(bobForever());
                                             addLeverPlayLayer();
                                         })}));
}

void LeversMain::placeMarker() {
    if (marker_ == nullptr || levelCount_ == 0) {
        return;
    }
    const int newest = std::clamp(static_cast<int>(CUserInfo::sharedUserInfo()->getUnlocks()), 1, levelCount_);
    // The old bob must stop before a new one starts, or two would run on the marker together and
    // add up.
    marker_->stopAllActions();
    marker_->setPosition(LeverPositions::leverPoint(newest - 1) + Vec2(-10, 60));
    marker_->runAction(bobForever());
}

// Does one step per call: the timed gift, then the gate of the newest level, then the play layer.
// A step that opens a popup returns and relies on the close callback to call this method again for
// the next one, so popups do not pile up.
void LeversMain::addLeverPlayLayer() {
    CUserInfo* user = CUserInfo::sharedUserInfo();
    ConfigManage* config = ConfigManage::getInstance();
    RewardGrant gift;
    if (user->getIsUnlockNewLever() && config->getTaskNovice().takeTimedGift(&gift)) {
        // The gift and the end of its countdown were saved together; the popup shows it.
        if (float_ != nullptr) float_->refreshCountdowns();
        const bool chinese = ConfigManage::getLanguageIndex() == 1;
        MetaScreens::openGrantedRewardPopup(this, gift, TipUnlockLayer::kAutoCloseSeconds, MetaScreens::kTagTaskReward,
                                            [this] { addLeverPlayLayer(); },
                                            chinese ? "GUI/task/task_gift_des.png" : "GUI/rotary/rotary_reward_label_00.png");
        return;
    }
    if (user->getIsUnlockNewLever()) {
        const int newest = static_cast<int>(user->getUnlocks());
        if (const _UnlockInfo* gate = config->getLeverUnlock().getInfoByLever(newest)) {
            // Cleared before leverUnlock, whose callbacks come back here; with the flag still set
            // the same gate would be handled again and again.
            user->setIsUnlockNewLever(false);
            leverUnlock(*gate);
            return;
        }
    }
    if (wantPlayLayer_ && !isOpen(MetaScreens::kTagPlay)) {
        // One request opens the play layer once; closing it and coming through here again leaves
        // the map free.
        wantPlayLayer_ = false;
        openLeverPlayLayer(desireLever_);
    }
}

// ---- Gates ----------------------------------------------------------------------------------

void LeversMain::leverUnlock(const _UnlockInfo& info) {
    if (info.kind == "reward") {
        UserDefault* store = UserDefault::getInstance();
        const std::string key = unlockRewardKey(info.lever);
        // The reward of this level was given before, so only the chain goes on.
        if (store->getBoolForKey(key, false)) {
            addLeverPlayLayer();
            return;
        }
        // The mark is stored and flushed before the popup opens, so a second pass for the same
        // level takes the early way out above.
        store->setBoolForKey(key, true);
        store->flush();
        if (Node* bubble = getBubble(info.lever)) {
            bubbleByLevel_.erase(info.lever);
            bubble->removeFromParent();
        }
        MetaScreens::openRewardPopup(this, info.type, info.count, TipUnlockLayer::kAutoCloseSeconds,
                                     MetaScreens::kTagUnlockTip, [this] { addLeverPlayLayer(); });
        return;
    }
    if (info.kind == "unlock") {
        if (isOpen(MetaScreens::kTagUnlockTip)) {
            // Nothing more to do: what is already open under this tag has its own close callback
            // to continue from.
            return;
        }
        TipUnlockLayer* tip = TipUnlockLayer::create();
        tip->setUnlockInfo(info);
        // The callback runs after this method has returned, when the reference `info` may no
        // longer be valid, so it keeps a copy.
        const _UnlockInfo gate = info;
        tip->setCloseCallback([this, gate] { levelUnlockCallback(gate); });
        addChild(tip, kZPopup, MetaScreens::kTagUnlockTip);
        return;
    }
    // A gate of another kind shows nothing, but the chain must not stop at it.
    addLeverPlayLayer();
}

// Flies the unlocked feature's icon from the level's bubble, or from its button when there is no
// bubble, to the place where the feature is found, and then runs a follow-up that depends on the
// gate's type.
void LeversMain::levelUnlockCallback(const _UnlockInfo& info) {
    Node* bubble = getBubble(info.lever);
    const Vec2 start = bubble != nullptr ? bubble->getParent()->convertToWorldSpace(bubble->getPosition())
                                         : getButtonScreenPosition(info.lever);
    Sprite* icon = Sprite::create(ConfigManage::getInstance()->getUnlockResIcon(info.type));
    icon->setScale(1.8f);
    icon->setPosition(start);
    addChild(icon, kZFlyingIcon, "unlock_icon");
    // The gate's own x and y are the default target, and going on with the chain is the default
    // follow-up; the branches below replace them where needed.
    Vec2 target{info.x, info.y};
    std::function<void()> followUp = [this] { addLeverPlayLayer(); };
    if (info.type == LEVER_UNLOCK_TASK_NOVICE) {
        // Set before the float layer is refreshed, so that the refresh already sees the gift. The
        // position of the button is read after that and takes the place of the gate's coordinates.
        CUserInfo::sharedUserInfo()->setTaskNoviceGift(true);
        if (float_ != nullptr) {
            float_->refreshCountdowns();
            float_->refreshMetaButtons();
            if (ui::Widget* tasks = float_->widget("Button_TaskNovice")) {
                target = tasks->getParent()->convertToWorldSpace(tasks->getPosition());
            }
        }
        followUp = [this] { MetaScreens::openTaskNoviceGift(this); };
    } else if (info.type == LEVER_UNLOCK_SIGN) {
        // The buttons are refreshed when the icon lands, not when it sets off.
        followUp = [this] {
            if (float_ != nullptr) float_->refreshMetaButtons();
            MetaScreens::openSignIn(this);
        };
    } else if (info.type == LEVER_UNLOCK_COPY_DLIC) {
        followUp = [this] {
            if (float_ != nullptr) float_->refreshMetaButtons();
            addLeverPlayLayer();
        };
    }
    // With reduced motion the icon flies in a shorter time and does not swell on the way.
    const ComfortSettings& comfort = ComfortSettings::get();
    if (comfort.reducedMotion()) {
        const float flight = comfort.flightSeconds(0.7f);
        icon->setScale(1.8f);
        icon->runAction(Sequence::create({EaseIn::create(MoveTo::create(flight, target), 2.0f), DelayTime::create(0.2f),
                                          CallFunc::create(followUp), RemoveSelf::create()}));
    } else {
        // Two tracks run side by side. The icon waits 0.2 s and flies for 0.7 s, arriving at 0.9
        // s; meanwhile it swells from 1.8 to 2.52 in 0.3 s and shrinks back in 0.4 s, also ending
        // at 0.9 s. The follow-up therefore runs on arrival, and RemoveSelf then ends both tracks.
        icon->runAction(Spawn::create({
            Sequence::create({DelayTime::create(0.2f), EaseIn::create(MoveTo::create(0.7f, target), 2.0f),
                              DelayTime::create(0.2f)}),
            Sequence::create({DelayTime::create(0.2f), ScaleTo::create(0.3f, 2.52f), ScaleTo::create(0.4f, 1.8f),
                              CallFunc::create(followUp), RemoveSelf::create()}),
        }));
    }
    // Removed only now, because the icon's starting point was read from the bubble above.
    if (bubble != nullptr) {
        bubbleByLevel_.erase(info.lever);
        bubble->removeFromParent();
    }
}

// ---- Levels ---------------------------------------------------------------------------------

void LeversMain::setDesireLever(int level) { desireLever_ = std::clamp(level, 1, std::max(1, levelCount_)); }

// Opens the play layer from code, without the lock test that onEnterGame makes for a tap. A level
// beyond the last one becomes the last, and the map scrolls there even if a play layer is already
// open.
void LeversMain::openLeverPlayLayer(int level) {
    if (level <= 0 || levelCount_ == 0) {
        return;
    }
    level = std::min(level, levelCount_);
    setcurrentPos(level - 1, false);
    if (isOpen(MetaScreens::kTagPlay)) {
        return;
    }
    LeverPlayLayer* play = LeverPlayLayer::create(level, false);
    if (play == nullptr) {
        return;
    }
    if (const LeverInfo* record = CLeversInfo::sharedLeversList()->getItemByLever(level)) {
        play->showStars(record->star);
    }
    addChild(play, kZPopup, MetaScreens::kTagPlay);
}

// Handles a tap on a level button: a closed level brings up LockedLayer, an open one the play
// layer. The tap is reported only when a play layer was really opened.
void LeversMain::onEnterGame(int level) {
    const LeverInfo* record = CLeversInfo::sharedLeversList()->getItemByLever(level);
    if (record == nullptr || static_cast<int>(CUserInfo::sharedUserInfo()->getUnlocks()) < level) {
        // LockedLayer is added under this same tag, so tapping a closed level repeatedly does not
        // stack several of them, nor does one open over a sign-in that holds the tag.
        if (!isOpen(MetaScreens::kTagSignIn)) {
            addChild(LockedLayer::create(), kZPopup, MetaScreens::kTagSignIn);
        }
        return;
    }
    if (isOpen(MetaScreens::kTagPlay)) {
        return;
    }
    LeverPlayLayer* play = LeverPlayLayer::create(level, false);
    if (play == nullptr) {
        return;
    }
    play->showStars(record->star);
    addChild(play, kZPopup, MetaScreens::kTagPlay);
    char value[24];
    std::snprintf(value, sizeof value, "map%d", level);
    MetaScreens::event("tap_map", value);
}

// Looks at the map's direct children, so a popup counts as open only if it was added to the map
// itself with its tag.
bool LeversMain::isOpen(int tag) const { return getChildByTag(tag) != nullptr; }

Sprite* LeversMain::getLevelButton(int level) const {
    // Level 0 means "no level" in pressedLevel_ and gives null here, which is why callers can pass
    // it without a test of their own.
    if (level < 1 || level > levelCount_) {
        return nullptr;
    }
    return levelButtons_[static_cast<size_t>(level - 1)];
}

Vec2 LeversMain::getButtonScreenPosition(int level) const {
    Sprite* button = getLevelButton(level);
    if (button == nullptr) {
        return {};
    }
    return button->getParent()->convertToWorldSpace(button->getPosition());
}

// Tests the centre of the button alone: one that is half cut off at the edge still counts while
// its centre is inside.
bool LeversMain::isButtonOnScreen(int level) const {
    if (getLevelButton(level) == nullptr || !container_->isVisible()) {
        return false;
    }
    const Vec2 at = getButtonScreenPosition(level);
    const Size win = Director::getInstance()->getWinSize();
    return at.x >= 0 && at.x <= win.width && at.y >= 0 && at.y <= win.height;
}

std::vector<FocusItem> LeversMain::levelFocusItems() {
    std::vector<FocusItem> items;
    if (!container_->isVisible()) return items;
    const int open = static_cast<int>(CUserInfo::sharedUserInfo()->getUnlocks());
    // Open levels and the next one are offered wherever they are; later ones only while they are
    // on screen. With unlocks at 8 out of 50, levels 1 to 9 are in the list, and level 10 joins
    // when it is in view.
    const int last = std::min(open + 1, levelCount_);
    items.reserve(static_cast<size_t>(std::max(last, 0)));
    for (int level = 1; level <= levelCount_; ++level) {
        // Locked levels on show too: pressing one shows when it opens.
        if (level > last && !isButtonOnScreen(level)) continue;
        Sprite* button = getLevelButton(level);
        if (button == nullptr) continue;
        FocusItem item;
        item.name = "level_" + std::to_string(level);
        // A function and not a fixed rectangle, because the button's place in the window changes
        // as the map scrolls.
        item.box = [button] { return button->getParent()->getNodeToWorldTransform().applyRect(button->getBoundingBox()); };
        item.focused = [this, level] {
            wake();
            if (!isButtonOnScreen(level)) setcurrentPos(level - 1, false);
        };
        item.preferred = level == std::min(open, levelCount_);
        item.onPath = true;  // the arrows follow the road
        items.push_back(std::move(item));
    }
    return items;
}

Node* LeversMain::getBubble(int level) const {
    auto it = bubbleByLevel_.find(level);
    return it == bubbleByLevel_.end() ? nullptr : it->second;
}

// ---- Messages and ticks ---------------------------------------------------------------------

void LeversMain::handleMessage(int what, int, int, Ref*) {
    if (float_ == nullptr) {
        return;
    }
    switch (what) {
        case 4:
            // Message 4 also does everything that 2 and 3 do, hence the fall-through.
            float_->hideFreeEnergy();
            [[fallthrough]];
        case 2:
        case 3:
            float_->refreshEnergy();
            float_->refreshCountdowns();
            break;
        case 5: float_->refreshMetaButtons(); break;
        default: break;
    }
}

void LeversMain::secondChanged(int) {
    if (float_ != nullptr) {
        float_->refreshCountdowns();
    }
    // An open energy shop counts down with the bar.
    if (auto* shop = dynamic_cast<EnergyShopLayer*>(getChildByTag(MetaScreens::kTagEnergyShop))) {
        shop->refresh();
    }
}

void LeversMain::checkVideos(float) {
    if (float_ != nullptr) {
        float_->refreshMetaButtons();
    }
}

void LeversMain::onBack() {
    if (isOpen(LoadingLayer::kTag)) {
        return;  // a level is starting
    }
    GC_PLAY_EFFECT("sounds/tap.mp3", false);
    ScreenRoutes::goHome(true);
}

// ---- Scrolling ------------------------------------------------------------------------------

float LeversMain::getScrollY() const { return container_->getPositionY(); }

// At 0 the bottom of the map is in view, at lowestScroll_ its top.
float LeversMain::clampScroll(float y) const { return std::clamp(y, lowestScroll_, 0.0f); }

// Does not clamp, because a drag may pull the map past its ends; callers that need a valid
// position go through clampScroll.
void LeversMain::setScroll(float y) { container_->setPositionY(y); }

void LeversMain::setcurrentPos(int index, bool withMarker) {
    if (levelCount_ == 0) {
        return;
    }
    index = std::clamp(index, 0, levelCount_ - 1);
    // A fling or wheel step still running would carry the map away from the position set here.
    container_->stopAllActions();
    setScroll(clampScroll(LeverPositions::scrollFor(LeverPositions::leverPoint(index).y, mapHeight_)));
    wheelTarget_ = getScrollY();
    if (withMarker) {
        placeMarker();
    }
    // Done at once so that the buttons at the new place are visible before the next tick.
    cull();
}

void LeversMain::scrollByWheel(float steps) {
    if (touching_ || !container_->isVisible()) {
        return;
    }
    // While a step is still running, the next one adds to its target and not to the halfway
    // position, so quick steps are not lost: two steps of -1 from y -500 end at -500 + 2 *
    // kWheelStep, within the limits. With nothing running the target may be stale and is read
    // afresh. The test must come before stopAllActions.
    if (container_->getNumberOfRunningActions() == 0) {
        wheelTarget_ = getScrollY();
    }
    container_->stopAllActions();
    wheelTarget_ = clampScroll(wheelTarget_ - steps * kWheelStep);
    container_->runAction(EaseOut::create(MoveTo::create(0.15f, {container_->getPositionX(), wheelTarget_}), 2.0f));
}

// ---- Touches --------------------------------------------------------------------------------

int LeversMain::levelAt(Vec2 p) const {
    for (int level = 1; level <= levelCount_; ++level) {
        Sprite* button = levelButtons_[static_cast<size_t>(level - 1)];
        const Vec2 d = p - button->getPosition();
        // Compares squared distances, which saves the root. The limit is 48 * 48 = 2304: a tap 30
        // across and 36 up gives 2196 and hits, one 40 across and 30 up gives 2500 and misses. If
        // two circles overlap, the lower level wins.
        if (d.x * d.x + d.y * d.y <= kButtonRadius * kButtonRadius) {
            return level;
        }
    }
    return 0;
}

int LeversMain::bubbleAt(Vec2 p) const {
    for (const auto& [level, bubble] : bubbleByLevel_) {
        // The point is in the container's space and the box in that of bubbles_; the two agree as
        // long as bubbles_ stays at the container's origin. The same goes for buttons_ in levelAt.
        if (bubble->getBoundingBox().containsPoint(p)) {
            return level;
        }
    }
    return 0;
}

void LeversMain::releasePressed() {
    if (Sprite* button = getLevelButton(pressedLevel_)) {
        button->setOpacity(255);
    }
    pressedLevel_ = 0;
}

bool LeversMain::onTouchBegan(Touch* touch) {
    if (!container_->isVisible()) {
        // The touch is still claimed, so it does not reach anything below, but touching_ stays
        // false and the later events of this touch are ignored.
        return true;  // the level is starting under the loading screen
    }
    touching_ = true;
    // A finger catches a map that is still moving. If it was springing back from beyond an end, it
    // is put on the limit at once.
    container_->stopAllActions();
    setScroll(clampScroll(getScrollY()));
    wheelTarget_ = getScrollY();
    speed_ = 0;
    touchStartY_ = touch->getLocation().y;
    // Converted after the scroll is settled, since the result depends on where the container
    // stands.
    const Vec2 inMap = container_->convertToNodeSpace(touch->getLocation());
    pressedLevel_ = levelAt(inMap);
    if (Sprite* button = getLevelButton(pressedLevel_)) {
        button->setOpacity(kOpacityPressed);
    } else if (const int gate = bubbleAt(inMap)) {
        // The gate's tip appears when the finger goes down on a bubble, and only if no level
        // button is under it. The touch can still go on as a drag.
        if (const _UnlockInfo* info = ConfigManage::getInstance()->getLeverUnlock().getInfoByLever(gate)) {
            if (common::Toast* toast = common::Toast::makeText(Director::getInstance()->getRunningScene(), info->tip, 1)) {
                toast->show();
            }
        }
    }
    return true;
}

void LeversMain::onTouchMoved(Touch* touch) {
    if (!touching_) {
        return;
    }
    if (pressedLevel_ != 0) {
        const Vec2 inMap = container_->convertToNodeSpace(touch->getLocation());
        // A small wobble does not lose the press: starting at y 400, 409 keeps it and 411 gives it
        // up. After that the touch scrolls the map, and moving back onto the button does not press
        // it again.
        if (levelAt(inMap) == pressedLevel_ && std::fabs(touch->getLocation().y - touchStartY_) <= kPressSlack) {
            return;
        }
        releasePressed();
    }
    float step = touch->getDelta().y;
    const float y = getScrollY();
    if (y > 0) {
        // Past the ends the map follows the finger slowly: a move of 22 shifts it by 2 below the
        // bottom, and a move of 26 by 2 above the top.
        step /= 11;  // pulled up beyond the bottom of the map
    } else if (y < lowestScroll_) {
        step /= 13;  // pulled down beyond the top
    }
    setScroll(y + step);
    // Keeps the undamped move of the last event, from which onTouchEnded works out the fling.
    speed_ = touch->getDelta().y;
}

void LeversMain::onTouchEnded(Touch*) {
    if (!touching_) {
        return;
    }
    touching_ = false;
    if (pressedLevel_ != 0) {
        // Copied first, because releasePressed sets pressedLevel_ back to 0.
        const int level = pressedLevel_;
        Sprite* button = getLevelButton(level);
        releasePressed();
        const float base = button->getScale();
        button->runAction(Sequence::create({ScaleTo::create(0.1f, base * 1.15f), ScaleTo::create(0.1f, base)}));
        onEnterGame(level);
        return;
    }
    const float y = getScrollY();
    wheelTarget_ = y;
    if (y > 0 || y < lowestScroll_) {
        // Let go beyond an end, the map slides back to the limit and there is no fling.
        container_->runAction(MoveTo::create(0.2f, {container_->getPositionX(), clampScroll(y)}));
        wheelTarget_ = clampScroll(y);
        return;
    }
    if (std::fabs(speed_) > kFlingMinSpeed) {
        // The distance is 30 times the last move and the time a fiftieth of it in seconds: a
        // speed_ of 20 travels 600 in 0.4 s. The target stops at the map's ends while the time
        // stays the same.
        const float target = clampScroll(y + speed_ * 30);
        container_->runAction(EaseOut::create(MoveTo::create(std::fabs(speed_) / 50, {container_->getPositionX(), target}), 2.0f));
        wheelTarget_ = target;
    }
}

// ---- Resting --------------------------------------------------------------------------------

std::vector<Node*> LeversMain::ambientNodes() const {
    // The nodes whose endless animations stop while the map rests. countIdle pauses this list and
    // wake resumes it, so a new endlessly animated node belongs here.
    std::vector<Node*> nodes(decorations_.begin(), decorations_.end());
    for (const auto& [level, bubble] : bubbleByLevel_) nodes.push_back(bubble);
    if (marker_ != nullptr) nodes.push_back(marker_);
    if (float_ != nullptr) {
        if (ui::Widget* freeGem = float_->widget("Button_FreeGem")) nodes.push_back(freeGem);
    }
    return nodes;
}

void LeversMain::countIdle(float dt) {
    // A popup over the map keeps its own animations going; the map rests under it all the same.
    idleSeconds_ += dt;
    // The map does not go to rest while it is still scrolling, and resting_ keeps the nodes from
    // being paused again on every frame.
    if (resting_ || idleSeconds_ < kRestAfterSeconds || container_->getNumberOfRunningActions() > 0) {
        return;
    }
    resting_ = true;
    for (Node* node : ambientNodes()) node->pause();
}

// Called for touches, the wheel, keys and a change of focus. The idle time starts again on each
// call, but nodes are resumed only if they were paused.
void LeversMain::wake() {
    idleSeconds_ = 0;
    if (!resting_) {
        return;
    }
    resting_ = false;
    for (Node* node : ambientNodes()) node->resume();
}

// ---- Culling --------------------------------------------------------------------------------

void LeversMain::cull() {
    const float y = getScrollY();
    // Visibility depends on the scroll position alone, so an unmoved map needs no work. A node
    // added later is first judged at the next scroll.
    if (y == culledAt_) {
        return;
    }
    culledAt_ = y;
    const float H = Director::getInstance()->getWinSize().height;
    // The visible band in map coordinates, widened at both ends. At y = -500 with H = 960 the
    // window shows 500 to 1460, and nodes are kept from 340 to 1620.
    const float low = -y - kCullMargin, high = -y + H + kCullMargin;
    auto inView = [low, high](const Node* node, float halfHeight) {
        const float at = node->getPositionY();
        return at + halfHeight >= low && at - halfHeight <= high;
    };
    for (Sprite* page : pages_) {
        // Pages are measured with their scale; the other kinds below use fixed half heights.
        page->setVisible(inView(page, page->getContentSize().height * page->getScaleY() / 2));
    }
    for (Sprite* button : levelButtons_) {
        button->setVisible(inView(button, 60));
    }
    for (Node* part : levelParts_) {
        part->setVisible(inView(part, 40));
    }
    for (const auto& [level, bubble] : bubbleByLevel_) {
        bubble->setVisible(inView(bubble, 80));
    }
    for (Node* decoration : decorations_) {
        decoration->setVisible(inView(decoration, 150));
    }
}
