// The chrome of the full redraw, step by step: later drawings win where two touch.
#include "screen/chrome.h"

#include <cmath>

#include "core/editor.h"
#include "platform/draw.h"
#include "screen/buttons.h"
#include "screen/grid.h"
#include "screen/status.h"

namespace vgasprite {

namespace {

// Paints the fixed parts of the editor screen in numbered steps, from the palette to the outermost
// frame. While drawing, drawChrome also copies the widget centres from kWidgetLayout into the
// editor's state and selects the point tool, so it changes more than pixels. Text is printed in
// whatever colour the canvas holds, so a step that changes it has to put 15 back for the labels
// that follow.
void printAt(Editor& editor, int row, int column, std::string_view cp437) {
  editor.canvas.setCursor(row, column);
  editor.canvas.printText(cp437, LineBreak::Yes);
}

// One entry of the menu row: its label, then the bevel around its face box.
void menuEntry(Editor& editor, const MenuLabel& label, int x1, int x2) {
  printAt(editor, 28, label.column, menuLabelText(editor, label));
  drawButtonFrame(editor, x1, 430, x2, 450);
}

void drawPalette(Editor& editor) {
  Canvas& canvas = editor.canvas;
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 5; ++i) {
      const int x1 = 385 + 20 * j, y1 = 70 + 20 * i;
      // Colours run down each column: j = 1, i = 2 gives 8 at (405, 110), and the last cell, j =
      // 2, i = 4, gives 15. Colour 0 has no cell.
      canvas.fillBox(x1, y1, x1 + 20, y1 + 20, 1 + 5 * j + i);
      drawBox(canvas, x1, y1, x1 + 20, y1 + 20, 15);
    }
    // The cells span 385 to 445 by 70 to 170, so these two rings lie just outside them and no
    // later column paints over them.
    drawBox(canvas, 384, 69, 446, 171, 7);
    drawBox(canvas, 383, 68, 447, 172, 8);
  }
}

void drawHelpButton(Editor& editor) {
  Canvas& canvas = editor.canvas;
  canvas.fillBox(602, 430, 622, 450, 14);
  // The inner ring is 4 only for now: together with the glyph, also in 4, it bounds the flood
  // below. The last line turns it to 15 like the other buttons.
  drawBevel(canvas, 602, 430, 622, 450, 4, 7, 8);
  canvas.setTextColour(4);
  printAt(editor, 28, 77, "?");
  // The menu labels printed later set no colour of their own and rely on this.
  canvas.setTextColour(15);
  // The text cell's black background turns yellow up to the border of the glyph and face.
  floodFill(canvas, 604, 432, 14, 4);
  drawBox(canvas, 602, 430, 622, 450, 15);
}

}  // namespace

void drawChrome(Editor& editor) {
  EditorState& s = editor.state;
  Canvas& canvas = editor.canvas;
  WidgetCentres& w = s.widgets;
  const WidgetCentres& at = kWidgetLayout;

  drawPalette(editor);  // 1

  for (int f = 1; f <= kSpriteFrames; ++f) {  // 2
    outlineThumbnail(canvas, f, 15);
    fillMarkerSlot(canvas, f, 8);
  }

  // The loop has just reset the slots to 8. When start and end are the same frame, the end's 14 is
  // what stays, being drawn second.
  fillMarkerSlot(canvas, s.startFrame, 1);  // 3
  // Under the default rounding mode halves go to the even frame: 2.5 marks frame 2, 3.5 marks
  // frame 4.
  fillMarkerSlot(canvas, static_cast<int>(std::nearbyint(s.endFrame)), 14);

  // The box starts one pixel outside the preview, so the bevel leaves the preview's own pixels
  // alone.
  drawBevel(canvas, kPreviewX1 - 1, kPreviewY1 - 1, kPreviewX2 + 1, kPreviewY2 + 1, 15, 7,
            8);  // 4

  w.leftArrow = at.leftArrow;  // 5
  drawLeftArrow(editor);
  w.rightArrow = at.rightArrow;
  drawRightArrow(editor);
  w.downArrow = at.downArrow;
  drawDownArrow(editor);
  w.upArrow = at.upArrow;
  drawUpArrow(editor);

  w.playButton = at.playButton;  // 6
  drawButtonFace(editor, at.playButton, 1);
  drawPlayIcon(editor);

  // A pointer to member picks the same widget in both the state and the layout, so the recorded
  // centre and the drawn face cannot differ. A new button with a face in 7 needs just one more
  // row.
  struct ToolButton {  // 7
    WidgetCentre WidgetCentres::*centre;
    void (*icon)(Editor&);
  };
  static constexpr ToolButton kSeventhStep[] = {
      {&WidgetCentres::circleButton, drawCircleIcon},
      {&WidgetCentres::filledCircleButton, drawFilledCircleIcon},
      {&WidgetCentres::ellipseButton, drawEllipseIcon},
      {&WidgetCentres::filledEllipseButton, drawFilledEllipseIcon},
      {&WidgetCentres::lineButton, drawLineIcon},
      {&WidgetCentres::pointButton, drawPointIcon},
      {&WidgetCentres::boxButton, drawBoxIcon},
      {&WidgetCentres::filledBoxButton, drawFilledBoxIcon},
      {&WidgetCentres::flipLeftRightButton, drawFlipLeftRightIcon},
  };
  for (const ToolButton& b : kSeventhStep) {
    w.*b.centre = at.*b.centre;
    drawButtonFace(editor, at.*b.centre, 7);
    b.icon(editor);
  }

  canvas.setTextColour(15);  // 8
  printSpeedReadout(editor);

  w.flipTopBottomButton = at.flipTopBottomButton;  // 9
  drawButtonFace(editor, at.flipTopBottomButton, 7);
  drawFlipTopBottomIcon(editor);
  w.mirrorLeftRightButton = at.mirrorLeftRightButton;
  drawButtonFace(editor, at.mirrorLeftRightButton, 7);
  drawMirrorLeftRightIcon(editor);

  w.mirrorTopBottomButton = at.mirrorTopBottomButton;  // 10
  drawButtonFace(editor, at.mirrorTopBottomButton, 7);
  w.undoButton = at.undoButton;
  // This face is 40 by 20, which drawButtonFace cannot make, so its box is written out and does
  // not follow the centre in the layout.
  canvas.fillBox(382, 450, 422, 470, 10);
  drawButtonFrame(editor, 382, 450, 422, 470);
  drawUndoIcon(editor);
  drawMirrorTopBottomIcon(editor);

  w.stopButton = at.stopButton;  // 11
  drawButtonFace(editor, at.stopButton, 1);
  drawStopIcon(editor);
  w.pauseButton = at.pauseButton;
  drawButtonFace(editor, at.pauseButton, 1);
  drawPauseIcon(editor);
  w.fasterButton = at.fasterButton;
  canvas.fillBox(440, 203, 450, 213, 1);
  drawButtonFrame(editor, 440, 203, 450, 213);
  drawFasterIcon(editor);
  w.slowerButton = at.slowerButton;
  // The two small buttons are as close as they can be: the outer rings of both fall on y = 215, in
  // the same colour 8.
  canvas.fillBox(440, 217, 450, 227, 1);
  drawButtonFrame(editor, 440, 217, 450, 227);
  drawSlowerIcon(editor);

  w.helpButton = at.helpButton;  // 12
  drawHelpButton(editor);

  drawBevel(canvas, 465, 3, 637, 477, 15, 7, 8);  // 13

  drawColourSwatch(editor);  // 14

  drawBox(canvas, 15, 383, 337, 417, 7);  // 15
  drawBox(canvas, 14, 382, 338, 418, 8);

  const int c = s.currentFrame;  // 16
  // Has to come after step 2, which outlines all thumbnails in 15.
  outlineThumbnail(canvas, c, 4);

  markedFrameBall(editor);  // 17

  s.pointTool = 1;  // 18

  w.newButton = at.newButton;  // 19
  menuEntry(editor, kNewLabel, 25, 65);
  w.loadButton = at.loadButton;
  menuEntry(editor, kLoadLabel, 73, 123);
  w.saveButton = at.saveButton;
  menuEntry(editor, kSaveLabel, 132, 212);

  drawBox(canvas, 4, 4, 368, 368, 7);  // 20
  drawBox(canvas, 3, 3, 369, 369, 8);

  w.quitButton = at.quitButton;  // 21
  menuEntry(editor, kQuitLabel, 235, 295);

  // This recolours the inner ring around the point icon at (390, 300) from 15 to 1, in agreement
  // with pointTool set in step 18.
  drawBox(canvas, 380, 290, 400, 310, 1);  // 22: the selected tool

  // Drawn last because the bevel of step 13 reaches up to y = 1 and 2 with 8 and 7; the frame puts
  // its own 7 and 15 there, unbroken across the screen.
  drawBox(canvas, 0, 0, 639, 479, 8);  // 23
  drawBox(canvas, 1, 1, 638, 478, 7);
  drawBox(canvas, 2, 2, 637, 477, 15);
}

}  // namespace vgasprite
