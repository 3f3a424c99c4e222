// The rebuild of the whole editor screen at the top of every outer-loop cycle.
#pragma once

namespace vgasprite {

struct Editor;

// Noise in the preview box (unless it plays), the pointer image, all frames, the pointer and
// the chrome. Expects a black screen.
void fullRedraw(Editor& editor);

}  // namespace vgasprite
