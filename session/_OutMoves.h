// _OutMoves: what the out-of-moves panels share: the 8-second countdown with its looping tick,
// and the three ways out: buy five moves for 38 gems, a rewarded video that pays the 38 gems,
// or give up (the failure follows). Every button stops the countdown first; it does not start
// again. A video that is not watched to the end grants nothing, and the panel stays.
#pragma once

#include <memory>
#include <string>

#include "engine/Scene.h"

class GameMain;
namespace engine::ui {
class Layout;
class TextBMFont;
class Widget;
}  // namespace engine::ui

class _OutMoves : public engine::Layer {
public:
    static constexpr int kCountdownSeconds = 8;
    static constexpr int kMovesOrder = 5;  // the gem order of five moves

    int getSecondsLeft() const { return secondsLeft; }
    bool isCountingDown() const { return counting; }
    engine::ui::Layout* getLayoutRoot() const { return layoutRoot; }

protected:
    _OutMoves() = default;
    ~_OutMoves() override;

    // Loads the layout (or the stand-in), adds it over a black veil and binds the buttons.
    bool initPanel(GameMain* game, int level, const std::string& layoutFile, const char* fallback);

    // The countdown.
    void startCountdown();
    void stopCountdown();
    void tick(float dt);

    // The buttons.
    void onBuy();
    void onRelive();
    void onGiveUp();
    // Gem order 5: the session receives the moves on the next frame; nothing without the gems.
    void buyFiveMoves();

    engine::ui::Widget* find(const std::string& name) const;

    GameMain* game = nullptr;
    engine::ui::Layout* layoutRoot = nullptr;
    engine::ui::TextBMFont* countdownLabel = nullptr;
    engine::ui::Widget* reliveButton = nullptr;
    unsigned countdownSound = 0;
    bool counting = false;
    int secondsLeft = kCountdownSeconds;
    int level = 0;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);  // the relive video's callback checks it
};
