/*
 * Turns level indexes into button points, map sizes and scroll positions by plain arithmetic on a
 * fixed table, with no state.
 */
#include "meta/LeverPositions.h"

#include "meta/LeverPositionTable.h"

engine::Vec2 LeverPositions::leverPoint(int index) {
    if (index < 0) {
        index = 0;
    }
    const lever_map::TablePoint& row = lever_map::kLeverTable[index % lever_map::kTableRows];
    // Index 160 reads row 1 in round 1, so it stands 13632 higher.
    const int round = index / lever_map::kTableRows;
    return {static_cast<float>(row.x), static_cast<float>(row.y + round * lever_map::kRoundHeight)};
}

int LeverPositions::pageCount(float lastY, float screenHeight) {
    if (screenHeight <= 0) {
        return 1;
    }
    // lastY 2500 on 1136: int(3.2) + 1 = 4 pages.
    return static_cast<int>(lastY / screenHeight + 1.0f) + 1;
}

float LeverPositions::mapHeight(int pages, float screenHeight) { return static_cast<float>(pages) * screenHeight + kTopMargin; }

float LeverPositions::scrollFor(float buttonY, float mapHeight) {
    const float b = buttonY - 30;
    if (b < kShowHeight) {
        return 0;
    }
    if (b > mapHeight - 600) {
        return -(mapHeight - kScreenHeight);
    }
    return kShowHeight - b;
}
