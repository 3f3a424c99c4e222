// The tool orders of anchoring and completion, and the one anchor all tools share.
#include "editing/shape_tools.h"

#include <cstdint>

#include "core/editor.h"
#include "editing/curved_shapes.h"
#include "editing/straight_shapes.h"
#include "screen/pointer.h"

namespace vgasprite {

namespace {

// Moves the shape tools' flags between 1, selected and waiting for an anchor, and 2, anchored.
// Anchoring stores the cell and sets 2; completing draws from that cell and goes back to 1, ready
// for the next shape; dropping goes back without drawing. Both tables hold pointers to the flags,
// so the loops treat the tools alike.
struct AnchoringTool {
  std::int16_t EditorState::*flag;
  bool recordsColour;  // circle and ellipse put the anchor cell's colour back after drawing
};

constexpr AnchoringTool kAnchorOrder[] = {
    {&EditorState::circleTool, true},        {&EditorState::ellipseTool, true},
    {&EditorState::filledEllipseTool, true}, {&EditorState::filledCircleTool, false},
    {&EditorState::lineTool, false},         {&EditorState::boxTool, false},
    {&EditorState::filledBoxTool, false},
};

struct CompletingTool {
  std::int16_t EditorState::*flag;
  void (*draw)(Editor&, int, int);
};

constexpr CompletingTool kCompleteOrder[] = {
    {&EditorState::circleTool, completeCircle},
    {&EditorState::ellipseTool, completeEllipse},
    {&EditorState::boxTool, completeBox},
    {&EditorState::filledBoxTool, completeFilledBox},
    {&EditorState::lineTool, completeLine},
    {&EditorState::filledCircleTool, completeFilledCircle},
    {&EditorState::filledEllipseTool, completeFilledEllipse},
};

}  // namespace

bool shapeAnchored(const EditorState& s) {
  for (const AnchoringTool& tool : kAnchorOrder)
    if (s.*tool.flag == 2) return true;
  return false;
}

// A dropped tool stays selected, so anchorShapes can anchor it at the new cell in the same pass.
bool dropAnchors(EditorState& s) {
  bool dropped = false;
  for (const AnchoringTool& tool : kAnchorOrder) {
    if (s.*tool.flag != 2) continue;
    s.*tool.flag = 1;
    dropped = true;
  }
  return dropped;
}

void anchorShapes(Editor& editor, int x, int y) {
  EditorState& s = editor.state;
  for (const AnchoringTool& tool : kAnchorOrder) {
    // A flag already at 2 is passed over: while the left button drags from cell (5, 5) to (9, 5),
    // the anchor stays at (5, 5).
    if (s.*tool.flag != 1) continue;
    s.anchorX = static_cast<std::int16_t>(x);
    s.anchorY = static_cast<std::int16_t>(y);
    // Read here because scanGrid paints this cell right after anchoring; later the old colour
    // would be lost.
    if (tool.recordsColour) s.anchorColour = editor.frames.at(s.currentFrame, x, y);
    s.*tool.flag = 2;
  }
}

// liveShapeFrame runs this on a copy for its preview, so everything must go through the editor
// passed in.
void completeShapes(Editor& editor, int x, int y) {
  EditorState& s = editor.state;
  for (const CompletingTool& tool : kCompleteOrder) {
    if (s.*tool.flag != 2) continue;
    hidePointer(editor);
    tool.draw(editor, x, y);
    s.*tool.flag = 1;
    // Tells scanGrid not to erase the cell of the completing click; scanGrid clears it again.
    s.shapeCompleted = 1;
    showPointer(editor);
  }
}

}  // namespace vgasprite
