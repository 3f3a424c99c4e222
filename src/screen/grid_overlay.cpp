// The onion skin's marks and a live shape's cells on the grid, and their removal.
#include "screen/grid_overlay.h"

#include <cstddef>

#include "core/editor.h"
#include "screen/grid.h"
#include "screen/pointer.h"

namespace vgasprite {

namespace {

constexpr int kMarkHalf = 2;  // the mark spans the centre pixel and two on each side

std::size_t cellIndex(int x, int y) {
  const int index = (x - 1) * kFrameSize + (y - 1);
  return static_cast<std::size_t>(index);
}

}  // namespace

void drawOnionMark(Editor& editor, int x, int y, int colour) {
  const int cx = cellCentre(x), cy = cellCentre(y);
  // Every other pixel: faint beside a painted cell, and never a cell of its own colour.
  for (int dy = -kMarkHalf; dy <= kMarkHalf; ++dy)
    for (int dx = -kMarkHalf; dx <= kMarkHalf; ++dx)
      if ((dx + dy) % 2 == 0) editor.canvas.setPixel(cx + dx, cy + dy, colour);
}

void showGridOverlay(Editor& editor, const FrameImage* shown) {
  const int f = editor.state.currentFrame;
  const bool onion = editor.comfort() && editor.tools.onionSkin && f > 1 && f <= kSpriteFrames;
  GridOverlay now;
  now.frame = static_cast<std::int16_t>(f);
  // The grid of another frame has been drawn whole since: nothing of the old cells is left.
  if (editor.gridOverlay.frame != f) editor.gridOverlay = GridOverlay{};
  bool any = false;
  forEachCell([&](int x, int y) {
    const std::size_t i = cellIndex(x, y);
    const int own = editor.frames.at(f, x, y);
    const int colour = shown ? (*shown)[i] : own;
    const bool live = colour != own;
    const bool mark = onion && colour == 0 && editor.frames.at(f - 1, x, y) != 0;
    now.cells[i] = live || mark;
    any = any || now.cells[i];
  });
  if (!any && now.cells == editor.gridOverlay.cells) {
    editor.gridOverlay.frame = now.frame;
    return;
  }
  hidePointer(editor);
  // The cells left are drawn first, so that a shown cell keeps its outline over theirs.
  forEachCell([&](int x, int y) {
    const std::size_t i = cellIndex(x, y);
    if (editor.gridOverlay.cells[i] && !now.cells[i])
      drawGridCell(editor, x, y, editor.frames.at(f, x, y));
  });
  forEachCell([&](int x, int y) {
    const std::size_t i = cellIndex(x, y);
    if (!now.cells[i]) return;
    const int own = editor.frames.at(f, x, y);
    const int colour = shown ? (*shown)[i] : own;
    if (colour != own) drawGridCell(editor, x, y, colour);
    if (onion && colour == 0 && editor.frames.at(f - 1, x, y) != 0)
      drawOnionMark(editor, x, y, editor.frames.at(f - 1, x, y));
  });
  showPointer(editor);
  editor.gridOverlay = now;
}

}  // namespace vgasprite
