// Flips through the scratch frame and in-place mirrors, each redrawing the whole frame.
#include "editing/transforms.h"

#include "core/editor.h"
#include "screen/grid.h"
#include "screen/pointer.h"

namespace vgasprite {

namespace {

enum class Axis { LeftRight, TopBottom };

// The partner of (x, y) across the frame's centre line.
int partnerX(Axis axis, int x) { return axis == Axis::LeftRight ? kFrameSize + 1 - x : x; }
int partnerY(Axis axis, int y) { return axis == Axis::TopBottom ? kFrameSize + 1 - y : y; }

void flip(Editor& editor, Axis axis) {
  const EditorState& s = editor.state;
  const int f = s.currentFrame, scratch = s.scratchFrame;
  hidePointer(editor);
  forEachCell([&](int x, int y) {
    editor.frames.at(scratch, x, y) = editor.frames.at(f, partnerX(axis, x), partnerY(axis, y));
  });
  forEachCell([&](int x, int y) { writeCell(editor, f, x, y, editor.frames.at(scratch, x, y)); });
  showPointer(editor);
}

// In place: the first cell of a pair takes its partner's colour before the partner is read
// back, which is what makes the result symmetric with the right or lower colour winning.
void mirror(Editor& editor, Axis axis) {
  const int f = editor.state.currentFrame;
  hidePointer(editor);
  forEachCell([&](int x, int y) {
    const std::int16_t t = editor.frames.at(f, partnerX(axis, x), partnerY(axis, y));
    writeCell(editor, f, x, y, t != 0 ? t : editor.frames.at(f, x, y));
  });
  showPointer(editor);
}

bool over(const Editor& editor, WidgetCentre centre) {
  return leftButtonActs(editor, centre, kHitZones.transformButton);
}

}  // namespace

void flipLeftRight(Editor& editor) { flip(editor, Axis::LeftRight); }
void flipTopBottom(Editor& editor) { flip(editor, Axis::TopBottom); }
void mirrorLeftRight(Editor& editor) { mirror(editor, Axis::LeftRight); }
void mirrorTopBottom(Editor& editor) { mirror(editor, Axis::TopBottom); }

void handleFirstTransformButtons(Editor& editor) {
  const WidgetCentres& w = editor.state.widgets;
  if (over(editor, w.flipTopBottomButton)) flipTopBottom(editor);
  if (over(editor, w.mirrorTopBottomButton)) mirrorTopBottom(editor);
  if (over(editor, w.mirrorLeftRightButton)) mirrorLeftRight(editor);
}

void handleFlipLeftRightButton(Editor& editor) {
  if (over(editor, editor.state.widgets.flipLeftRightButton)) flipLeftRight(editor);
}

}  // namespace vgasprite
