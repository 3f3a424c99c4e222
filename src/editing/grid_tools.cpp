// Which of comfort mode's grid tools acts on the cell under the pointer.
#include "editing/grid_tools.h"

#include "core/editor.h"
#include "editing/colour_pick.h"
#include "editing/fill_tool.h"

namespace vgasprite {

namespace {

bool picking(const Editor& editor) {
  const PressState& p = editor.press;
  return p.middleHeld || (p.altHeld && p.left.held);
}

}  // namespace

void settleFillTool(Editor& editor) {
  const EditorState& s = editor.state;
  // A tool selected since (a tool button, k, the full redraw's point tool) ends the fill tool.
  for (const std::int16_t flag : {s.pointTool, s.lineTool, s.boxTool, s.filledBoxTool, s.circleTool,
                                  s.filledCircleTool, s.ellipseTool, s.filledEllipseTool})
    if (flag != 0) editor.tools.fill = false;
}

bool gridToolHasPointer(const Editor& editor) {
  return editor.comfort() && (editor.tools.fill || picking(editor));
}

void runGridTool(Editor& editor, int x, int y) {
  if (picking(editor)) {
    pickCellColour(editor, x, y);
    return;
  }
  const PressState& p = editor.press;
  if (p.left.began) fillRegion(editor, x, y, editor.state.currentColour);
  if (p.right.began) fillRegion(editor, x, y, 0);
}

}  // namespace vgasprite
