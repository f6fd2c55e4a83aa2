/*
 * Opens the agreement page through the platform and keeps the acceptance as a boolean preference.
 */
#include "kerapo/UserAgreement.h"

#include "kerapo/Preferences.h"
#include "platform/Platform.h"

namespace kerapo {

bool UserAgreement::open() {
    auto phone = platform::current();
    return phone->isAvailable() && phone->coreManager().openUserAgreement();
}

bool UserAgreement::isAccepted() { return Preferences::getInstance()->getValue("UserAgreementAccept", false); }

void UserAgreement::accept() {
    Preferences::getInstance()->setValue("UserAgreementAccept", true);
    // setValue changes only the tree in memory; without this the acceptance would be lost at exit.
    Preferences::getInstance()->flush();
}

}  // namespace kerapo
