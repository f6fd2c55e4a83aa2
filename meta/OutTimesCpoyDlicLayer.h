// OutTimesCpoyDlicLayer: the offer when the day's challenge plays are used up: a run for 30
// gems ("buy", which starts the current level when the gems are there), or a share where the
// game has one. Panel name: out_times_cpoy_dlic.
//
// Example:
//   auto* offer = OutTimesCpoyDlicLayer::create();
//   offer->setOnStart([screen] { screen->loadLevers(); });
#pragma once

#include <functional>

#include "meta/MetaPopup.h"

class OutTimesCpoyDlicLayer : public MetaPopup {
public:
    static constexpr const char* kLayout = "GUI/SugarBee_OutTimes_Copy_%d.json";

    static OutTimesCpoyDlicLayer* create();
    // What starts the level once the gems are paid.
    void setOnStart(std::function<void()> onStart) { onStart_ = std::move(onStart); }
    // "Btn_buy": 30 gems and the level starts; with fewer gems a toast and nothing else.
    void buy();

private:
    OutTimesCpoyDlicLayer() = default;
    bool init() override;
    std::function<void()> onStart_;
};
