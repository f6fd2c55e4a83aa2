// ScreenRoutes: how a screen opens a screen that lives in a layer above its own. The game
// screen (session/) goes back to the level map or the challenge map (meta/), and the maps go
// back home (app/). Each upper layer registers the screens it builds when the game starts, so
// every include still points down the layers.
//
// Example: the game screen leaving towards the map after a win.
//   ScreenRoutes::goToLevelMap({.level = 8, .open = true, .justUnlocked = true, .fromWin = true});
#pragma once

#include <functional>

class MainLayer;

// ---- Types ----------------------------------------------------------------------------------

// What a map is asked to show: the level to centre, whether its start popup opens at once,
// whether the map first shows the level before it and then walks on to it, and whether the
// player comes from a win.
struct MapRoute {
    int level = 1;
    bool open = false;
    bool justUnlocked = false;
    bool fromWin = false;
};

// ---- Routes ---------------------------------------------------------------------------------

class ScreenRoutes {
public:
    // Builds a map screen for a route; returns an autoreleased screen, or null on failure.
    using MapBuilder = std::function<MainLayer*(const MapRoute& route)>;
    // Builds the home screen; `fromLevelMap` is true when the player comes back from the map.
    using HomeBuilder = std::function<MainLayer*(bool fromLevelMap)>;

    // Registers the builders (the start-up does; tests may register their own).
    static void setLevelMap(MapBuilder builder);
    static void setChallengeMap(MapBuilder builder);
    static void setHome(HomeBuilder builder);

    // Builds the screen and replaces the running scene with it, without a transition. False,
    // with a log line, when nothing is registered or the builder returned null.
    static bool goToLevelMap(const MapRoute& route);
    static bool goToChallengeMap(const MapRoute& route);
    static bool goHome(bool fromLevelMap);

    // Forgets every builder.
    static void resetForTests();
};
