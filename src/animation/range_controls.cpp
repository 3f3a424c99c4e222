// Range slots, frame selection and frame clearing on the strip.
#include "animation/range_controls.h"

#include <cstdlib>

#include "core/editor.h"
#include "platform/cp437.h"
#include "screen/grid.h"
#include "screen/pointer.h"

namespace vgasprite {

namespace {

constexpr int kSlotColour = 8, kStartColour = 1, kEndColour = 14;

// Every slot but the one of `kept` in the plain colour, then slot `frame` in `colour`.
void repaintSlots(Editor& editor, int kept, int frame, int colour) {
  for (int f = 1; f <= kSpriteFrames; ++f)
    if (f != kept) fillMarkerSlot(editor.canvas, f, kSlotColour);
  fillMarkerSlot(editor.canvas, frame, colour);
}

constexpr Phrase kRangeFixed{"The range is fixed while the preview plays. Click Stop first.",
                             "Der Bereich steht fest, solange die Vorschau l\u00e4uft. Erst "
                             "Stopp klicken."};

void refuseWhileRunning(Editor& editor) {
  // Comfort mode says so until the next action and goes on at once: a Stop clicked right after
  // is not lost in a wait.
  if (editor.comfort()) {
    editor.host.beep();
    postMessageText(editor, {std::string(editor.say(kRangeFixed))});
    return;
  }
  Canvas& canvas = editor.canvas;
  editor.host.beep();
  canvas.setTextColour(4);
  canvas.setCursor(15, 60);
  canvas.printText(cp437FromUtf8("Animation läuft!!!"), LineBreak::Yes);
  editor.host.waitSecondsOrKey(1.0);
  canvas.setCursor(15, 60);
  canvas.printText(std::string(18, ' '), LineBreak::Yes);
  canvas.setTextColour(15);
}

}  // namespace

bool pointerOverSlot(const Editor& editor, int frame) {
  const EditorState& s = editor.state;
  // Strictly inside the slot's box, centred on ballX and the middle row.
  return std::abs(ballX(frame) - s.mouseX) < 8 &&
         std::abs((kMarkerSlotTop + kMarkerSlotBottom) / 2 - s.mouseY) < 3;
}

bool pointerOverThumbnail(const Editor& editor, int frame) {
  const EditorState& s = editor.state;
  return std::abs(ballX(frame) - s.mouseX) < 15 && std::abs(kStripCentreY - s.mouseY) < 15;
}

void handleMarkerRow(Editor& editor) {
  EditorState& s = editor.state;
  for (int f = 1; f <= kSpriteFrames; ++f) {
    if (!pointerOverSlot(editor, f)) continue;
    if (s.animationRunning == 0) {
      // The right button first, so that with both held the left sees the new end.
      if (s.rightButton == -1) {
        hidePointer(editor);
        if (f > s.startFrame) {
          repaintSlots(editor, s.startFrame, f, kEndColour);
          s.endFrame = static_cast<float>(f);
        }
        showPointer(editor);
      }
      if (s.leftButton == -1 && static_cast<float>(f) < s.endFrame) {
        hidePointer(editor);
        repaintSlots(editor, static_cast<int>(s.endFrame), f, kStartColour);
        s.startFrame = static_cast<std::int16_t>(f);
        showPointer(editor);
      }
    } else if ((s.leftButton == -1 && pressBegins(editor, editor.press.left)) ||
               (s.rightButton == -1 && pressBegins(editor, editor.press.right))) {
      // Comfort mode refuses once per press; classic again in every pass the button is held.
      refuseWhileRunning(editor);
    }
  }
}

void selectThumbnail(Editor& editor) {
  hidePointer(editor);
  for (int f = 1; f <= kSpriteFrames; ++f) {
    if (!pointerOverThumbnail(editor, f)) continue;
    editor.state.currentFrame = static_cast<std::int16_t>(f);
    markCurrentThumbnail(editor);
    markedFrameBall(editor);
    drawGridCells(editor);
  }
  showPointer(editor);
}

void clearThumbnail(Editor& editor) {
  hidePointer(editor);
  for (int f = 1; f <= kSpriteFrames; ++f) {
    if (!pointerOverThumbnail(editor, f)) continue;
    forEachCell([&](int x, int y) { writeCell(editor, f, x, y, 0); });
  }
  showPointer(editor);
}

}  // namespace vgasprite
