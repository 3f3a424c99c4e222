// The four arrows that move the current frame's picture by one cell.
#pragma once

namespace vgasprite {

struct Editor;

enum class ShiftDirection { Left, Right, Up, Down };

// Moves the current frame one cell in the direction, in place: the line that leaves the
// picture is dropped and the freed line becomes 0. Then the grid and thumbnail are redrawn.
void shiftFrame(Editor& editor, ShiftDirection direction);
// Left button: the arrows in the order left, right, up, down.
void handleShiftButtons(Editor& editor);

}  // namespace vgasprite
