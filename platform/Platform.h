// Platform: our stand-in for the phone's side of the game, the one interface through which the
// services layer reaches device values, pages, toasts, ad networks and the analytics back-end.
//
// Each part is named after the phone class it stands for (CoreManagerNative, Utils,
// MmChnlManager, ADManagerNative, DataTJManagerNative, OffersCall). One platform is installed
// for the process: the desktop's (DesktopPlatform), the scripted one of tests and the simulator
// (ScriptedPlatform), or, until one is installed, a silent one that behaves like a phone side
// that is not there (empty values, false, no ads, no events).
//
// Example:
//   platform::install(std::make_shared<platform::ScriptedPlatform>());
//   platform::current()->dataTJ().startLevel("12");
#pragma once

#include <memory>

#include "platform/ADManagerNative.h"
#include "platform/CoreManagerNative.h"
#include "platform/DataTJManagerNative.h"
#include "platform/MmChnlManager.h"
#include "platform/OffersCall.h"
#include "platform/Utils.h"

namespace platform {

// ---- Types ----------------------------------------------------------------------------------

class Platform {
public:
    virtual ~Platform() = default;

    virtual CoreManagerNative& coreManager() = 0;
    virtual Utils& utils() = 0;
    virtual MmChnlManager& mmChnlManager() = 0;
    virtual ADManagerNative& adManager() = 0;
    virtual DataTJManagerNative& dataTJ() = 0;
    // False for the silent stand-in installed when nothing else is (no phone side).
    virtual bool isAvailable() const { return true; }
};

// ---- The installed platform -----------------------------------------------------------------

// The platform in use; never null. Callers on any thread keep the pointer for the length of a
// call, so a platform replaced meanwhile stays alive until they are done.
std::shared_ptr<Platform> current();
// Installs `platform` for the whole process; null brings back the silent stand-in. A platform
// that draws (the desktop's) is uninstalled before the director ends.
void install(std::shared_ptr<Platform> platform);

}  // namespace platform
