// Services: starting and ending the whole services layer in one call each, for the start-up
// and for tests.
//
// `start` is what the game's start-up calls once, on the main thread, after the platform is
// installed (platform::install) and the archives are mounted: it makes the director's queue the
// road to the main thread, gives the ad manager an add-game-coin callback that ignores its
// values (rewards are granted by the screens' own completion callbacks), starts the core
// manager (files, device values, channel configuration), the ad manager and the analytics
// back-end, and gives the ad manager an ad-status callback that does nothing. Nothing in it
// waits on the network.
//
// `stop` ends every worker of the layer (channel retries, the ad configuration request, the ad
// check loop), cancelling their requests, and drops the managers; a later `start` begins anew.
#pragma once

namespace kerapo {

class Services {
public:
    static void start();
    static void stop();
};

}  // namespace kerapo
