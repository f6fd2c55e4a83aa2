// HomeMain: the home screen (screen kind 1): the game's animated title, the start button that
// leads to the level map, a fold-out option menu (sound switch, help, about, settings), a
// free-gem button while a rewarded video is ready, and on Chinese devices the user-agreement tick box.
// The first screen of a run opens with the services' logo for about a second. The back key
// asks whether to leave the game (EndLayer).
//
//   HomeMain* home = HomeMain::create(false, true);   // back from the level map
//   engine::Director::getInstance()->replaceScene(MainLayer::createScene(home));
#pragma once

#include <string>
#include <vector>

#include "common/MainLayer.h"
#include "engine/Types.h"

namespace engine {
class Armature;
class Label;
namespace ui {
class Layout;
class Widget;
}  // namespace ui
}  // namespace engine

class HomeMain : public MainLayer {
public:
    // The stored key of the user agreement ("UserAgreementKey" with the profile's tag).
    static constexpr const char* kAgreementKey = "UserAgreementKeyTY_2";
    static constexpr int kLogoTag = 1001;

    // The home screen; `fromLevelMap` when the player comes back from the map (an
    // interstitial may show). The first flag is not used. Autoreleased.
    static HomeMain* create(bool unused, bool fromLevelMap);

    int Tag() override { return 1; }
    void handleMessage(int what, int param1, int param2, engine::Ref* obj) override {}
    void onEnter() override;
    void onExit() override;

    // What the buttons do (public for the tests and the simulator).
    void startGame();
    void toggleOptions();
    void setSound(bool on);
    // Opens the settings popup (popped open with `openAnimation`); nothing when it is open.
    void openSettings(bool openAnimation);
    void openAgreementPage();
    void showExitConfirmation();
    // Whether the interface is built (after the logo on the first screen of a run).
    bool isInterfaceBuilt() const { return layout_ != nullptr; }
    engine::ui::Layout* getLayout() const { return layout_; }
    engine::ui::Widget* widget(const std::string& name) const;
    // How many times the option menu was pressed.
    int getOptionPresses() const { return optionPresses_; }

protected:
    HomeMain() = default;
    bool initHome(bool fromLevelMap);

private:
    struct OptionChild {
        engine::ui::Widget* widget;
        engine::Vec2 position;
    };
    void showLogo();
    void buildInterface();
    void bindWidgets();
    void setUpAgreement();
    void checkVideo(float dt);
    void pressStart(bool down);

    bool fromLevelMap_ = false;
    bool agreementTicked_ = true;
    bool agreementLinkBusy_ = false;
    bool starting_ = false;
    int optionPresses_ = 0;
    engine::ui::Layout* layout_ = nullptr;
    engine::Armature* startUp_ = nullptr;     // "button1": the start button at rest
    engine::Armature* startDown_ = nullptr;   // "button2": pressed
    engine::Armature* startLight_ = nullptr;  // "button_light"
    engine::ui::Widget* freeGem_ = nullptr;
    engine::Label* loadingLabel_ = nullptr;
    std::vector<OptionChild> options_;
};
