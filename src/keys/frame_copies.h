// The whole-frame rewrites behind the copy and mirror keys; each keeps the grid and the
// thumbnails equal to the frame store.
#pragma once

namespace vgasprite {

struct Editor;

// "y": the frame before the current one into the current one (nothing on frame 1).
void copyPreviousFrame(Editor& editor);
// "x": the frame after the current one into the current one; only called below frame 10.
void copyNextFrame(Editor& editor);
// Down arrow: the current frame into the marked frame; only its thumbnail is redrawn.
void copyIntoMarkedFrame(Editor& editor);
// Up arrow: the marked frame into the current one.
void copyFromMarkedFrame(Editor& editor);
// "s": mirror left to right through the scratch frame, the grid blanked on the first pass.
void mirrorFrameKey(Editor& editor);
// "v": the in-place column pass, which keeps columns 1..14 and clears 15..30.
void columnPassKey(Editor& editor);

}  // namespace vgasprite
