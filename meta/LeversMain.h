// LeversMain: the level map (screen kind 2): a tall map that scrolls up and down, on which
// every level of the main run is a button along a winding path. Open levels are coloured,
// locked ones grey, boss levels have their own button, won levels carry their stars, and a
// marker floats over the newest open level. Bubbles mark the levels with a gate. The float
// layer on top shows energy, gems and the doors to the screens around the map.
//
// Tapping an open level opens its start popup (LeverPlayLayer); a locked one, the locked-level
// notice. The map scrolls with a drag (flung when let go fast, springing back at its ends)
// and with the mouse wheel. Coming back from a won level, the marker walks on to the level
// just opened and a gate there shows its unlock tip or reward.
//
//   LeversMain* map = LeversMain::create(8, false, false);
//   map->setDesireLever(8);
//   map->setWantPlayLayer(true);
//   engine::Director::getInstance()->replaceScene(MainLayer::createScene(map));
#pragma once

#include <map>
#include <string>
#include <vector>

#include "common/MainLayer.h"
#include "common/ScreenRoutes.h"
#include "engine/KeyboardFocus.h"
#include "player/ConfigLeverUnlock.h"

namespace engine {
class Label;
class Sprite;
class Touch;
}  // namespace engine

class LeverFloatLayer;

class LeversMain : public MainLayer {
public:
    // Design units the map moves per step of the mouse wheel.
    static constexpr float kWheelStep = 120;
    // Seconds without a touch, a wheel turn or a key after which the map's ambient animations
    // (bobbing marker and bubbles, animals, clouds) rest, so a map left alone costs next to
    // nothing; the next input wakes them.
    static constexpr float kRestAfterSeconds = 8;

    // ---- Creation -------------------------------------------------------------------------
    // The map; with `startAtOnce` it stays hidden under the loading screen and starts level
    // `level` at once (`sessionFlag` goes to the game screen), unless the player has no
    // energy. Autoreleased; null when it cannot be built.
    static LeversMain* create(int level = 0, bool startAtOnce = false, bool sessionFlag = false);
    // The map a route asks for: level, open (start at once and start popup), just unlocked
    // (the marker walks on), from a win (the game screen's gift flag).
    static LeversMain* createForRoute(const MapRoute& route);

    // The level to centre and offer (capped at the number of levels); a new map takes the
    // newest open level.
    void setDesireLever(int level);
    int getDesireLever() const { return desireLever_; }
    // Whether the start popup of that level opens on entry.
    void setWantPlayLayer(bool on) { wantPlayLayer_ = on; }
    // Whether the marker walks on from the level before to the newest open level on entry.
    void setMoveToNewLever(bool on) { moveToNewLever_ = on; }
    // A text shown as a toast once on the next entry.
    void setShowEnterToast(const std::string& text) { enterToast_ = text; }

    // ---- Screen -------------------------------------------------------------------------
    int Tag() override { return 2; }
    // 2 and 3: energy shown anew; 4: the free-energy button hides, then as 3; 5: the task
    // button's hint.
    void handleMessage(int what, int param1, int param2, engine::Ref* obj) override;
    // The countdowns, every second (an open energy shop's too).
    void secondChanged(int seconds) override;
    void onEnter() override;
    void onExit() override;

    // ---- Scrolling ------------------------------------------------------------------------
    // Scrolls so that button `index` (0-based) sits at height 400 (less at the map's ends)
    // and, with `placeMarker`, puts the marker on the newest open level.
    void setcurrentPos(int index, bool placeMarker);
    // The container's y now, and its range: lowest (the top of the map on show) to 0.
    float getScrollY() const;
    float getLowestScroll() const { return lowestScroll_; }
    float getMapHeight() const { return mapHeight_; }
    // Moves the map by `steps` of the wheel (above 0: towards the top), within its range.
    void scrollByWheel(float steps);

    // ---- Levels -----------------------------------------------------------------------------
    // Scrolls to `level` and opens its start popup (capped at the number of levels; nothing
    // for 0 or below).
    void openLeverPlayLayer(int level);
    // A tap on the button of `level`: the start popup of an open level, the locked-level
    // notice of a locked one.
    void onEnterGame(int level);
    // The next step after entering or after a popup closed: a task gift, a gate just reached,
    // or the wanted start popup.
    void addLeverPlayLayer();
    // Shows a gate the player just reached: the reward popup of a reward gate (once), the
    // unlock tip of an unlock gate.
    void leverUnlock(const _UnlockInfo& info);
    // After the unlock tip: the feature's icon flies from the gate to its button.
    void levelUnlockCallback(const _UnlockInfo& info);

    // ---- What is on show (tests and the simulator) ----------------------------------------
    int getLevelCount() const { return levelCount_; }
    // The button of `level` (1-based), or null.
    engine::Sprite* getLevelButton(int level) const;
    // Where the button's centre is on the screen now.
    engine::Vec2 getButtonScreenPosition(int level) const;
    // Whether the button is inside the window now.
    bool isButtonOnScreen(int level) const;
    // What the keyboard walks on the map besides its buttons: every open level, the next one
    // and the locked ones on show, as level_N, the newest open level first to take the focus;
    // focusing one scrolls it into view.
    std::vector<engine::FocusItem> levelFocusItems();
    engine::Node* getMarker() const { return marker_; }
    // The gate bubble over `level`, or null.
    engine::Node* getBubble(int level) const;
    LeverFloatLayer* getFloatLayer() const { return float_; }
    engine::Node* getContainer() const { return container_; }
    // Background pages the map has.
    int getPageCount() const { return pageCount_; }
    // Whether the ambient animations rest now.
    bool isResting() const { return resting_; }

    ~LeversMain() override;

protected:
    LeversMain() = default;
    bool initMap(int level, bool startAtOnce, bool sessionFlag);

private:
    // Building.
    void buildPages();
    void buildLevels();
    void addLevel(int index, bool boss);
    void addGateBubble(int level, const _UnlockInfo& gate, engine::Vec2 at);
    void buildDecorations();
    void buildClouds();
    void startAtOnce();
    // Entering.
    void checkSignIn();
    void walkMarker();
    void placeMarker();
    // Touches.
    bool onTouchBegan(engine::Touch* touch);
    void onTouchMoved(engine::Touch* touch);
    void onTouchEnded(engine::Touch* touch);
    int levelAt(engine::Vec2 inContainer) const;
    int bubbleAt(engine::Vec2 inContainer) const;
    void releasePressed();
    float clampScroll(float y) const;
    void setScroll(float y);
    void onBack();
    // Culling: only what is near the window is drawn.
    void cull();
    void checkVideos(float dt);
    bool isOpen(int tag) const;
    // Ambient animations: counted down every frame, woken by input.
    void countIdle(float dt);
    void wake();
    std::vector<engine::Node*> ambientNodes() const;

    int levelCount_ = 0;
    int desireLever_ = 1;
    bool wantPlayLayer_ = false;
    bool moveToNewLever_ = false;
    bool startAtOnce_ = false;
    bool sessionFlag_ = false;
    int startLevel_ = 0;
    std::string enterToast_;

    engine::Node* container_ = nullptr;   // pages, buttons and decorations; scrolls
    engine::Node* buttons_ = nullptr;     // level buttons and stars (one picture sheet)
    engine::Node* numbers_ = nullptr;     // level numbers (one font)
    engine::Node* bubbles_ = nullptr;     // gate bubbles
    engine::Node* marker_ = nullptr;
    LeverFloatLayer* float_ = nullptr;
    std::vector<engine::Sprite*> pages_;
    std::vector<engine::Sprite*> levelButtons_;  // [level - 1]
    std::vector<engine::Node*> levelParts_;       // stars and numbers, culled with the buttons
    std::vector<engine::Node*> decorations_;
    std::map<int, engine::Node*> bubbleByLevel_;
    int pageCount_ = 0;
    float mapHeight_ = 0;
    float lowestScroll_ = 0;
    float culledAt_ = 1;  // the container's y when last culled (1: never)

    // Touch state.
    int pressedLevel_ = 0;
    float touchStartY_ = 0;
    float speed_ = 0;
    bool touching_ = false;
    float wheelTarget_ = 0;
    float idleSeconds_ = 0;
    bool resting_ = false;
};
