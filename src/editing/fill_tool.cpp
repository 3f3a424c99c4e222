// The fill tool: its selection and the region fill over the current frame.
#include "editing/fill_tool.h"

#include <utility>
#include <vector>

#include "core/editor.h"
#include "editing/tool_buttons.h"
#include "screen/grid.h"
#include "screen/pointer.h"

namespace vgasprite {

void selectFillTool(Editor& editor) {
  EditorState& s = editor.state;
  for (std::int16_t* flag : {&s.pointTool, &s.lineTool, &s.boxTool, &s.filledBoxTool, &s.circleTool,
                             &s.filledCircleTool, &s.ellipseTool, &s.filledEllipseTool})
    *flag = 0;
  editor.tools.fill = true;
  drawToolFrames(editor);
}

void fillRegion(Editor& editor, int x, int y, int colour) {
  const int f = editor.state.currentFrame;
  const int target = editor.frames.at(f, x, y);
  if (target == colour) return;
  hidePointer(editor);
  // Each cell is written as it is found, so the frame itself marks the cells done.
  std::vector<std::pair<int, int>> todo{{x, y}};
  writeCell(editor, f, x, y, colour);
  while (!todo.empty()) {
    const auto [cx, cy] = todo.back();
    todo.pop_back();
    for (const auto& [nx, ny] : {std::pair{cx - 1, cy}, {cx + 1, cy}, {cx, cy - 1}, {cx, cy + 1}}) {
      if (nx < 1 || nx > kFrameSize || ny < 1 || ny > kFrameSize) continue;
      if (editor.frames.at(f, nx, ny) != target) continue;
      writeCell(editor, f, nx, ny, colour);
      todo.emplace_back(nx, ny);
    }
  }
  showPointer(editor);
}

}  // namespace vgasprite
