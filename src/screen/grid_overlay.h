// What comfort mode shows on the grid over the current frame, never in a frame: the onion skin
// (the previous frame's cells faintly where the current frame is 0) and a live shape (the
// shape a completing click would draw). Thumbnails, the preview and files never see either.
#pragma once

#include "core/history.h"

namespace vgasprite {

struct Editor;

// Draws the grid as the current frame would look as `shown` (the frame with a live shape, or
// nullptr for the frame itself), with the onion skin's marks while it is on; the cells shown so
// before and no longer are drawn again as the frame has them. Draws nothing when there is
// nothing to show and nothing to take back.
void showGridOverlay(Editor& editor, const FrameImage* shown);

// An onion skin mark: the colour in a checker of 5 x 5 pixels at the cell's centre; the cell's
// outline stays as its own colour draws it.
void drawOnionMark(Editor& editor, int x, int y, int colour);

}  // namespace vgasprite
