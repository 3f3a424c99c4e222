// Shifting the current frame by one cell; not a rotation.
#include "animation/shift.h"

#include "core/editor.h"
#include "screen/grid.h"
#include "screen/pointer.h"

namespace vgasprite {

void shiftFrame(Editor& editor, ShiftDirection direction) {
  const int f = editor.state.currentFrame;
  FrameStore& s = editor.frames;
  hidePointer(editor);
  // Walking k away from the side that is filled lets every cell be read before it is written.
  for (int line = 1; line <= kFrameSize; ++line) {
    // For Left and Right, line is the row and k walks the columns; for Up and Down, line is the
    // column and k walks the rows.
    switch (direction) {
      case ShiftDirection::Left:
        for (int k = 1; k < kFrameSize; ++k) s.at(f, k, line) = s.at(f, k + 1, line);
        s.at(f, kFrameSize, line) = 0;
        break;
      case ShiftDirection::Right:
        // Walking upwards here would copy column 1 into 2 and then that same value into 3,
        // smearing it across the whole row.
        for (int k = kFrameSize; k > 1; --k) s.at(f, k, line) = s.at(f, k - 1, line);
        s.at(f, 1, line) = 0;
        break;
      case ShiftDirection::Up:
        for (int k = 1; k < kFrameSize; ++k) s.at(f, line, k) = s.at(f, line, k + 1);
        s.at(f, line, kFrameSize) = 0;
        break;
      case ShiftDirection::Down:
        for (int k = kFrameSize; k > 1; --k) s.at(f, line, k) = s.at(f, line, k - 1);
        s.at(f, line, 1) = 0;
        break;
    }
  }
  // The loops change the frame store alone, so the screen keeps the old picture until this call.
  redrawGrid(editor);
  showPointer(editor);
}

// Separate tests, not an else chain: a later arrow that acts in the same pass shifts the result of
// an earlier one.
void handleShiftButtons(Editor& editor) {
  const WidgetCentres& w = editor.state.widgets;
  if (leftButtonActs(editor, w.leftArrow, kHitZones.arrow, Repeat::Yes))
    shiftFrame(editor, ShiftDirection::Left);
  if (leftButtonActs(editor, w.rightArrow, kHitZones.arrow, Repeat::Yes))
    shiftFrame(editor, ShiftDirection::Right);
  if (leftButtonActs(editor, w.upArrow, kHitZones.arrow, Repeat::Yes))
    shiftFrame(editor, ShiftDirection::Up);
  if (leftButtonActs(editor, w.downArrow, kHitZones.arrow, Repeat::Yes))
    shiftFrame(editor, ShiftDirection::Down);
}

}  // namespace vgasprite
