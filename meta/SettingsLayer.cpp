/*
 * Lets the player change the comfort settings and keeps no copy of their values. A button or bar
 * handler writes the new value to ComfortSettings or SoundPlayer and then calls refresh, which
 * reads everything again and rewrites the labels, bars and buttons. A language change takes
 * another path: applyLanguage switches the tables, then the opener's callback runs or the popup
 * replaces itself, because texts already built do not change on their own.
 */
#include "meta/SettingsLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "common/ComfortSettings.h"
#include "common/ProgressActions.h"
#include "common/SoundPlayer.h"
#include "common/Strings.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/UIButton.h"
#include "engine/UILoadingBar.h"
#include "engine/UIWidget.h"
#include "player/ConfigManage.h"

namespace {

// What a value reads as in the popup, from the string table of the language on show.
std::string text(const char* key, const char* fallback) {
    // An empty result counts as a missing key, so the popup shows the English fallback instead of
    // a blank.
    const std::string found = Strings::sharedStrings()->getStringForKey(key);
    return found.empty() ? fallback : found;
}

// Both arrays are indexed by the number of the WindowSize value, so their order must follow that
// enum, and a new size needs an entry in each.
const char* const kWindowKeys[] = {"settings_window_0", "settings_window_1", "settings_window_2", "settings_window_3",
                                   "settings_window_4"};
const char* const kWindowFallbacks[] = {"Fit screen", "Small", "Medium", "Large", "Full screen"};

// The language buttons: the one in use green, the other plain.
constexpr const char* kChosenPicture = "GUI/common/btn_green.png";
constexpr const char* kOtherPicture = "GUI/settings/btn_plain.png";

}  // namespace

SettingsLayer* SettingsLayer::create(std::function<void()> onLanguageChanged, bool openAnimation) {
    auto* layer = new SettingsLayer();
    layer->onLanguageChanged_ = std::move(onLanguageChanged);
    if (!layer->initSettings(openAnimation)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// initPopup has to come first, because the bindings and refresh look up widgets in the layout it
// loads.
bool SettingsLayer::initSettings(bool openAnimation) {
    if (!Layer::init() || !initPopup("settings", layoutName("GUI/SugarBee_Settings_%d.json"), kVeilAlpha, openAnimation)) {
        return false;
    }
    onButton("Button_close", [this] { closePopup(); });
    bindVolumeRow("music", &SettingsLayer::stepMusic, true);
    bindVolumeRow("effect", &SettingsLayer::stepEffect, false);
    onButton("Button_motion", [this] { toggleReducedMotion(); });
    onButton("Button_hint_down", [this] { stepHintDelay(-1); });
    onButton("Button_hint_up", [this] { stepHintDelay(1); });
    onButton("Button_lang_0", [this] { chooseLanguage(0); });
    onButton("Button_lang_1", [this] { chooseLanguage(1); });
    onButton("Button_window_down", [this] { stepWindowSize(-1); });
    onButton("Button_window_up", [this] { stepWindowSize(1); });
    // Hidden until its buttons are bound; bindProgressTransfer shows it again.
    if (engine::ui::Widget* row = widget("Panel_progress")) row->setVisible(false);
    bindProgressTransfer();

    // The back key closes the popup, not the screen under it.
    auto* keys = engine::EventListenerKeyboard::create();
    // Other keys return before stopPropagation and so travel on to the listeners below.
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event* event) {
        if (key != engine::KeyCode::KEY_BACK) return;
        event->stopPropagation();
        closePopup();
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    refresh();
    return true;
}

// The row name builds the widget names: "music" gives "Button_music_down" and "Panel_music_bar". A
// layout without the bar panel still gets its two buttons. `step` serves the buttons, while
// `music` tells the bar which volume to set.
void SettingsLayer::bindVolumeRow(const std::string& row, void (SettingsLayer::*step)(int), bool music) {
    onButton("Button_" + row + "_down", [this, step] { (this->*step)(-1); });
    onButton("Button_" + row + "_up", [this, step] { (this->*step)(1); });
    engine::ui::Widget* area = widget("Panel_" + row + "_bar");
    if (area == nullptr) return;
    // The bar is for the mouse: the keyboard steps with the buttons beside it.
    area->setTouchEnabled(true);
    area->setFocusEnabled(false);
    area->addTouchEventListener([this, music, area](engine::Ref*, engine::ui::TouchEventType type) {
        // The volume follows the finger while it moves, so nothing is left to set at the end, and
        // a cancelled touch keeps the last value.
        if (type == engine::ui::TouchEventType::BEGAN || type == engine::ui::TouchEventType::MOVED) {
            setVolumeFromBar(music, area, type == engine::ui::TouchEventType::MOVED);
        } else if (type == engine::ui::TouchEventType::ENDED && !music) {
            GC_PLAY_EFFECT("sounds/tap.mp3", false);  // how loud the effects are now
        }
    });
}

void SettingsLayer::setVolumeFromBar(bool music, engine::ui::Widget* area, bool moved) {
    const engine::Rect box = area->getWorldBoundingBox();
    // A bar without width would make the division below divide by zero.
    if (box.size.width <= 0) return;
    // The move position belongs to a drag, so the first touch has to read the began position.
    const engine::Vec2 at = moved ? area->getTouchMovePosition() : area->getTouchBeganPosition();
    // A drag may run past either end of the bar; the clamp holds it at 0 or 1.
    const float share = std::clamp((at.x - box.getMinX()) / box.size.width, 0.0f, 1.0f);
    // Whole steps of five, so a touch lands on a round number.
    const int percent = static_cast<int>(std::lround(share * 20.0f)) * 5;
    SoundPlayer* sound = SoundPlayer::getInstance();
    if (music) sound->setMusicVolume(percent);
    else sound->setEffectVolume(percent);
    refresh();
}

// ---- What the buttons do ----------------------------------------------------------------------

void SettingsLayer::stepMusic(int steps) {
    SoundPlayer* sound = SoundPlayer::getInstance();
    // The sum is not clamped here: a plus at 100 passes 110 on, so keeping the range is left to
    // the setter.
    sound->setMusicVolume(sound->getMusicVolume() + steps * kVolumeStep);
    refresh();
}

void SettingsLayer::stepEffect(int steps) {
    SoundPlayer* sound = SoundPlayer::getInstance();
    sound->setEffectVolume(sound->getEffectVolume() + steps * kVolumeStep);
    refresh();
}

void SettingsLayer::toggleReducedMotion() {
    ComfortSettings& settings = ComfortSettings::get();
    settings.setReducedMotion(!settings.reducedMotion());
    refresh();
}

void SettingsLayer::stepHintDelay(int steps) {
    ComfortSettings& settings = ComfortSettings::get();
    const int* begin = std::begin(ComfortSettings::kHintChoices);
    const int count = static_cast<int>(std::size(ComfortSettings::kHintChoices));
    // A delay that is not one of the choices (set by hand) moves to the nearest one that way.
    const int* found = std::find(begin, begin + count, settings.hintDelay());
    int index = 0;
    if (found != begin + count) {
        // A step past either end is pulled back by the clamp below, so the choices do not wrap
        // round.
        index = static_cast<int>(found - begin) + steps;
    } else {
        index = steps > 0 ? 0 : count - 1;
        // The scan keeps the last choice below the current delay, which relies on the timed
        // choices rising. If they were 3, 5 and 10 and the delay 7, the last one below is 5 at
        // index 1: a step up takes index 2 (10), a step down index 1 (5). kHintNever is skipped
        // because it is not a length of time to compare.
        for (int i = 0; i < count; ++i)
            if (begin[i] != ComfortSettings::kHintNever && begin[i] < settings.hintDelay()) index = steps > 0 ? i + 1 : i;
    }
    settings.setHintDelay(begin[std::clamp(index, 0, count - 1)]);
    refresh();
}

void SettingsLayer::stepWindowSize(int steps) {
    ComfortSettings& settings = ComfortSettings::get();
    // The sizes stop at Fitted and FullScreen and do not wrap round.
    const int n = std::clamp(static_cast<int>(settings.windowSize()) + steps, static_cast<int>(WindowSize::Fitted),
                             static_cast<int>(WindowSize::FullScreen));
    settings.setWindowSize(static_cast<WindowSize>(n));
    refresh();
}

void SettingsLayer::chooseLanguage(int index) {
    index = index == 1 ? 1 : 0;
    if (index == ConfigManage::getLanguageIndex()) {
        ComfortSettings::get().setLanguage(index);  // chosen now, so it stays whatever the system says
        return;
    }
    applyLanguage(index);
    if (onLanguageChanged_) {
        // The callback may rebuild the screen and destroy this popup, and onLanguageChanged_ with
        // it, so a local copy is called and no member is touched afterwards.
        const std::function<void()> changed = onLanguageChanged_;
        changed();
    } else {
        reopen();
    }
}

void SettingsLayer::applyLanguage(int index) {
    // Repeated from chooseLanguage because this method is public and static and can be called
    // directly; any index but 1 becomes 0.
    index = index == 1 ? 1 : 0;
    ComfortSettings::get().setLanguage(index);
    ConfigManage::setLanguageIndex(index);
    ConfigManage::getInstance()->getLeverUnlock().loadData(index);
    Strings::resetForTests();  // the string table of the new language is read at its next use
    engine::logInfo("settings", "the language is now %d", index);
}

void SettingsLayer::reopen() {
    engine::Node* parent = getParent();
    if (parent == nullptr) return;
    // The replacement is made before the old popup is removed, so if creating it fails the player
    // still has a popup. It needs no callback, since this path runs only when there is none, and
    // it skips the opening animation to look like the same popup.
    SettingsLayer* again = create(nullptr, false);
    if (again == nullptr) return;
    const int z = getLocalZOrder();
    const int tag = getTag();
    // The parent may hold the last reference, so without this retain removeFromParent could
    // destroy the popup while its own method is running. Removing it before the add also keeps two
    // children from sharing the tag.
    retain();
    removeFromParent();
    parent->addChild(again, z, tag);
    release();
}

// ---- Progress export and import -------------------------------------------------------------

void SettingsLayer::bindProgressTransfer() {
    if (engine::ui::Widget* row = widget("Panel_progress")) row->setVisible(true);
    // Both say how it went in a toast; an import that is taken opens the home screen, this
    // popup going with the screen under it.
    onButton("Button_export", [] { ProgressActions::exportProgress(); });
    onButton("Button_import", [] { ProgressActions::importProgress(); });
}

// ---- What the popup shows -------------------------------------------------------------------

void SettingsLayer::refresh() {
    const ComfortSettings& settings = ComfortSettings::get();
    const struct {
        const char* row;
        int volume;
    } volumes[] = {{"music", settings.musicVolume()}, {"effect", settings.effectVolume()}};
    for (const auto& v : volumes) {
        setText(widget(std::string("Label_") + v.row + "_value"), std::to_string(v.volume));
        if (auto* bar = widget<engine::ui::LoadingBar>(std::string("Bar_") + v.row)) bar->setPercent(static_cast<float>(v.volume));
    }
    if (auto* motion = widget<engine::ui::Button>("Button_motion")) {
        motion->setTitleText(settings.reducedMotion() ? text("settings_on", "On") : text("settings_off", "Off"));
        motion->loadTextureNormal(settings.reducedMotion() ? kChosenPicture : kOtherPicture);
    }
    std::string hint;
    if (settings.hintDelay() == ComfortSettings::kHintNever) {
        hint = text("settings_never", "Never");
    } else {
        char seconds[64];
        // The format comes from the string table, so each translation must hold exactly one %d;
        // with the fallback, a delay of 5 reads "5 s". Text beyond 63 bytes is cut off.
        std::snprintf(seconds, sizeof seconds, text("settings_seconds", "%d s").c_str(), settings.hintDelay());
        hint = seconds;
    }
    setText(widget("Label_hint_value"), hint);
    for (int index = 0; index <= 1; ++index) {
        if (auto* button = widget<engine::ui::Button>("Button_lang_" + std::to_string(index))) {
            // The green button follows the language now in use in ConfigManage, the same value
            // chooseLanguage compares with.
            button->loadTextureNormal(index == ConfigManage::getLanguageIndex() ? kChosenPicture : kOtherPicture);
        }
    }
    const int window = static_cast<int>(settings.windowSize());
    setText(widget("Label_window_value"), text(kWindowKeys[window], kWindowFallbacks[window]));
}
