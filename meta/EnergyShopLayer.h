// EnergyShopLayer: the energy shop: the energy the player has, the countdown to the next one,
// and one offer, five energy for 17 gems (gem order 0). With too few gems nothing is bought
// and a toast says so. Panel name: energy_shop. Opened as tag 104 on the map, the wheel and
// the start popup.
//
// Example: MetaScreens::openEnergyShop(map);   // at MetaScreens::kZPopup, tag 104
#pragma once

#include "meta/MetaPopup.h"

class EnergyShopLayer : public MetaPopup {
public:
    static constexpr const char* kLayout = "GUI/SugarBee_Energy_%d.json";
    static constexpr int kTag = 104;
    static constexpr int kOrder = 0;

    static EnergyShopLayer* create();
    // Shows the energy and its countdown as they stand (the open screen calls it every second
    // and when an energy comes back).
    void refresh();
    // The buy button: gem order 0, then the shop closes.
    void buy();

private:
    EnergyShopLayer() = default;
    bool init() override;
};
