// LeversCopyDlic: the challenge map, a main screen (kind 4): the seven challenge levels along a
// path, the ones behind the run ticked, a marker over the level the run is at, and the float
// layer with back, start (with the plays left), start for 30 gems, and share.
//
// A run starts with one of the day's plays (or 30 gems when none is left) and goes level by
// level: after a win the game screen comes back here with the next level, the marker walks
// there and the next level starts by itself. A loss or a quit sends the run back to level 1
// (the session does that). Finishing the last level shows the finishing reward, which the
// session's win granted with the finish (see CopyDlicProgress).
//
// The game screen comes back through ScreenRoutes: `registerRoute` makes this screen the one
// that goToChallengeMap builds; after a win MapRoute.level is the next level and justUnlocked
// is set.
//
// Example (the map's challenge button): LeversCopyDlic::enterFromMap(map);
#pragma once

#include "common/MainLayer.h"
#include "common/ScreenRoutes.h"

namespace engine::ui {
class Layout;
}

class LeversCopyDlic : public MainLayer {
public:
    static constexpr int kLevelCount = 7;
    static constexpr const char* kFloatLayout = "GUI/SugarBee_Float_Copy_%d.json";
    static constexpr int kLoadingTag = 111;
    static constexpr int kFinishTag = 112;
    static constexpr int kOutTimesZ = 333;

    // The challenge map of a plain entry. Autoreleased.
    static LeversCopyDlic* create();
    // The challenge map for a return from the game screen. Autoreleased.
    static LeversCopyDlic* create(const MapRoute& route);
    // Makes this screen the challenge map of ScreenRoutes.
    static void registerRoute();
    // The map's challenge button: the analytics tap, the daily check, then this screen (when
    // today's challenge is finished) or its introduction on `map`.
    static void enterFromMap(engine::Node* map);
    // Replaces the running scene with this screen.
    static void show();

    // Where level `level` (1 to 7) stands.
    static engine::Vec2 levelPlace(int level);

    // ---- The run ----
    // "Btn_start": a play, or the no-plays offer.
    void onStart();
    // "Btn_start_coin": 30 gems.
    void onStartWithGems();
    // Starts the current level through the loading layer.
    void loadLevers();
    // Replaces the scene with the game screen of the current level in challenge mode.
    void startLevel();
    // After a win: the marker walks on to the next level, which then starts.
    void _moveToNewLevel();
    // The finishing reward's popup.
    void finishLevers();
    // Back to the level map.
    void goBack();

    int Tag() override { return 4; }
    void handleMessage(int what, int param1, int param2, engine::Ref* obj) override {}
    void onEnter() override;

    // ---- State ----
    int getShownLevel() const { return shownLevel_; }
    engine::ui::Layout* getFloatLayer() const { return float_; }

private:
    LeversCopyDlic() = default;
    bool initWith(const MapRoute& route, bool returning);
    void buildLevels();
    void refreshButtons();

    MapRoute route_;
    bool returning_ = false;
    int shownLevel_ = 1;
    engine::ui::Layout* float_ = nullptr;
    engine::Node* marker_ = nullptr;
};
