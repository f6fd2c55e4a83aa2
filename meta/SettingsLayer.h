// SettingsLayer: the settings popup ("settings"), opened from the home screen's option menu and
// from the game screen's pause panel. It holds the player's comfort settings (ComfortSettings):
// the music and effect volumes, reduced motion, the hint delay, the language and the window
// size, and a row for moving the progress to another machine (export and import).
//
// Every change is stored at once and the popup shows the new value at once. Each volume has a
// bar (a touch or a drag on it sets the volume there) between a minus and a plus button that
// step it by ten; the keyboard walks the buttons only. A change of language reloads the texts
// and tables of the game and then calls the opener's `onLanguageChanged` (the home screen is
// built again in the new language, with this popup open over it); without one the popup
// reopens itself in the new language, and the screen under it keeps its words until the
// player leaves it. "Button_close" and the back key close it.
//
// Layout "GUI/SugarBee_Settings_%d.json": "Label_music_value", "Bar_music", "Panel_music_bar",
// "Button_music_down", "Button_music_up" and the same for "effect"; "Button_motion";
// "Label_hint_value", "Button_hint_down", "Button_hint_up"; "Button_lang_0", "Button_lang_1";
// "Label_window_value", "Button_window_down", "Button_window_up"; "Panel_progress" with
// "Button_export" and "Button_import"; "Button_close".
//
//   screen->addChild(SettingsLayer::create(), SettingsLayer::kZOrder, SettingsLayer::kTag);
#pragma once

#include <functional>
#include <string>

#include "meta/MetaPopup.h"

class SettingsLayer : public MetaPopup {
public:
    static constexpr int kTag = 3417;
    static constexpr int kZOrder = 340;
    static constexpr int kVolumeStep = 10;

    // The popup, popped open (`openAnimation`) or shown at once; `onLanguageChanged` is called
    // after the language changed (null: the popup reopens itself). Autoreleased.
    static SettingsLayer* create(std::function<void()> onLanguageChanged = nullptr, bool openAnimation = true);

    // ---- What the buttons do (public for the tests) -------------------------------------------
    void stepMusic(int steps);
    void stepEffect(int steps);
    void toggleReducedMotion();
    // Moves to the next (1) or the previous (-1) hint delay of ComfortSettings::kHintChoices.
    void stepHintDelay(int steps);
    void stepWindowSize(int steps);
    // Plays and keeps the game in language 0 or 1 from now on.
    void chooseLanguage(int index);

    // ---- The language -------------------------------------------------------------------------
    // Makes `index` the game's language: kept in the settings, and the texts and the tables
    // that depend on it read again. Screens built from now on use it.
    static void applyLanguage(int index);

    // ---- Progress export and import -----------------------------------------------------------
    // Shows the row "Panel_progress" and binds its buttons: "Button_export" writes the player's
    // progress to "tivra-progress.json" in their home folder, "Button_import" reads it back and
    // opens the home screen with it (ProgressActions); each says the outcome in a toast.
    void bindProgressTransfer();

private:
    SettingsLayer() = default;
    bool initSettings(bool openAnimation);
    void bindVolumeRow(const std::string& row, void (SettingsLayer::*step)(int), bool music);
    void setVolumeFromBar(bool music, engine::ui::Widget* area, bool moved);
    // Writes every value into the popup (buttons at the end of their range stay enabled, so
    // the keyboard's focus stays where it is).
    void refresh();
    void reopen();

    std::function<void()> onLanguageChanged_;
};
