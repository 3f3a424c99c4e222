// Circle, ellipse and their filled forms: angle sweeps around the anchor in single precision.
#include "editing/curved_shapes.h"

#include <cmath>
#include <cstdlib>

#include "core/editor.h"
#include "screen/grid.h"

namespace vgasprite {

namespace {

// Writes one computed point of a curve; points off the grid are skipped. Every point also puts
// the current colour into the anchor cell. That cell is normally painted already, but if the
// colour or the frame changed since the anchoring click it is drawn too, so that the grid and
// the strip (which Save writes) keep showing the frame.
void shapePoint(Editor& editor, int px, int py) {
  if (px < 1 || px > kFrameSize || py < 1 || py > kFrameSize) return;
  EditorState& s = editor.state;
  const int f = s.currentFrame, c = s.currentColour;
  // The point is stored first, so a point on the anchor leaves the anchor as it is.
  editor.frames.at(f, px, py) = static_cast<std::int16_t>(c);
  if (editor.frames.at(f, s.anchorX, s.anchorY) != c) writeCell(editor, f, s.anchorX, s.anchorY, c);
  writeCell(editor, f, px, py, c);
}

// One sweep of 629 single-precision angles, 0 to about 6.28: it stops just short of 2 pi and
// rounds halves to even, as the drawings made so far were computed.
void sweep(Editor& editor, float rx, float ry) {
  const EditorState& s = editor.state;
  const float ax = static_cast<float>(s.anchorX), ay = static_cast<float>(s.anchorY);
  for (float a = 0.0f; a <= 6.283f; a += 0.01f) {
    const float fx = std::sin(a) * rx + ax;
    const float fy = std::cos(a) * ry + ay;
    shapePoint(editor, static_cast<int>(std::nearbyint(fx)), static_cast<int>(std::nearbyint(fy)));
  }
}

void restoreAnchor(Editor& editor) {
  EditorState& s = editor.state;
  writeCell(editor, s.currentFrame, s.anchorX, s.anchorY, s.anchorColour);
}

}  // namespace

void completeCircle(Editor& editor, int x, int y) {
  (void)y;  // only the horizontal distance sets the radius
  const float r = static_cast<float>(editor.state.anchorX - x);
  sweep(editor, r, r);
  restoreAnchor(editor);
}

void completeEllipse(Editor& editor, int x, int y) {
  const EditorState& s = editor.state;
  sweep(editor, static_cast<float>(s.anchorX - x), static_cast<float>(s.anchorY - y));
  restoreAnchor(editor);
}

void completeFilledCircle(Editor& editor, int x, int y) {
  (void)y;
  // Concentric circles, outermost first, on either side of the anchor; the centre keeps the
  // colour the points stored into it.
  for (int r = std::abs(editor.state.anchorX - x); r >= 1; --r)
    sweep(editor, static_cast<float>(r), static_cast<float>(r));
}

void completeFilledEllipse(Editor& editor, int x, int y) {
  const EditorState& s = editor.state;
  const float rx = static_cast<float>(s.anchorX - x);
  // The vertical extent shrinks to the horizontal run through the anchor, above or below.
  for (int ry = std::abs(y - s.anchorY); ry >= 0; --ry) sweep(editor, rx, static_cast<float>(ry));
}

}  // namespace vgasprite
