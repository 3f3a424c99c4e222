// Comfort mode's live shape: while a shape tool is anchored, the grid shows the shape the
// completing click on the cell under the pointer would draw, without writing a frame.
#pragma once

#include <optional>

#include "core/history.h"

namespace vgasprite {

struct Editor;

// The current frame as the completing click on the cell nearest the pointer would leave it;
// nothing unless a shape tool is anchored in comfort mode and the pointer is on the grid.
std::optional<FrameImage> liveShapeFrame(const Editor& editor);

// The grid's comfort extras as the pass leaves the editor: the live shape and the onion skin
// (screen/grid_overlay.h). Run at the end of every pass and after the key commands.
void refreshGridOverlay(Editor& editor);

}  // namespace vgasprite
