// UserAgreement: the user-agreement page and whether the player accepted it (the preference
// "UserAgreementAccept"). The home screen's agreement link and tick box use it.
#pragma once

namespace kerapo {

class UserAgreement {
public:
    // Shows the agreement page; false when it cannot be shown (no platform).
    static bool open();
    // The preference "UserAgreementAccept", false when never set.
    static bool isAccepted();
    // Sets the preference and writes the preferences file.
    static void accept();
};

}  // namespace kerapo
