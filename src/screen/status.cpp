// Menu highlight and status refresh.
#include "screen/status.h"

#include "core/editor.h"
#include "platform/draw.h"
#include "screen/pointer.h"

namespace vgasprite {

namespace {

void printAt(Canvas& canvas, int row, int column, std::string_view cp437) {
  canvas.setCursor(row, column);
  canvas.printText(cp437, LineBreak::Yes);
}

void printValueAt(Canvas& canvas, int row, std::string_view label, double value) {
  canvas.setCursor(row, 60);
  canvas.printText(label, LineBreak::No);
  canvas.printNumber(value, LineBreak::Yes);
}

}  // namespace

void highlightMenuEntry(Editor& editor, std::string_view labelCp437, int column) {
  hidePointer(editor);
  editor.canvas.setTextColour(1);
  printAt(editor.canvas, 28, column, labelCp437);
  editor.canvas.setTextColour(15);
  showPointer(editor);
}

void refreshStatus(Editor& editor) {
  const EditorState& s = editor.state;
  Canvas& canvas = editor.canvas;
  canvas.setTextColour(15);
  printAt(canvas, 28, 5, "Neu");
  printAt(canvas, 28, 11, "Laden");
  printAt(canvas, 28, 32, "Ende");
  printAt(canvas, 28, 18, "Speichern");
  printValueAt(canvas, 4, "Frame: ", s.currentFrame);
  printValueAt(canvas, 6, "Farbe: ", s.currentColour);
  printAt(canvas, 8, 60, "Animation:");
  printAt(canvas, 9, 60, "----------");
  printValueAt(canvas, 10, "Startframe: ", s.startFrame);
  printValueAt(canvas, 11, "Endframe: ", s.endFrame);
  // Pressed in while the preview plays, raised while it is stopped.
  const bool running = s.animationRunning == 1;
  drawBox(canvas, 399, 199, 431, 231, running ? 8 : 15);
  drawBox(canvas, 398, 198, 432, 232, 7);
  drawBox(canvas, 397, 197, 433, 233, running ? 15 : 8);
}

}  // namespace vgasprite
