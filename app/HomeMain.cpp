/*
 * Builds the home screen, reacts to its buttons and hands the player over to the level map.
 * initHome builds the interface at once when a scene is already running; otherwise it shows the
 * logo and a timer builds the interface later. buildInterface creates the armatures and loads the
 * layout, then bindWidgets attaches the handlers by widget name. A non-null layout_ marks the
 * interface as built, so code that can run during the logo must allow for null members.
 */
#include "app/HomeMain.h"

#include <cstdio>

#include "app/EndLayer.h"
#include "app/InfoLayer.h"
#include "common/ComfortSettings.h"
#include "common/SoundPlayer.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Armature.h"
#include "engine/ArmatureAnimation.h"
#include "engine/ArmatureDataManager.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/UICheckBox.h"
#include "engine/UIHelper.h"
#include "engine/UILayoutReader.h"
#include "engine/UserDefault.h"
#include "meta/LeversMain.h"
#include "meta/MetaScreens.h"
#include "meta/SettingsLayer.h"
#include "player/CUserInfo.h"
#include "player/ConfigManage.h"

using namespace engine;

namespace {

// Far above the orders -1 to 3 used by the screen itself, so the help, about and settings popups
// cover it.
constexpr int kZPopup = 333;
constexpr int kZExit = 3;

Action* wobbleForever() {
    // With reduced motion the button stands still (the action only waits).
    if (ComfortSettings::get().reducedMotion()) return RepeatForever::create(DelayTime::create(1.5f));
    // Five turns of 0.1 s and a rest of 1.5 s make a cycle of 2 s. The last turn goes back to 0,
    // so the button rests upright.
    return RepeatForever::create(Sequence::create({RotateTo::create(0.1f, -10), RotateTo::create(0.1f, 10),
                                                   RotateTo::create(0.1f, -10), RotateTo::create(0.1f, 10),
                                                   RotateTo::create(0.1f, 0), DelayTime::create(1.5f)}));
}

// Accepts null, so the result of a widget() lookup can be passed straight in. Visibility and touch
// change together, which keeps a hidden button from taking taps.
void setShownAndTouchable(ui::Widget* widget, bool on) {
    if (widget != nullptr) {
        widget->setVisible(on);
        widget->setTouchEnabled(on);
    }
}

}  // namespace

HomeMain* HomeMain::create(bool, bool fromLevelMap) {
    auto* home = new HomeMain();
    // A failed set-up gives null instead of a half-built screen; the language change in
    // openSettings relies on this to keep the current screen.
    if (!home->initHome(fromLevelMap)) {
        delete home;
        return nullptr;
    }
    home->autorelease();
    return home;
}

bool HomeMain::initHome(bool fromLevelMap) {
    if (!MainLayer::init()) {
        return false;
    }
    setName("home");
    fromLevelMap_ = fromLevelMap;
    SoundPlayer::getInstance()->playMusic("sounds/bg_home.mp3", true);
    if (fromLevelMap_) {
        MetaScreens::openInterstitial("home");
    }
    // At start-up the home screen is created before the director is given its first scene, so no
    // running scene means the first screen of a run.
    if (Director::getInstance()->getRunningScene() != nullptr) {
        buildInterface();
    } else {
        showLogo();
    }
    // Added on both paths, so the back key can raise the exit question during the logo as well.
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](KeyCode key, Event*) {
        if (key == KeyCode::KEY_BACK) showExitConfirmation();
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

void HomeMain::showLogo() {
    char name[32];
    // The language index picks the picture: index 1 gives "ka_logo_1.png".
    std::snprintf(name, sizeof name, "ka_logo_%d.png", ConfigManage::getLanguageIndex());
    Sprite* logo = Sprite::create(name);
    logo->setAnchorPoint({0, 0});
    logo->setPosition({0, 0});
    addChild(logo, 0, kLogoTag);
    loadingLabel_ = Label::createWithSystemFont("", "Arial", 20);
    loadingLabel_->setColor({0, 0, 0});
    loadingLabel_->setPosition({100, 50});
    addChild(loadingLabel_, 1, "loading_label");
    // Applies the player's stored sound setting to music and effects alike. Home screens created
    // while a scene is running skip this step.
    scheduleOnce(
        [](float) {
            SoundPlayer* sound = SoundPlayer::getInstance();
            if (CUserInfo::sharedUserInfo()->getMusicEnabled()) {
                sound->openSound();
                sound->openEffect();
            } else {
                sound->closeSound();
                sound->closeEffect();
            }
        },
        0.1f, "sound switches");
    scheduleOnce(
        [this](float) {
            // The logo at order 0 fades for 0.4 s while the interface is already being built, so
            // the title at order -1 appears from behind it.
            if (Node* shown = getChildByTag(kLogoTag)) {
                shown->runAction(Sequence::create({FadeOut::create(0.4f), RemoveSelf::create()}));
            }
            // The label is emptied rather than removed, so loadingLabel_ still points to a live
            // child.
            loadingLabel_->setString("");
            buildInterface();
        },
        1.1f, "logo");
}

// ---- The interface --------------------------------------------------------------------------

void HomeMain::buildInterface() {
    // A second call would add another set of armatures and listeners on top of the first.
    if (layout_ != nullptr) {
        return;
    }
    const int language = ConfigManage::getLanguageIndex();
    // Language 1 reads "armature/zhujiemian_1/...", language 0 reads
    // "armature/zhujiemian_ios_0/...". The data must be registered before the four
    // Armature::create calls below, which ask for it by name.
    char file[80];
    std::snprintf(file, sizeof file,
                  language == 1 ? "armature/zhujiemian_%d/zhujiemian.ExportJson"
                                : "armature/zhujiemian_ios_%d/zhujiemian.ExportJson",
                  language);
    ArmatureDataManager::getInstance()->addArmatureFileInfo(file);
    const Size win = Director::getInstance()->getWinSize();
    const Vec2 centre{win.width / 2, win.height / 2};
    Armature* title = Armature::create("zhujiemian");
    title->getAnimation()->play("zhujiemian");
    title->setPosition(centre);
    addChild(title, -1, "title");
    // The start button is drawn by armatures at order 3, above the layout at order 2, while
    // touches go to the layout's own widgets. Both the resting and the pressed picture exist from
    // the beginning, and pressStart only swaps which one is visible.
    startUp_ = Armature::create("zhujiemian");
    startUp_->getAnimation()->play("button1");
    startUp_->setPosition(centre);
    addChild(startUp_, 3, "button1");
    startDown_ = Armature::create("zhujiemian");
    startDown_->getAnimation()->play("button2");
    startDown_->setPosition(centre);
    startDown_->setVisible(false);
    addChild(startDown_, 3, "button2");
    startLight_ = Armature::create("zhujiemian");
    startLight_->getAnimation()->play("button_light");
    startLight_->setPosition(centre + Vec2(-5, -10));
    addChild(startLight_, 3, "button_light");

    std::snprintf(file, sizeof file, language == 1 ? "GUI/SugarBee_Home_ios_%d.json" : "GUI/SugarBee_Home_ios_eng_%d.json",
                  language);
    layout_ = ui::UILayoutReader::widgetFromJsonFile(file);
    if (layout_ == nullptr) {
        // No buttons: a tap anywhere starts the game, so the player is not stuck here.
        auto* tap = EventListenerTouchOneByOne::create();
        tap->onTouchBegan = [](Touch*, Event*) { return true; };
        tap->onTouchEnded = [this](Touch*, Event*) { startGame(); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(tap, this);
        // An empty layout stands in so that layout_ is not null: the interface counts as built,
        // and widget() simply finds no button in it.
        layout_ = ui::Layout::create();
        Director::getInstance()->getKeyboardFocus()->addTapAnywhere(layout_, "tap_start", nullptr);
        addChild(layout_, 2);
        return;
    }
    addChild(layout_, 2);
    // Comes before the video timer because it sets freeGem_, the button that checkVideo shows and
    // hides.
    bindWidgets();
    schedule([this](float dt) { checkVideo(dt); }, 2.0f, "video");
    setUpAgreement();
    GC_PLAY_EFFECT("sounds/SFX/cat_game_welcome.mp3", false);
}

// Null before the interface is built as well as for an unknown name, so callers test the result.
ui::Widget* HomeMain::widget(const std::string& name) const {
    return layout_ != nullptr ? ui::Helper::seekWidgetByName(layout_, name) : nullptr;
}

// Each lookup is tested, so a layout that lacks a button loses that function only.
void HomeMain::bindWidgets() {
    setShownAndTouchable(widget("Button_FBLink"), false);
    if (ui::Widget* start = widget("Button_Start")) {
        // Centred on the window, whatever its anchor.
        const float parentX = start->getParent() != nullptr ? start->getParent()->getPositionX() : 0;
        // A position is relative to the parent, and the anchor decides which point of the button
        // it places. With a window 640 wide, the parent at 0, a button 200 wide and anchor 0, x is
        // 320 - 0 - 0.5 * 200 = 220, so the button spans 220 to 420 around the middle at 320.
        start->setPositionX(Director::getInstance()->getWinSize().width / 2 - parentX -
                            (0.5f - start->getAnchorPoint().x) * start->getContentSize().width);
    }
    // The title is a second way to start: the keyboard stops at the start button only.
    if (ui::Widget* title = widget("Button_kaishi")) title->setFocusEnabled(false);
    for (const char* name : {"Button_Start", "Button_kaishi"}) {
        if (ui::Widget* start = widget(name)) {
            start->addTouchEventListener([this](Ref*, ui::TouchEventType type) {
                if (type == ui::TouchEventType::BEGAN) pressStart(true);
                if (type == ui::TouchEventType::CANCELED) pressStart(false);
                if (type == ui::TouchEventType::ENDED) startGame();
            });
        }
    }
    if (ui::Widget* option = widget("Button_option")) {
        for (Node* child : option->getChildren()) {
            if (auto* item = dynamic_cast<ui::Widget*>(child)) {
                // The place from the layout is recorded now because folding moves the item to (0,
                // 0); toggleOptions unfolds to this stored position. The items start hidden, so
                // the first press opens the menu.
                options_.push_back({item, item->getPosition()});
                item->setVisible(false);
                item->setTouchEnabled(false);
            }
        }
        option->addTouchEventListener([this](Ref*, ui::TouchEventType type) {
            if (type == ui::TouchEventType::ENDED) toggleOptions();
        });
    }
    if (auto* voice = ui::Helper::seekWidgetByName<ui::CheckBox>(layout_, "CheckBox_voice")) {
        // Shows the stored setting, so the box agrees with the sound state before the player
        // touches it.
        voice->setSelected(CUserInfo::sharedUserInfo()->getMusicEnabled());
        voice->addEventListener([this](Ref*, ui::CheckBoxEventType type) { setSound(type == ui::CheckBoxEventType::SELECTED); });
    }
    if (ui::Widget* help = widget("Button_help")) {
        help->addTouchEventListener([this](Ref*, ui::TouchEventType type) {
            if (type != ui::TouchEventType::ENDED) return;
            GC_PLAY_EFFECT("sounds/tap.mp3", false);
            addChild(InfoLayer::createHelp(), kZPopup);
        });
    }
    if (ui::Widget* settings = widget("Button_settings")) {
        settings->addTouchEventListener([this](Ref*, ui::TouchEventType type) {
            if (type != ui::TouchEventType::ENDED) return;
            GC_PLAY_EFFECT("sounds/tap.mp3", false);
            openSettings(true);
        });
    }
    if (ui::Widget* about = widget("Button_about")) {
        about->addTouchEventListener([this](Ref*, ui::TouchEventType type) {
            if (type != ui::TouchEventType::ENDED) return;
            GC_PLAY_EFFECT("sounds/tap.mp3", false);
            addChild(InfoLayer::createAbout(), kZPopup);
        });
    }
    // Kept as a member because checkVideo looks at it again on every run of its timer. It starts
    // hidden, and the wobble already runs while it is.
    freeGem_ = widget("Button_freegem");
    if (freeGem_ != nullptr) {
        setShownAndTouchable(freeGem_, false);
        freeGem_->runAction(wobbleForever());
        freeGem_->addTouchEventListener([this](Ref*, ui::TouchEventType type) {
            if (type != ui::TouchEventType::ENDED) return;
            GC_PLAY_EFFECT("sounds/tap.mp3", false);
            MetaScreens::event("tap_title", "free");
            MetaScreens::openFreeGem(this, true);
        });
    }
    if (ui::Widget* link = widget("Button_JumpUse")) {
        link->addTouchEventListener([this](Ref*, ui::TouchEventType type) {
            if (type == ui::TouchEventType::ENDED) openAgreementPage();
        });
    }
}

// The box starts ticked whatever is stored. Each change is written at once, and the stored value
// decides whether a later home screen shows the box.
void HomeMain::setUpAgreement() {
    auto* box = ui::Helper::seekWidgetByName<ui::CheckBox>(layout_, "CheckBox_User");
    agreementTicked_ = true;
    if (box != nullptr) {
        box->setSelected(true);
        box->addEventListener([this](Ref*, ui::CheckBoxEventType type) {
            agreementTicked_ = type == ui::CheckBoxEventType::SELECTED;
            UserDefault::getInstance()->setBoolForKey(kAgreementKey, agreementTicked_);
            UserDefault::getInstance()->flush();
        });
    }
    const bool agreed = UserDefault::getInstance()->getBoolForKey(kAgreementKey, false);
    // The box, its link and "Image_25" stay only with language 1 and no stored agreement.
    // startGame stores true, so after one start they are hidden, unless the box is unticked again.
    if (agreed || ConfigManage::getLanguageIndex() != 1) {
        for (const char* name : {"CheckBox_User", "Button_JumpUse", "Image_25"}) {
            setShownAndTouchable(widget(name), false);
        }
    }
}

// Works in both directions: the button also disappears when the video stops being ready. A layout
// without the button leaves freeGem_ null, which the helper accepts.
void HomeMain::checkVideo(float) { setShownAndTouchable(freeGem_, MetaScreens::isVideoReady("home_mfzs")); }

// ---- Entering and leaving -------------------------------------------------------------------

void HomeMain::onEnter() {
    MainLayer::onEnter();
    // Frees the agreement link on each entry, without waiting for its one-second timer.
    agreementLinkBusy_ = false;
    MetaScreens::pageStart("ui_title");
}

void HomeMain::onExit() {
    // Stops the video check when the screen leaves; buildInterface is the only place that starts
    // it.
    unschedule("video");
    MetaScreens::pageEnd("ui_title");
    MainLayer::onExit();
}

// ---- Buttons --------------------------------------------------------------------------------

void HomeMain::pressStart(bool down) {
    if (startUp_ == nullptr) {
        return;
    }
    startUp_->setVisible(!down);
    startDown_->setVisible(down);
    // The light moves relative to where it stands, so presses and releases must alternate. In a
    // window 1136 high it rests at 568 - 10 = 558, goes to 563 when pressed and returns to 558;
    // two presses in a row would leave it 5 too high.
    startLight_->setPositionY(startLight_->getPositionY() + (down ? 5.0f : -5.0f));
}

void HomeMain::startGame() {
    // Two widgets can start the game, and a further tap may arrive before the scene changes. The
    // flag lets only the first one create a map.
    if (starting_) {
        return;
    }
    starting_ = true;
    MetaScreens::event("tap_title", "start");
    UserDefault::getInstance()->setBoolForKey(kAgreementKey, true);
    UserDefault::getInstance()->flush();
    if (LeversMain* map = LeversMain::create()) {
        Director::getInstance()->replaceScene(MainLayer::createScene(map));
    } else {
        // Without a map the player stays here, so the flag is cleared to let another tap try
        // again.
        starting_ = false;
    }
}

void HomeMain::toggleOptions() {
    // The sound follows the number of presses: even counts (0, 2) play the slide out, odd ones the
    // slide in. Whether an item folds or unfolds depends on its own visibility instead.
    GC_PLAY_EFFECT(optionPresses_ % 2 == 0 ? "sounds/main_menu_slide_out.mp3" : "sounds/main_menu_slide_in.mp3", false);
    ++optionPresses_;
    for (const OptionChild& child : options_) {
        ui::Widget* item = child.widget;
        // Ends a move still under way, so that a quick second press does not leave two actions
        // pulling at the same item.
        item->stopAllActions();
        if (item->isVisible()) {
            // Touch goes off at once, but the item stays visible until Hide runs after the 0.2 s
            // of shrinking.
            item->setTouchEnabled(false);
            item->runAction(Sequence::create({Spawn::create({MoveTo::create(0.2f, {0, 0}), ScaleTo::create(0.2f, 0)}),
                                              Hide::create()}));
        } else {
            item->setVisible(true);
            item->setTouchEnabled(true);
            // Unfolding starts from the folded state, at (0, 0) with scale 0, and grows to the
            // recorded position within 0.2 s.
            item->setPosition({0, 0});
            item->setScale(0);
            item->runAction(Spawn::create({MoveTo::create(0.2f, child.position), ScaleTo::create(0.2f, 1)}));
        }
    }
}

// Music and effects share one switch. The choice is saved right away, since showLogo and the check
// box read it back from the user info.
void HomeMain::setSound(bool on) {
    SoundPlayer* sound = SoundPlayer::getInstance();
    CUserInfo* user = CUserInfo::sharedUserInfo();
    if (on) {
        sound->openSound();
        sound->openEffect();
        AudioEngine::getInstance()->resumeBackgroundMusic();
        user->setMusicEnabled(true);
        user->saveUserInfo();
        sound->playMusic("sounds/bg_home.mp3", true);
    } else {
        AudioEngine::getInstance()->pauseBackgroundMusic();
        sound->closeSound();
        sound->closeEffect();
        user->setMusicEnabled(false);
        user->saveUserInfo();
    }
}

void HomeMain::openSettings(bool openAnimation) {
    if (getChildByTag(SettingsLayer::kTag) != nullptr) return;
    // A new language builds the home screen again in it, with the settings open over it.
    SettingsLayer* settings = SettingsLayer::create(
        [] {
            HomeMain* home = HomeMain::create(false, false);
            if (home == nullptr) return;
            Director::getInstance()->replaceScene(MainLayer::createScene(home));
            // Opened without the animation, so the settings seem to stay in place while the screen
            // behind them changes.
            home->openSettings(false);
        },
        openAnimation);
    if (settings != nullptr) addChild(settings, kZPopup, SettingsLayer::kTag);
}

void HomeMain::openAgreementPage() {
    if (agreementLinkBusy_) {
        return;
    }
    // Further taps within one second are ignored, so a double tap opens the page once.
    agreementLinkBusy_ = true;
    scheduleOnce([this](float) { agreementLinkBusy_ = false; }, 1.0f, "agreement link");
    MetaScreens::openUserAgreement();
}

void HomeMain::showExitConfirmation() {
    // The tag shows that the question is already open, so pressing back again does not stack a
    // second one.
    if (getChildByTag(EndLayer::kTag) != nullptr) {
        return;
    }
    addChild(EndLayer::create(), kZExit, EndLayer::kTag);
}
