// The full redraw: the body of the outer loop before the inner loop starts.
#include "screen/redraw.h"

#include "core/editor.h"
#include "screen/chrome.h"
#include "screen/grid.h"
#include "screen/pointer.h"
#include "screen/preview_noise.h"

namespace vgasprite {

void fullRedraw(Editor& editor) {
  EditorState& s = editor.state;
  // While the preview plays its box is left alone; the next tick draws into it.
  if (s.animationRunning == 0) fillPreviewNoise(editor);
  s.pointTool = s.lineTool = s.boxTool = s.filledBoxTool = 0;
  s.circleTool = s.filledCircleTool = s.ellipseTool = s.filledEllipseTool = 0;
  s.mouseX = 10;
  s.mouseY = 10;
  buildPointerImage(editor);
  drawAllFrames(editor);
  showPointer(editor);
  drawChrome(editor);
}

}  // namespace vgasprite
