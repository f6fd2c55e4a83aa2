// Render: turns a recipe of the sound book into samples. An effect is the sum of its layers;
// a piece of music is its parts played over the chord progression, step by step, bar by bar.
// Both then go through the recipe's echo and reverb and are brought to the recipe's peak.
#pragma once

#include "tools/sound/Recipes.h"
#include "tools/sound/Synth.h"

namespace sound {

// ---- Operations -----------------------------------------------------------------------------

// The finished samples of `recipe`: mono for an effect, stereo for music. A loop's tails wrap
// round to its start so that it plays on without a seam.
Mix render(const Recipe& recipe);

// Where the notes of a piece of music end, in seconds (its bars).
double musicLength(const Recipe& recipe);

}  // namespace sound
