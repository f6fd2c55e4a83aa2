// Mp3: encodes finished samples as an MP3 file with LAME. Mono effects are variable bit rate,
// stereo music 128 kbps; both carry the encoder's gapless tag so a decoder trims the encoder
// delay and padding, and a loop stays seamless.
#pragma once

#include "tools/sound/Synth.h"

#include <string>
#include <vector>

namespace sound {

// ---- Operations -----------------------------------------------------------------------------

// The MP3 bytes of `mix` at kRate; empty (with `error`) when the encoder fails.
std::vector<unsigned char> encodeMp3(const Mix& mix, std::string& error);

// Writes `bytes` to `path` through a file beside it and a rename; false when it cannot.
bool writeFileAtomically(const std::string& path, const std::vector<unsigned char>& bytes);

}  // namespace sound
