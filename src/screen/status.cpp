// Menu highlight and status refresh.
#include "screen/status.h"

#include "core/editor.h"
#include "screen/pointer.h"

namespace vgasprite {

void highlightMenuEntry(Editor& editor, std::string_view labelCp437, int column) {
  hidePointer(editor);
  editor.canvas.setTextColour(1);
  editor.canvas.setCursor(28, column);
  editor.canvas.printText(labelCp437, LineBreak::Yes);
  editor.canvas.setTextColour(15);
  showPointer(editor);
}

}  // namespace vgasprite
