// PlayCopyDlicLayer: the challenge's introduction, shown by the map's challenge button while
// today's challenge is not finished: what the run is, and "start" to the challenge map.
// Panel name: play_copy_dlic.
//
// Example: map->addChild(PlayCopyDlicLayer::create(), 333);
#pragma once

#include "meta/MetaPopup.h"

class PlayCopyDlicLayer : public MetaPopup {
public:
    static constexpr const char* kLayout = "GUI/SugarBee_Play_Copy_%d.json";

    static PlayCopyDlicLayer* create();

private:
    PlayCopyDlicLayer() = default;
    bool init() override;
};
