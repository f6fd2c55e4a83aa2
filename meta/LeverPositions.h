// LeverPositions: the geometry of the level map: where each level's button stands, how many
// background pages the map has and how tall it is, the container's scroll range, and where
// the container goes to show a level.
//
// Map units are design points: 640 wide, y up from the bottom of the first page. The
// container that holds the pages and buttons sits at y from -(map height - screen height)
// (the top of the map on show) to 0 (the bottom).
//
//   engine::Vec2 p = LeverPositions::leverPoint(11);          // level 12's button
//   float y = LeverPositions::scrollFor(p.y, mapHeight);      // the container's y to show it
#pragma once

#include "engine/Types.h"

class LeverPositions {
public:
    // The first scroll target limits: a button below this height puts the map at its bottom.
    static constexpr float kShowHeight = 400;
    // The design screen's height, used where the map's own rules name it.
    static constexpr float kScreenHeight = 1136;
    // Added to the top of the last page for the map's height.
    static constexpr float kTopMargin = 170;

    // Button point of 0-based level index `index` (level index + 1): the table row of
    // index mod 159, raised by 13632 for each full round. A negative index counts as 0.
    static engine::Vec2 leverPoint(int index);

    // Pages of a map whose last button stands at `lastY`, on a screen `screenHeight` tall:
    // int(lastY / screenHeight + 1) + 1.
    static int pageCount(float lastY, float screenHeight);
    // The map's height: the top of the last page plus 170.
    static float mapHeight(int pages, float screenHeight);
    // Page `i`'s picture number, 1 to 12.
    static int pagePicture(int page) { return page % 12 + 1; }

    // The container's y that shows a button standing at `buttonY` (setcurrentPos): with
    // b = buttonY - 30, 0 for b below 400, -(map height - 1136) for b above map height - 600,
    // else 400 - b.
    static float scrollFor(float buttonY, float mapHeight);
    // The container's lowest y (the top of the map on show) for a screen `screenHeight` tall.
    static float lowestScroll(float mapHeight, float screenHeight) { return -(mapHeight - screenHeight); }
};
