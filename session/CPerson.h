// CPerson: the character that stands above the board, an armature animation. On a normal level
// it is the cat child (CChildren), on a boss level the boss (CBoss); the session creates one of
// them, lets it come in and tells it what happens in the play.
//
// CPerson itself adds no operations to the armature: it only loads the character's armature
// file once and builds the armature from it, so both characters are made the same way.
#pragma once

#include <string>

#include "engine/Armature.h"

// ---- The character ----------------------------------------------------------------------------

class CPerson : public engine::Armature {
protected:
    CPerson() = default;
    // Registers `file` with the armature data manager (once per process) and builds the
    // armature `name` from it. A missing file gives an empty armature whose plays complete at
    // once; this still returns true, so the game goes on without the picture.
    bool initPerson(const std::string& file, const std::string& name);
};
