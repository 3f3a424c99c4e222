// The fixed chrome of the editor screen: bevelled frames, buttons, palette, menu row, drawn in
// one go by the full redraw.
#pragma once

#include "core/editor_state.h"

namespace vgasprite {

struct Editor;

// Everything of the screen that is not frame contents, pointer or status text, in the order
// whose overlaps the screen shows. Records the button centres and selects the point tool.
void drawChrome(Editor& editor);

}  // namespace vgasprite
