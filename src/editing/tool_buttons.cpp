// Tool selection, the undo snapshot and its restore, and the blue frame of the active tools.
#include "editing/tool_buttons.h"

#include "core/editor.h"
#include "platform/draw.h"
#include "screen/grid.h"
#include "screen/pointer.h"

namespace vgasprite {

namespace {

// Keeps one drawing tool active at a time and arms a one-level undo whenever a tool is picked. A
// hit on a button goes through selectTool, which raises toolButtonHit; handleToolButtons then
// lowers that flag again, copies the current frame into the undo frame and repaints the button
// frames. The undo button copies that snapshot back into the frame recorded in undoSourceFrame,
// even if another frame is current by then.
struct ToolButton {
  // Pointers to members let the tables be constants: they name a place in the editor's state and
  // are applied to the actual state at each use.
  WidgetCentre WidgetCentres::*widget;
  ToolFlag flag;
};

// The order in which the pass tests the buttons.
constexpr ToolButton kButtonOrder[] = {
    {&WidgetCentres::circleButton, &EditorState::circleTool},
    {&WidgetCentres::filledCircleButton, &EditorState::filledCircleTool},
    {&WidgetCentres::lineButton, &EditorState::lineTool},
    {&WidgetCentres::boxButton, &EditorState::boxTool},
    {&WidgetCentres::filledBoxButton, &EditorState::filledBoxTool},
    {&WidgetCentres::ellipseButton, &EditorState::ellipseTool},
    {&WidgetCentres::filledEllipseButton, &EditorState::filledEllipseTool},
    {&WidgetCentres::pointButton, &EditorState::pointTool},
};

// The white frames are drawn in this order...
constexpr WidgetCentre WidgetCentres::*kPlainFrameOrder[] = {
    &WidgetCentres::filledBoxButton,     &WidgetCentres::boxButton,   &WidgetCentres::circleButton,
    &WidgetCentres::filledCircleButton,  &WidgetCentres::lineButton,  &WidgetCentres::ellipseButton,
    &WidgetCentres::filledEllipseButton, &WidgetCentres::pointButton,
};

// ...and the blue ones in this.
constexpr ToolButton kActiveFrameOrder[] = {
    {&WidgetCentres::circleButton, &EditorState::circleTool},
    {&WidgetCentres::filledCircleButton, &EditorState::filledCircleTool},
    {&WidgetCentres::boxButton, &EditorState::boxTool},
    {&WidgetCentres::filledBoxButton, &EditorState::filledBoxTool},
    {&WidgetCentres::ellipseButton, &EditorState::ellipseTool},
    {&WidgetCentres::filledEllipseButton, &EditorState::filledEllipseTool},
    {&WidgetCentres::lineButton, &EditorState::lineTool},
    {&WidgetCentres::pointButton, &EditorState::pointTool},
};

// The corners lie 10 pixels from the centre on both axes, so a button at (100, 50) is framed from
// (90, 40) to (110, 60).
void drawToolFrame(Editor& editor, WidgetCentre c, int colour) {
  drawBox(editor.canvas, c.x - 10, c.y - 10, c.x + 10, c.y + 10, colour);
}

}  // namespace

void selectTool(Editor& editor, ToolFlag flag) {
  EditorState& s = editor.state;
  // Clearing every flag first, the chosen one included, also resets a tool that was already active
  // when its button is hit again.
  for (const ToolButton& button : kButtonOrder) s.*button.flag = 0;
  s.*flag = 1;
  s.toolButtonHit = 1;
  editor.tools.fill = false;  // a tool button leaves comfort mode's fill tool
}

void takeUndoSnapshot(Editor& editor) {
  EditorState& s = editor.state;
  forEachCell([&](int x, int y) {
    editor.frames.at(s.undoFrame, x, y) = editor.frames.at(s.currentFrame, x, y);
  });
  // Restoring needs the source as well as the cells, because the current frame may change between
  // snapshot and undo.
  s.undoSourceFrame = s.currentFrame;
}

void restoreUndo(Editor& editor) {
  const EditorState& s = editor.state;
  const int source = s.undoSourceFrame;
  // Source 0 means that no snapshot was taken, as frames count from 1.
  if (source == 0) return;
  // No pointer hiding: the button lies below the strip, and only the grid and strip change.
  forEachCell(
      [&](int x, int y) { writeCell(editor, source, x, y, editor.frames.at(s.undoFrame, x, y)); });
}

void drawToolFrames(Editor& editor) {
  const EditorState& s = editor.state;
  hidePointer(editor);
  // White goes over all eight buttons first, so a tool that was just deselected loses its blue
  // frame without anyone remembering which it was.
  for (const auto widget : kPlainFrameOrder) drawToolFrame(editor, s.widgets.*widget, 15);
  for (const ToolButton& button : kActiveFrameOrder)
    if (s.*button.flag > 0) drawToolFrame(editor, s.widgets.*button.widget, 1);
  showPointer(editor);
}

void handleUndoButton(Editor& editor) {
  if (leftButtonActs(editor, editor.state.widgets.undoButton, kHitZones.undoButton))
    restoreUndo(editor);
}

void handleToolButtons(Editor& editor) {
  EditorState& s = editor.state;
  // The loop does not stop at a hit: should two zones overlap, the button later in kButtonOrder
  // wins.
  for (const ToolButton& button : kButtonOrder)
    if (pointerOver(s, s.widgets.*button.widget, kHitZones.toolButton))
      selectTool(editor, button.flag);
  // The flag stays 1 until this check, so a selection made through selectTool elsewhere gets its
  // snapshot here too.
  if (s.toolButtonHit == 1) {
    takeUndoSnapshot(editor);
    s.toolButtonHit = 0;
  }
  drawToolFrames(editor);
}

}  // namespace vgasprite
