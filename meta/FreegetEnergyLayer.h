// FreegetEnergyLayer: free energy at set hours: the day's time segments (noon to two and six
// to nine), and "get", which asks the free-energy service whether the player's segment is open.
// Granted, the energy fills up to the maximum and the segment is used up for the day; a
// network failure says so and changes nothing. Panel name: freeget_energy.
//
// The question goes to the service on a worker thread, under the busy indicator; the answer
// is applied on the main thread, even when the popup has gone meanwhile, so granted energy is
// never lost. The segments still open are the profile's "freegetSegment" ("12,14;18,21"),
// filled again on each new local day.
//
// Example: map->addChild(FreegetEnergyLayer::create(), 10);
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/FreeGetData.h"
#include "meta/MetaPopup.h"

class FreegetEnergyLayer : public MetaPopup {
public:
    static constexpr const char* kLayout = "GUI/SugarBee_FreeEnergy_%d.json";
    static constexpr const char* kSegmentDayKey = "FreegetSegmentDateTY_2";

    // The free-energy service's answer for one segment ("1" granted, "-1" failed, anything
    // else: not this segment).
    using Answer = common::FreeGetData;
    // The call that asks the service (blocking; run on a worker): the services' free-energy
    // call (CallHelper::useFreeget) unless a test sets another; null brings it back.
    using FreegetCall = std::function<Answer(const std::string& segment)>;
    static void setFreegetCall(FreegetCall call);

    static FreegetEnergyLayer* create();

    // ---- The segments ----
    // Fills "freegetSegment" with the day's segments on a new local day (saved).
    static void refreshSegments();
    // "a,b;c,d" with its segments' commas as dashes, for the text: {"a-b", "c-d"}.
    static std::vector<std::string> segmentTexts(const std::string& segments);
    // `segments` without `granted` and without a ";" left at either end.
    static std::string removeSegment(const std::string& segments, const std::string& granted);
    // Whether the free energy was taken in this run of the game.
    static bool isTakenThisRun();
    static void resetForTests();

    // ---- Asking ----
    // "Button_get": asks on a worker thread, under the busy indicator.
    void onGet();
    // What checkFreegetFromNet does with the answers, on the main thread.
    static void applyAnswer(const Answer& answer, const std::string& asked);
    // Asks for the first segment, then the second when the first was neither granted nor failed.
    static Answer checkFreegetFromNet(const std::string& segments, std::string& asked);

private:
    FreegetEnergyLayer() = default;
    bool init() override;
    bool asking_ = false;
};
