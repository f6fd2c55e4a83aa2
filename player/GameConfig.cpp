#include "player/GameConfig.h"

GameConfig* GameConfig::sharedConfig() {
    static GameConfig config;
    return &config;
}

GameConfig::GameConfig() {
    orders_ = {
        {0, 17, 5, {0, 0, 0, 0, 0}},  // five energy
        {1, 28, 0, {1, 0, 0, 0, 0}},  // a board refresh
        {2, 8, 0, {0, 1, 0, 0, 0}},   // a hammer
        {3, 68, 0, {0, 0, 1, 0, 0}},  // a colour changer
        {4, 48, 0, {0, 0, 0, 1, 0}},  // a bomb
        {5, 38, 0, {0, 0, 0, 0, 0}},  // five extra moves, given by the session
    };
}

const OrderInfo* GameConfig::getOrderInfoByIndex(int order) const {
    if (order < 0 || order >= static_cast<int>(orders_.size())) {
        return nullptr;
    }
    return &orders_[static_cast<size_t>(order)];
}
