// Menu highlight and status refresh.
#include "screen/status.h"

#include "core/editor.h"
#include "screen/pointer.h"

namespace vgasprite {

void highlightMenuEntry(Editor& editor, std::string_view labelCp437, int column) {
  EditorState& s = editor.state;
  const std::int16_t cornerX = s.pointerCornerX, cornerY = s.pointerCornerY;
  hidePointer(editor);
  editor.canvas.setTextColour(1);
  editor.canvas.setCursor(28, column);
  editor.canvas.printText(labelCp437, LineBreak::Yes);
  editor.canvas.setTextColour(15);
  s.pointerCornerX = cornerX;
  s.pointerCornerY = cornerY;
  hidePointer(editor);  // the same XOR paste at the remembered corner shows it again
}

}  // namespace vgasprite
