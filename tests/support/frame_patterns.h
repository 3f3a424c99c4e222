// Frame fixtures shared by the tests: a pattern of its own per frame, and a frame compare.
#pragma once

#include "core/editor_state.h"

namespace vgasprite::test {

// Frame f gets a pattern of its own with empty cells in it, so copies and moves show.
void fillPattern(FrameStore& frames, int f);

// Cells 1..30 of frame fa of a equal those of frame fb of b.
bool sameFrame(const FrameStore& a, int fa, const FrameStore& b, int fb);

}  // namespace vgasprite::test
