// ProgressTransfer: the player's progress out of the settings store into a progress file
// (ProgressFile), and back in from one, replacing the progress whole.
//
// The progress is the profile ("TY_2"), the level list ("TY_1"), the novice tasks
// ("TY_2TaskNovice"), the daily dates and counters and the gate rewards taken. Settings that
// are not progress stay as they are on this machine: the sound switches and volumes, the user
// agreement, the services' values (KerapoPrefs.xml) and the device's (device.json).
//
// Export reads the store as it stands (what was saved or staged) and writes the file
// atomically. Import reads the file and checks it whole before it touches anything, refuses what
// it cannot take with the reason, writes the progress it replaces as a progress file beside the
// settings file ("progress-backup-20261223-164145.json", which imports back to undo), and then
// puts the new progress in the store with one flush: killed at any moment, the game finds the
// old progress or the new one, whole. Nothing throws; every outcome is a Result.
//
//   const ProgressTransfer::Result r = ProgressTransfer::importFrom(path);
//   if (!r.ok) std::fprintf(stderr, "tivra: %s\n", r.message.c_str());
#pragma once

#include <string>

namespace ProgressTransfer {

// ---- Types ----------------------------------------------------------------------------------

// What an export or an import came to: a sentence for the player either way.
struct Result {
    bool ok = false;
    std::string message;     // "exported to ...: level 12 reached, 31 stars, 340 gems, 5 energy"
    std::string reason;      // when refused, why: "profile.coins: expected a whole number ..."
    std::string backupPath;  // import: where the replaced progress was kept ("" when none was)
};

// ---- Operations -----------------------------------------------------------------------------

// Where the settings popup's buttons write and read: "tivra-progress.json" in the player's
// home folder ($HOME), else in the data folder.
std::string defaultFilePath();

// Writes the progress held by the settings store to `path`. Refused, with nothing written,
// when a saved record does not read (its bytes are kept aside as "<key>.broken").
Result exportTo(const std::string& path);

// Replaces the progress in the settings store with the file's, after checking it whole and
// keeping what it replaces beside the settings file. Refused, with nothing changed, when the
// file is missing, damaged, from a newer version of the game or fails a check, and when the
// store may not save (another running game holds the data folder).
Result importFrom(const std::string& path);

// After an import in a running game: the profile, the level list and the novice tasks read the
// store again, in place (pointers to them stay good), and the result is saved.
void reloadPlayer();

}  // namespace ProgressTransfer
