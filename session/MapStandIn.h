// MapStandIn: a plain list of the levels, standing in for the level map and the challenge map
// until those screens are registered. Each level is a button named "level_N" showing its number
// and stars; a tap opens the game screen for it. A route with the open flag starts its level at
// once (restart, next level).
//
// Example, at start-up when no map is registered:
//   MapStandIn::registerRoutes();
#pragma once

#include "common/MainLayer.h"
#include "common/ScreenRoutes.h"

class MapStandIn : public MainLayer {
public:
    // The list for `route`: the level map (challenge false, screen kind 2) or the challenge
    // map (screen kind 4). Autoreleased.
    static MapStandIn* create(const MapRoute& route, bool challenge);
    // Registers both maps with ScreenRoutes.
    static void registerRoutes();

    int Tag() override { return challenge_ ? 4 : 2; }
    void handleMessage(int, int, int, engine::Ref*) override {}
    void onEnter() override;

    // Opens the game screen for `level` in this map's mode; false when it cannot be built.
    bool startLevel(int level);
    const MapRoute& getRoute() const { return route_; }

private:
    MapStandIn() = default;
    bool init(const MapRoute& route, bool challenge);

    MapRoute route_;
    bool challenge_ = false;
    bool started_ = false;
};
