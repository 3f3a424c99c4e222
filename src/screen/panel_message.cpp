// The panel's message, shown until the next action, and the help button kept on the screen.
#include "screen/panel_message.h"

#include "core/editor.h"
#include "platform/draw.h"
#include "platform/key_codes.h"
#include "screen/buttons.h"
#include "screen/pointer.h"

namespace vgasprite {

namespace {

void clearMessageArea(Canvas& canvas) {
  canvas.fillBox((kMessageColumn - 1) * Canvas::kCellWidth,
                 (kMessageFirstRow - 1) * Canvas::kCellHeight,
                 (kMessageColumn - 1 + kMessageColumns) * Canvas::kCellWidth - 1,
                 kMessageLastRow * Canvas::kCellHeight - 1, 0);
}

void drawMessage(Editor& editor) {
  Canvas& canvas = editor.canvas;
  const int textColour = canvas.textColour();
  canvas.setTextColour(4);
  int row = kMessageFirstRow;
  for (const std::string& line : editor.message.linesCp437) {
    if (row > kMessageLastRow) break;
    canvas.setCursor(row++, kMessageColumn);
    std::string text = line.substr(0, kMessageColumns);
    text.resize(kMessageColumns, ' ');
    canvas.printText(text, LineBreak::No);
  }
  canvas.setTextColour(textColour);
}

// The help button as the full redraw draws it; Load, Save and an open clear the info panel,
// which holds it.
void keepHelpButton(Editor& editor) {
  Canvas& canvas = editor.canvas;
  if (canvas.getPixel(604, 432) == 14) return;
  canvas.fillBox(602, 430, 622, 450, 14);
  drawBevel(canvas, 602, 430, 622, 450, 4, 7, 8);
  const int textColour = canvas.textColour();
  canvas.setTextColour(4);
  canvas.setCursor(28, 77);
  canvas.printText("?", LineBreak::No);
  canvas.setTextColour(textColour);
  floodFill(canvas, 604, 432, 14, 4);
  drawBox(canvas, 602, 430, 622, 450, 15);
}

}  // namespace

void runMessageStep(Editor& editor) {
  PanelMessage& m = editor.message;
  const EditorState& s = editor.state;
  hidePointer(editor);
  if (!m.linesCp437.empty()) {
    // The recovery offer waits for a key (Enter takes it); a click paints on past it.
    const bool clicked = editor.press.left.began || editor.press.right.began;
    const bool acted = !s.lastKey.empty() || (clicked && m.kind != MessageKind::RecoveryOffer);
    // Esc again answers the quit question: the key commands end the program on it.
    const bool escAgain = m.kind == MessageKind::QuitQuestion &&
                          editor.quitAsked == QuitRequest::EscKey && s.lastKey == kEscKey;
    if (acted && m.postedInPass != editor.passCount && !escAgain) {
      if (m.kind == MessageKind::RecoveryOffer && s.lastKey == kEnterKey && editor.recoveryOffer) {
        editor.fileToOpen = editor.recoveryOffer->copy;
        editor.recoveredFrom = editor.recoveryOffer->origin;
      }
      if (m.kind == MessageKind::RecoveryOffer) editor.recoveryOffer.reset();
      m = PanelMessage{};
      editor.quitAsked.reset();
      clearMessageArea(editor.canvas);
    } else {
      drawMessage(editor);
    }
  }
  keepHelpButton(editor);
  showPointer(editor);
}

}  // namespace vgasprite
