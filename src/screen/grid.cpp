// Grid cells, thumbnail pixels, thumbnail outlines and the marked-frame ball.
#include "screen/grid.h"

#include <cstdint>
#include <cstring>

#include "core/editor.h"
#include "platform/draw.h"

namespace vgasprite {

int cellOutlineColour(int colour) {
  // A dark colour gets its light partner as outline and a light colour its dark partner.
  if (colour == 0 || colour == 7) return 8;
  if (colour == 8) return 7;
  if (colour >= 1 && colour <= 6) return colour + 8;
  return colour - 8;
}

void drawGridCell(Editor& editor, int x, int y, int colour) {
  Canvas& canvas = editor.canvas;
  const int x1 = cellCentre(x) - kCellHalf, y1 = cellCentre(y) - kCellHalf;
  const int x2 = cellCentre(x) + kCellHalf, y2 = cellCentre(y) + kCellHalf;
  const int outline = cellOutlineColour(colour);
  if (!canvas.contains(x1, y1) || !canvas.contains(x2, y2)) {
    canvas.fillBox(x1, y1, x2, y2, colour);
    drawBox(canvas, x1, y1, x2, y2, outline);
    return;
  }
  // A full redraw draws 900 cells: write the finished cell, its ring in the outline colour and
  // the inside in the fill colour, row by row, instead of a fill and four sides over it.
  constexpr int kSide = 2 * kCellHalf + 1;
  std::uint8_t* row = canvas.pixels() + y1 * canvas.width() + x1;
  const auto fill = static_cast<std::uint8_t>(colour), ring = static_cast<std::uint8_t>(outline);
  std::memset(row, ring, kSide);
  for (int r = 1; r < kSide - 1; ++r) {
    row += canvas.width();
    row[0] = ring;
    std::memset(row + 1, fill, kSide - 2);
    row[kSide - 1] = ring;
  }
  std::memset(row + canvas.width(), ring, kSide);
}

void plotThumbnailPixel(Editor& editor, int frame, int x, int y, int colour) {
  editor.canvas.setPixel(thumbnailPixelX(frame, x), thumbnailPixelY(y), colour);
}

void writeCell(Editor& editor, int frame, int x, int y, int colour) {
  editor.frames.at(frame, x, y) = static_cast<std::int16_t>(colour);
  if (frame == editor.state.currentFrame) drawGridCell(editor, x, y, colour);
  plotThumbnailPixel(editor, frame, x, y, colour);
}

void redrawGrid(Editor& editor) {
  const int f = editor.state.currentFrame;
  forEachCell([&](int x, int y) {
    const int colour = editor.frames.at(f, x, y);
    drawGridCell(editor, x, y, colour);
    plotThumbnailPixel(editor, f, x, y, colour);
  });
}

void redrawThumbnail(Editor& editor, int frame) {
  forEachCell([&](int x, int y) {
    plotThumbnailPixel(editor, frame, x, y, editor.frames.at(frame, x, y));
  });
}

void drawGridCells(Editor& editor) {
  const int f = editor.state.currentFrame;
  forEachCell([&](int x, int y) { drawGridCell(editor, x, y, editor.frames.at(f, x, y)); });
}

void drawAllFrames(Editor& editor) {
  // The grid is drawn during the pass over frame 1's thumbnail, whatever frame is current.
  for (int f = 1; f <= kSpriteFrames; ++f) {
    forEachCell([&](int x, int y) {
      plotThumbnailPixel(editor, f, x, y, editor.frames.at(f, x, y));
      if (f == 1) drawGridCell(editor, x, y, editor.frames.at(editor.state.currentFrame, x, y));
    });
  }
}

void outlineThumbnail(Canvas& canvas, int frame, int colour) {
  drawBox(canvas, thumbnailLeft(frame), kThumbnailTop, thumbnailRight(frame), kThumbnailBottom,
          colour);
}

void fillMarkerSlot(Canvas& canvas, int frame, int colour) {
  canvas.fillBox(markerSlotLeft(frame), kMarkerSlotTop, markerSlotRight(frame), kMarkerSlotBottom,
                 colour);
}

void markCurrentThumbnail(Editor& editor) {
  for (int f = 1; f <= kSpriteFrames; ++f) outlineThumbnail(editor.canvas, f, 15);
  outlineThumbnail(editor.canvas, editor.state.currentFrame, 4);
}

void markedFrameBall(Editor& editor) {
  const int x = ballX(editor.state.markedFrame), y = kBallY;
  for (const auto& [radius, colour] : {std::pair{3, 8}, {2, 7}, {1, 15}}) {
    drawCircle(editor.canvas, x, y, static_cast<float>(radius), colour);
    floodFill(editor.canvas, x, y, colour, colour);
  }
}

}  // namespace vgasprite
