// CoreManagerNative: the phone's services core class, as the services layer calls it: the
// writable and external folders, the platform toast, the user-agreement page and the activity
// page.
//
// An implementation answers on the thread that calls; the services layer calls it from the main
// thread.
#pragma once

#include <string>

namespace platform {

class CoreManagerNative {
public:
    virtual ~CoreManagerNative() = default;

    // ---- Folders ----
    // The folder the game may write to (no trailing "/" needed); empty when unknown.
    virtual std::string getWritablePath() = 0;
    // The external storage folder; empty when there is none.
    virtual std::string getExternalPath() = 0;

    // ---- Pages and toasts ----
    // Shows `text` as a short platform toast.
    virtual void makeText(const std::string& text) = 0;
    // Shows the user-agreement page; true when it could be shown.
    virtual bool openUserAgreement() = 0;
    // Shows the activity page at `url`; true when it could be shown.
    virtual bool openActivity(const std::string& url) = 0;
};

}  // namespace platform
