// Button faces, bevels and icons of the editor screen.
#include "screen/buttons.h"

#include "core/editor.h"
#include "platform/draw.h"

namespace vgasprite {

namespace {

// Draws bevels, button faces and icons straight onto the editor's canvas. Faces take their place
// from a widget centre, but the icons use fixed screen coordinates, so moving a centre in the
// layout moves the face and leaves the icon behind. An icon must be drawn after its face, whose
// fill would cover it. Filled icons are a closed outline flooded from a point inside it.
constexpr int kIcon = 4;
constexpr int kIconEdge = 12;

void line(Editor& editor, int x1, int y1, int x2, int y2, int colour = kIcon) {
  drawLine(editor.canvas, x1, y1, x2, y2, colour);
}

void circle(Editor& editor, int x, int y, int radius) {
  drawCircle(editor.canvas, x, y, static_cast<float>(radius), kIcon);
}

// The flood stops at `border`. By default that is the fill colour itself, so outline and inside
// merge into one shape; an outline in another colour has to be named.
void flood(Editor& editor, int x, int y, int border = kIcon) {
  floodFill(editor.canvas, x, y, kIcon, border);
}

// A filled bar in 4 with its outline in 12, as on the Stop and Pause buttons.
void bar(Editor& editor, int x1, int y1, int x2, int y2) {
  editor.canvas.fillBox(x1, y1, x2, y2, kIcon);
  drawBox(editor.canvas, x1, y1, x2, y2, kIconEdge);
}

}  // namespace

// The rings grow outwards from the face: a face from x = 380 to 400 has its outer ring at 378 and
// 402, so a neighbour needs room for two more pixels on each side.
void drawBevel(Canvas& canvas, int x1, int y1, int x2, int y2, int inner, int middle, int outer) {
  drawBox(canvas, x1, y1, x2, y2, inner);
  drawBox(canvas, x1 - 1, y1 - 1, x2 + 1, y2 + 1, middle);
  drawBox(canvas, x1 - 2, y1 - 2, x2 + 2, y2 + 2, outer);
}

void drawButtonFrame(Editor& editor, int x1, int y1, int x2, int y2) {
  drawBevel(editor.canvas, x1, y1, x2, y2, 15, 7, 8);
}

void clearInfoPanel(Canvas& canvas) {
  canvas.fillBox(kInfoPanelX1, kInfoPanelY1, kInfoPanelX2, kInfoPanelY2, 0);
}

void drawButtonFace(Editor& editor, WidgetCentre c, int colour) {
  // The fill comes first because the bevel's inner ring lies on the face's own edge pixels.
  editor.canvas.fillBox(c.x - 10, c.y - 10, c.x + 10, c.y + 10, colour);
  drawButtonFrame(editor, c.x - 10, c.y - 10, c.x + 10, c.y + 10);
}

void drawColourSwatch(Editor& editor) {
  // The colour is read at the time of the call, so a new currentColour shows only after another
  // call.
  editor.canvas.fillBox(400, 10, 430, 40, editor.state.currentColour);
  drawButtonFrame(editor, 400, 10, 430, 40);
}

void drawPlayIcon(Editor& editor) {
  line(editor, 385, 250, 395, 245, kIconEdge);
  line(editor, 385, 250, 395, 255, kIconEdge);
  line(editor, 395, 245, 395, 255, kIconEdge);
  // The outline is in 12, so the flood must be told to stop there and not at 4.
  flood(editor, 390, 250, kIconEdge);
}

void drawStopIcon(Editor& editor) { bar(editor, 410, 245, 420, 255); }

void drawPauseIcon(Editor& editor) {
  // The bars leave x = 439 to 441 free, a gap centred on 440.
  bar(editor, 435, 245, 438, 255);
  bar(editor, 442, 245, 445, 255);
}

void drawFasterIcon(Editor& editor) {
  line(editor, 442, 208, 448, 208);
  line(editor, 445, 205, 445, 211);
}

void drawSlowerIcon(Editor& editor) { line(editor, 442, 222, 448, 222); }

void drawPointIcon(Editor& editor) { editor.canvas.setPixel(390, 300, kIcon); }

void drawLineIcon(Editor& editor) { line(editor, 409, 294, 421, 306); }

void drawBoxIcon(Editor& editor) { drawBox(editor.canvas, 384, 319, 396, 331, kIcon); }

void drawFilledBoxIcon(Editor& editor) { editor.canvas.fillBox(409, 319, 421, 331, kIcon); }

void drawCircleIcon(Editor& editor) { circle(editor, 390, 350, 8); }

void drawFilledCircleIcon(Editor& editor) {
  circle(editor, 415, 350, 8);
  flood(editor, 415, 350);
}

void drawEllipseIcon(Editor& editor) { drawCircle(editor.canvas, 390, 375, 8.0f, kIcon, 0.5f); }

void drawFilledEllipseIcon(Editor& editor) {
  drawCircle(editor.canvas, 415, 375, 8.0f, kIcon, 0.5f);
  flood(editor, 415, 375);
}

void drawFlipLeftRightIcon(Editor& editor) {
  line(editor, 390, 391, 390, 409);
  circle(editor, 394, 400, 2);
}

void drawFlipTopBottomIcon(Editor& editor) {
  line(editor, 406, 400, 424, 400);
  circle(editor, 415, 404, 2);
}

// Two circles, each 4 pixels from the axis at x = 390, set this apart from the flip icon, which
// has one.
void drawMirrorLeftRightIcon(Editor& editor) {
  line(editor, 390, 416, 390, 434);
  circle(editor, 386, 425, 2);
  circle(editor, 394, 425, 2);
}

void drawMirrorTopBottomIcon(Editor& editor) {
  line(editor, 406, 425, 424, 425);
  circle(editor, 415, 421, 2);
  circle(editor, 415, 429, 2);
}

void drawUndoIcon(Editor& editor) {
  line(editor, 392, 460, 412, 460);
  line(editor, 392, 460, 397, 455);
  line(editor, 392, 460, 397, 465);
}

// The three lines must meet: the flood stops only at colour 4, and a gap would let it run out over
// the screen.
void drawLeftArrow(Editor& editor) {
  line(editor, 166, 375, 174, 371);
  line(editor, 166, 375, 174, 379);
  line(editor, 174, 371, 174, 379);
  flood(editor, 170, 375);
}

void drawRightArrow(Editor& editor) {
  line(editor, 176, 371, 184, 375);
  line(editor, 176, 379, 184, 375);
  line(editor, 176, 371, 176, 379);
  flood(editor, 180, 375);
}

void drawDownArrow(Editor& editor) {
  line(editor, 371, 176, 375, 184);
  line(editor, 379, 176, 375, 184);
  line(editor, 371, 176, 379, 176);
  flood(editor, 375, 180);
}

// This is the left arrow with x and y exchanged, as the down arrow is the right one; a change of
// shape belongs in both of a pair.
void drawUpArrow(Editor& editor) {
  line(editor, 371, 174, 375, 166);
  line(editor, 379, 174, 375, 166);
  line(editor, 371, 174, 379, 174);
  flood(editor, 375, 170);
}

}  // namespace vgasprite
