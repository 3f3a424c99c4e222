// Menu highlight and status refresh.
#include "screen/status.h"

#include "core/editor.h"
#include "platform/cp437.h"
#include "platform/draw.h"
#include "screen/buttons.h"
#include "screen/pointer.h"

namespace vgasprite {

namespace {

// The information texts, each at its row from column 60 (20 cells up to the panel's frame).
constexpr Phrase kFrameLabel = Phrase{"Frame: ", "Frame: "};
constexpr Phrase kColourLabel = Phrase{"Colour: ", "Farbe: "};
constexpr Phrase kAnimationLabel = Phrase{"Animation:", "Animation:"};
constexpr Phrase kStartFrameLabel = Phrase{"Start frame: ", "Startframe: "};
constexpr Phrase kEndFrameLabel = Phrase{"End frame: ", "Endframe: "};

void printAt(Canvas& canvas, int row, int column, std::string_view cp437) {
  canvas.setCursor(row, column);
  canvas.printText(cp437, LineBreak::Yes);
}

void printValueAt(Canvas& canvas, int row, std::string_view label, double value) {
  canvas.setCursor(row, 60);
  // No line break here, so the cursor stays behind the label and the number follows it on the same
  // row.
  canvas.printText(label, LineBreak::No);
  canvas.printNumber(value, LineBreak::Yes);
}

}  // namespace

// Both words are converted to code page 437 before they are measured: there one byte is one cell,
// so size() counts cells. "Save" in the field of "Speichern" has 9 - 4 = 5 cells to spare, 2
// blanks before it and 3 after. A word at least as long as the German one, "Quit" against "Ende"
// for example, is returned unpadded.
std::string menuLabelText(const Editor& editor, const MenuLabel& label) {
  const std::string german = cp437FromUtf8(label.label.de);
  std::string shown = cp437FromUtf8(editor.say(label.label));
  if (shown.size() >= german.size()) return shown;
  const std::size_t before = (german.size() - shown.size()) / 2;
  shown.insert(0, before, ' ');
  shown.resize(german.size(), ' ');
  return shown;
}

void highlightMenuEntry(Editor& editor, const MenuLabel& label) {
  hidePointer(editor);
  editor.canvas.setTextColour(1);
  printAt(editor.canvas, 28, label.column, menuLabelText(editor, label));
  // Colour 15 is set outright; the colour from before the call is not restored.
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
  // The pointer has to be off the screen while text is printed, since the next hide would
  // otherwise XOR or put back pixels that have changed meanwhile. The showPointer at the end is
  // the other half of this pair.
  if (comfort) hidePointer(editor);
  canvas.setTextColour(15);
  for (const MenuLabel* label : {&kNewLabel, &kLoadLabel, &kQuitLabel, &kSaveLabel}) {
    const bool hovered = comfort && pointerOverLabel(s, *label);
    if (hovered) canvas.setTextColour(1);
    printAt(canvas, 28, label->column, menuLabelText(editor, *label));
    // Back to 15 at once, so that the labels and values after a hovered one are not printed in
    // colour 1.
    if (hovered) canvas.setTextColour(15);
  }
  printValueAt(canvas, 4, editor.say(kFrameLabel), s.currentFrame);
  printValueAt(canvas, 6, editor.say(kColourLabel), s.currentColour);
  printAt(canvas, 8, 60, editor.say(kAnimationLabel));
  printAt(canvas, 9, 60, "----------");
  printValueAt(canvas, 10, editor.say(kStartFrameLabel), s.startFrame);
  printValueAt(canvas, 11, editor.say(kEndFrameLabel), s.endFrame);
  // Pressed in while the preview plays, raised while it is stopped.
  const bool running = s.animationRunning == 1;
  // The corners lie one pixel outside the preview box. Swapping 15 and 8 turns the bevel from
  // raised to pressed in.
  drawBevel(canvas, kPreviewX1 - 1, kPreviewY1 - 1, kPreviewX2 + 1, kPreviewY2 + 1,
            running ? 8 : 15, 7, running ? 15 : 8);
  // Classic mode has not hidden the pointer, so it must leave before showPointer: a second XOR
  // paste would remove the crosshair.
  if (!comfort) return;
  // The speed keys change the speed without a print of their own.
  printSpeedReadout(editor);
  showPointer(editor);
}

}  // namespace vgasprite
