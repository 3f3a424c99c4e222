// Menu highlight and status refresh.
#include "screen/status.h"

#include "core/editor.h"
#include "platform/draw.h"
#include "screen/buttons.h"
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

void highlightMenuEntry(Editor& editor, const MenuLabel& label) {
  hidePointer(editor);
  editor.canvas.setTextColour(1);
  printAt(editor.canvas, 28, label.column, label.label);
  editor.canvas.setTextColour(15);
  showPointer(editor);
}

void printSpeedReadout(Editor& editor) {
  editor.canvas.setCursor(12, 51);
  editor.canvas.printNumber(100 - editor.state.speed, LineBreak::Yes);
}

void refreshStatus(Editor& editor) {
  const EditorState& s = editor.state;
  Canvas& canvas = editor.canvas;
  const bool comfort = editor.comfort();
  if (comfort) hidePointer(editor);
  canvas.setTextColour(15);
  for (const MenuLabel* label : {&kNewLabel, &kLoadLabel, &kQuitLabel, &kSaveLabel}) {
    const bool hovered = comfort && pointerOverLabel(s, *label);
    if (hovered) canvas.setTextColour(1);
    printAt(canvas, 28, label->column, label->label);
    if (hovered) canvas.setTextColour(15);
  }
  printValueAt(canvas, 4, "Frame: ", s.currentFrame);
  printValueAt(canvas, 6, "Farbe: ", s.currentColour);
  printAt(canvas, 8, 60, "Animation:");
  printAt(canvas, 9, 60, "----------");
  printValueAt(canvas, 10, "Startframe: ", s.startFrame);
  printValueAt(canvas, 11, "Endframe: ", s.endFrame);
  // Pressed in while the preview plays, raised while it is stopped.
  const bool running = s.animationRunning == 1;
  drawBevel(canvas, kPreviewX1 - 1, kPreviewY1 - 1, kPreviewX2 + 1, kPreviewY2 + 1,
            running ? 8 : 15, 7, running ? 15 : 8);
  if (!comfort) return;
  // The speed keys change the speed without a print of their own.
  printSpeedReadout(editor);
  showPointer(editor);
}

}  // namespace vgasprite
