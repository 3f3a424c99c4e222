// The live shape, computed by completing the shape on a copy of the editor.
#include "editing/live_shape.h"

#include <algorithm>
#include <memory>

#include "core/editor.h"
#include "editing/shape_tools.h"
#include "platform/null_host.h"
#include "screen/grid_overlay.h"

namespace vgasprite {

namespace {

// The cell whose inside or surrounding lines hold pixel p, for a pointer on the grid: the line
// between two cells counts to the cell after it, so the shape does not blink off on a line.
int nearestCell(int p) { return std::clamp((p + kCellHalf) / kCellPitch, 1, kFrameSize); }

}  // namespace

std::optional<FrameImage> liveShapeFrame(const Editor& editor) {
  const EditorState& s = editor.state;
  if (!editor.comfort() || !shapeAnchored(s) || !pointerOnGrid(s.mouseX, s.mouseY))
    return std::nullopt;
  // The shapes draw as they write; a copy with a canvas of its own takes the drawing, so the
  // shape is exactly the one the completing click makes.
  NullHost host;
  const auto copy = std::make_unique<Editor>(host);
  copy->state = s;
  copy->frames = editor.frames;
  completeShapes(*copy, nearestCell(s.mouseX), nearestCell(s.mouseY));
  FrameImage image{};
  std::size_t i = 0;
  forEachCell([&](int x, int y) {
    image[i++] = static_cast<std::uint8_t>(copy->frames.at(s.currentFrame, x, y) & 0xFF);
  });
  return image;
}

void refreshGridOverlay(Editor& editor) {
  const std::optional<FrameImage> live = liveShapeFrame(editor);
  showGridOverlay(editor, live ? &*live : nullptr);
}

}  // namespace vgasprite
