// GameConfig: the built-in table of gem orders, the things the game sells for gems.
// Order 0 is five energy (the energy shop), 1 to 4 one booster each (the session's booster
// bar), 5 five extra moves (granted by the session when it hears the order was bought).
#pragma once

#include <array>
#include <cstddef>
#include <vector>

// ---- Types ----------------------------------------------------------------------------------

// One gem order.
struct OrderInfo {
    int order = 0;   // order number
    int price = 0;   // gems
    int energy = 0;  // energy granted
    std::array<int, 5> tools = {0, 0, 0, 0, 0};  // boosters granted, by booster index
};

// ---- The orders -----------------------------------------------------------------------------

class GameConfig {
public:
    static GameConfig* sharedConfig();
    // The order, or null for a number outside the table.
    const OrderInfo* getOrderInfoByIndex(int order) const;
    const std::vector<OrderInfo>& getOrders() const { return orders_; }

    GameConfig(const GameConfig&) = delete;
    GameConfig& operator=(const GameConfig&) = delete;

private:
    GameConfig();
    std::vector<OrderInfo> orders_;
};
