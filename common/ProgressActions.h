// ProgressActions: what the settings popup's Export and Import buttons do in a running game.
//
// Export saves the game's progress and writes it to a file the player can find (by default
// "tivra-progress.json" in their home folder); import reads that file and, once it is in, the
// profile, the level list and the novice tasks read it in place and the home screen opens.
// Both tell the player the outcome in a toast and return it. Main thread only.
//
//   exportButton->addClickEventListener([](engine::Ref*) { ProgressActions::exportProgress(); });
//   importButton->addClickEventListener([](engine::Ref*) { ProgressActions::importProgress(); });
#pragma once

#include <string>

#include "player/ProgressTransfer.h"

namespace ProgressActions {

// Saves the profile and the level list, writes the progress to `path` (empty: the default file)
// and shows the outcome in a toast on the running scene.
ProgressTransfer::Result exportProgress(const std::string& path = "");

// Imports the progress of `path` (empty: the default file). When it is in: the player's data is
// reloaded, the home screen replaces the running one (from any screen, a level in play
// included: that play is simply left, nothing is charged) and the toast shows there. When it
// is refused, the toast says why and the screen stays.
ProgressTransfer::Result importProgress(const std::string& path = "");

// The toast's text for an outcome: a line in the player's language, then the file or the
// reason, broken into lines that fit the screen.
std::string toastText(const ProgressTransfer::Result& result, bool imported, const std::string& path);

}  // namespace ProgressActions
