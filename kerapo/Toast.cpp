/*
 * Passes the text to the current platform's core manager and keeps no state.
 */
#include "kerapo/Toast.h"

#include "platform/Platform.h"

namespace kerapo {

void Toast::makeText(const std::string& text) { platform::current()->coreManager().makeText(text); }

}  // namespace kerapo
