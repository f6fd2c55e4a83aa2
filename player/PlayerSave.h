// PlayerSave: the player's progress reaches the disk in one atomic write.
//
// The profile ("TY_2") and the level list ("TY_1") live in the one settings file, and each of
// CUserInfo::saveUserInfo and CLeversInfo::saveLeverList writes that file on its own. What
// changes in both at once (a level won: the newest playable level in the profile, the stars
// and best score in the list) must be written by one flush, or a kill between two flushes
// leaves them a level apart. These functions stage both records and flush once.
//
// Example (the session, when a level is won):
//     PlayerSave::saveLevelWin(level, stars, score);
#pragma once

namespace PlayerSave {

// Writes the whole profile and the whole level list in one flush. False when the store could
// not write (logged).
bool saveProgress();

// Records a won level and writes profile and list in one flush: the level's stars become
// `stars` (those of this win, also when fewer than before), its best score rises to `score`
// when higher, and the profile's "unlocks" rises to `lever` + 1, never past the list's length
// (when it rises, the new-level flag is set). False, with nothing changed, when `lever` is not
// in the list; false when the store could not write.
bool saveLevelWin(int lever, int stars, int score);

}  // namespace PlayerSave
