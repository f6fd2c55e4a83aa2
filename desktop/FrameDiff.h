// FrameDiff: where two recorded frames differ on the screen.
//
// Pieces are matched by the node that drew them (and how many pieces that node drew before
// in the same run). A piece that appeared, disappeared, moved, changed its vertices, colour,
// opacity, picture, texture pixels, blending or clip, or now stands in another order against
// the pieces it kept, marks its old and new bounds as changed. Every other pixel is covered by
// the same pieces, unchanged and in the same order, so it is the same in both frames: drawing
// the changed areas again over the earlier frame gives exactly the new one.
//
//   FrameChanges changes = compareFrames(lastDrawn, recorded);
//   if (changes.areas.empty()) return;  // nothing to draw or present
#pragma once

#include <cstddef>
#include <vector>

#include "desktop/DrawList.h"

namespace desktop {

struct FrameChanges {
    std::vector<Bounds> areas;  // design points, possibly overlapping
    // The leading pieces that are the same in both frames, in the same places of both lists.
    size_t samePrefix = 0;
};

FrameChanges compareFrames(const DrawList& before, const DrawList& after);

}  // namespace desktop
