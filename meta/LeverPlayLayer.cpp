/*
 * Builds the start popup of one level and carries a press on play through to the game scene.
 * onPlay checks the energy, flyEnergy runs the heart animation, showLoading puts the loading
 * screen on the map, and startGame replaces the scene; each step is started by the end of the one
 * before. starting_ is set at the first accepted press and never cleared, so the chain runs once
 * and the close button is dead while it runs. Energy is only read here, not taken.
 */
#include "meta/LeverPlayLayer.h"

#include <cstdio>
#include <vector>

#include "board/MapsLoader.h"
#include "common/ComfortSettings.h"
#include "common/LoadingLayer.h"
#include "common/MainLayer.h"
#include "common/SoundPlayer.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Armature.h"
#include "engine/ArmatureAnimation.h"
#include "engine/ArmatureDataManager.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/ParticleSystemQuad.h"
#include "engine/Sprite.h"
#include "engine/UIHelper.h"
#include "engine/UIImageView.h"
#include "engine/UILayoutReader.h"
#include "engine/UITextBMFont.h"
#include "meta/MetaScreens.h"
#include "player/CLeversInfo.h"
#include "player/CUserInfo.h"
#include "player/ConfigManage.h"
#include "session/GameMain.h"
#include "session/UITips.h"

using namespace engine;

namespace {
constexpr const char* kGuideArmature = "armature/shousi_UI_tongyong/shousi_UI_tongyong.ExportJson";
constexpr const char* kEnergyArmature = "armature/UI_tili/UI_tili.ExportJson";
}  // namespace

LeverPlayLayer* LeverPlayLayer::create(int level, bool showHand) {
    auto* layer = new LeverPlayLayer();
    if (!layer->initPlay(level, showHand)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LeverPlayLayer::initPlay(int level, bool showHand) {
    // Stored first because showGoals and the play chain read it.
    level_ = level;
    if (!Layer::init() || !initPopup("lever_play", layoutName("GUI/SugarBee_Play_%d.json"), kVeilAlpha)) {
        return false;
    }
    playButton_ = widget("Button_play");
    // The call is scheduled instead of made at once because the popup has no parent yet during
    // create, and onPlay and showLoading both ask for getParent().
    if (playButton_ == nullptr) {
        // Without its play button the popup cannot offer anything: the level starts at once, as
        // a press on play would (energy checked).
        scheduleOnce([this](float) { onPlay(); }, 0.0f, "no layout");
        return true;
    }
    if (auto* number = MetaPopup::widget<ui::TextBMFont>("BitmapLabel_lever")) {
        number->setString(std::to_string(level));
    }
    showGoals();
    // The armature data must be loaded before Armature::create can find it by name; both the glow
    // and the hand come from it.
    ArmatureDataManager::getInstance()->addArmatureFileInfo(kGuideArmature);
    {
        playButton_->runAction(UITips::getNormalBtnAction(playButton_->getScale()));
        Armature* glow = Armature::create("shousi_UI_tongyong");
        glow->getAnimation()->play("anniu_guang");
        // Children are placed in the button's own coordinates, so half its size is its middle.
        glow->setPosition({playButton_->getContentSize().width / 2, playButton_->getContentSize().height / 2});
        playButton_->addChild(glow, 5, "glow");
        onButton("Button_play", [this] { onPlay(); }, false);
        if (showHand) {
            scheduleOnce(
                [this](float) {
                    Armature* hand = Armature::create("shousi_UI_tongyong");
                    hand->getAnimation()->play("shouzhi");
                    // Right of the middle and near the lower edge: on a button of 200 by 100 the
                    // hand stands at (150, 20).
                    hand->setPosition(playButton_->getContentSize().width * 0.75f, playButton_->getContentSize().height * 0.2f);
                    playButton_->addChild(hand, 6, "hand");
                },
                5.0f, "hand");
        }
    }
    onButton("Button_close", [this] {
        // Closing during the start would take away the popup whose heart animation leads on to the
        // loading screen, and the level would not open.
        if (!starting_) closePopup();
    });
    return true;
}

// Only swaps in pictures for the stars won: 2 changes Image_star1 and Image_star2 and leaves the
// third as the layout has it. 0 changes nothing, more than 3 counts as 3, and a star once lit is
// not put out by a later, lower call.
void LeverPlayLayer::showStars(int stars) {
    for (int i = 1; i <= 3 && i <= stars; ++i) {
        char widget[16], picture[48];
        std::snprintf(widget, sizeof widget, "Image_star%d", i);
        std::snprintf(picture, sizeof picture, "GUI/gameover/gameover_xing%d.png", i);
        if (auto* star = MetaPopup::widget<ui::ImageView>(widget)) {
            star->loadTexture(picture);
        }
    }
}

void LeverPlayLayer::showGoals() {
    ui::Widget* panel = widget("Panel_goals");
    _T_CANDY_MAPS level;
    // The loader counts levels from 0, so level 12 is index 11. A result other than 0 means the
    // level was not loaded, and the panel stays empty.
    if (panel == nullptr || MapsLoader::sharedLoader()->loadMapsOfIndex(level, level_ - 1) != 0) {
        return;
    }
    struct Goal {
        std::string picture;
        int count;
    };
    std::vector<Goal> goals;
    for (const _T_DEST_ITEM& goal : level.dest_candys) {
        // Only colours 1 to 6 with a positive count become goals, and the colour number picks the
        // picture: 3 gives guo(3).png.
        if (goal.num > 0 && goal.color >= 1 && goal.color <= 6) {
            goals.push_back({"images/candy/guo(" + std::to_string(goal.color) + ").png", goal.num});
        }
    }
    if (level.dest_blanks[0].num > 0) {
        goals.push_back({"images/candy/shitou1.png", level.dest_blanks[0].num});
    }
    // Side by side, centred in the panel, each piece on its round plate with the count below.
    const float step = 104;
    const Size box = panel->getContentSize();
    // The first plate stands half the row's width left of the middle. With a panel 520 wide and 3
    // goals, x starts at 260 - 104 = 156 and goes on to 260 and 364. With no goals the value is
    // not used, as the loop does not run.
    float x = box.width / 2 - step * static_cast<float>(goals.size() - 1) / 2;
    for (const Goal& goal : goals) {
        Sprite* plate = Sprite::create("GUI/gamestart/game_start_count_bg.png");
        plate->setPosition({x, box.height / 2 + 12});
        panel->addChild(plate, 1, "goal");
        Sprite* piece = Sprite::create(goal.picture);
        piece->setScale(0.8f);
        piece->setPosition({plate->getContentSize().width / 2, plate->getContentSize().height / 2});
        plate->addChild(piece, 1);
        // Without the font the plate is still shown, just with no number under it.
        if (Label* count = Label::createWithBMFont("GUI/fonts/fontStartGame.fnt", std::to_string(goal.count))) {
            count->setPosition({plate->getContentSize().width / 2, -6});
            plate->addChild(count, 2, "count");
        }
        x += step;
    }
}

void LeverPlayLayer::onPlay() {
    // Play can be called by the button, by the scheduled start and from outside, so repeated calls
    // and calls on a closing popup are dropped here.
    if (starting_ || isClosing()) {
        return;
    }
    CUserInfo* user = CUserInfo::sharedUserInfo();
    if (user->getEnergys() < 1) {
        // No energy: the level does not start; the shop offers some.
        Node* map = getParent();
        // The parent was fetched before this call because a closed popup may no longer have one,
        // and the shop has to open on the map.
        closePopup();
        if (map != nullptr) {
            MetaScreens::openEnergyShop(map);
        }
        return;
    }
    // Set before the flight begins, so nothing can start the chain twice or close the popup under
    // it.
    starting_ = true;
    if (playButton_ != nullptr) {
        playButton_->setEnabled(false);
        playButton_->stopAllActions();
    }
    flyEnergy();
}

void LeverPlayLayer::flyEnergy() {
    // An energy heart flies from the energy counter into the play button.
    Sprite* heart = Sprite::create("GUI/sd.png");
    heart->setScale(0.8f);
    heart->setPosition({60, 50});
    addChild(heart, 10, "energy_flight");
    const std::vector<Vec2> path = {{60, 50}, {198, 402}, {333, 492}};
    const float flight = ComfortSettings::get().flightSeconds(1.2f);
    // The heart carries the whole sequence: flight, burst with sparks and sound, 0.4 seconds to
    // watch it, then the loading screen. With a flight of 1.2 seconds, loading begins 1.6 seconds
    // after the press. The heart is a child of this popup, so the callbacks holding `this` end
    // with it.
    heart->runAction(Sequence::create({
        Spawn::create({CardinalSplineTo::create(flight, path, 0), ScaleTo::create(flight, 1.0f)}),
        CallFunc::create([this] {
            ArmatureDataManager::getInstance()->addArmatureFileInfo(kEnergyArmature);
            Armature* burst = Armature::create("UI_tili");
            burst->getAnimation()->play("tili");
            burst->setPosition({333, 492});
            addChild(burst, 11, "energy_burst");
            ParticleSystemQuad* sparks = ParticleSystemQuad::create("armature/UI_tili/tili/tili_xing.plist");
            sparks->setPosition({333, 492});
            // The sparks node removes itself when its particles are gone, so no pointer to it is
            // kept.
            sparks->setAutoRemoveOnFinish(true);
            addChild(sparks, 12);
            GC_PLAY_EFFECT("sounds/SFX/power_consume.mp3", false);
        }),
        DelayTime::create(0.4f),
        CallFunc::create([this] { showLoading(); }),
        RemoveSelf::create(),
    }));
}

// The popup is hidden, not closed. If there is no map to hold a loading screen, or none can be
// made, the level starts directly.
void LeverPlayLayer::showLoading() {
    Node* map = getParent();
    setVisible(false);
    LoadingLayer* loading = LoadingLayer::create();
    if (map == nullptr || loading == nullptr) {
        startLevel();
        return;
    }
    // Only one loading screen may carry the tag, so a leftover one is removed before the new one
    // is added.
    if (Node* old = map->getChildByTag(LoadingLayer::kTag)) {
        old->removeFromParent();
    }
    map->addChild(loading, 1000, LoadingLayer::kTag);
    // Copied so that the callback does not need `this`: the loading screen belongs to the map and
    // may outlive the popup.
    const int level = level_;
    loading->preloadGame([level] { startGame(level, false); });
}

void LeverPlayLayer::startLevel() { startGame(level_, false); }

// The game is built first and the scene replaced only on success, so after a failure the current
// screen stays up.
bool LeverPlayLayer::startGame(int level, bool showGiftPanel) {
    GameMain* game = GameMain::create(showGiftPanel, level);
    if (game == nullptr) {
        engine::logError("meta", "the game screen of level %d could not be built", level);
        return false;
    }
    game->setLeversMode(LEVERS_MODE_NORMAL);
    Director::getInstance()->replaceScene(MainLayer::createScene(game));
    return true;
}
