// The flip and mirror buttons: whole-frame rewrites of the current frame.
#pragma once

namespace vgasprite {

struct Editor;

// Mirror images of the current frame about its vertical or horizontal centre line.
void flipLeftRight(Editor& editor);
void flipTopBottom(Editor& editor);
// Each half copies its set cells onto the other; a set cell is never cleared.
void mirrorLeftRight(Editor& editor);
void mirrorTopBottom(Editor& editor);

// Pass steps, left button held: flip top-bottom, mirror top-bottom and mirror left-right
// buttons in that order; the flip left-right button.
void handleFirstTransformButtons(Editor& editor);
void handleFlipLeftRightButton(Editor& editor);

}  // namespace vgasprite
