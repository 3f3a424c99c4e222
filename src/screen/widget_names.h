// Comfort mode's name line: what the pointer is on (a button, the palette, a thumbnail, the
// ball, a readout, the grid), with its key, on one line below the menu row.
#pragma once

#include <string>

namespace vgasprite {

struct Editor;

// The name of what lies under the pointer in the screen's language (UTF-8); "" for nothing.
std::string widgetName(const Editor& editor);

// Draws the name line at kNameLineX, kNameLineY (white on black, the rest of the line blank).
void showWidgetName(Editor& editor);

}  // namespace vgasprite
