// The colour pick from a grid cell.
#include "editing/colour_pick.h"

#include "core/editor.h"
#include "screen/buttons.h"

namespace vgasprite {

void pickCellColour(Editor& editor, int x, int y) {
  EditorState& s = editor.state;
  const int k = editor.frames.at(s.currentFrame, x, y);
  // Colour 0 is the eraser's, never the current colour.
  if (k < 1 || k > 15) return;
  s.currentColour = static_cast<std::int16_t>(k);
  drawColourSwatch(editor);
}

}  // namespace vgasprite
