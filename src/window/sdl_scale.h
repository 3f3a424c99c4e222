// The canvas into window pixels without a renderer: which parts changed since the last picture,
// and those parts through the palette at the whole-number scale (nearest pixel). Pure functions,
// so that they are tested without a display.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "window/sdl_view.h"

namespace vgasprite {

// A rectangle of canvas pixels: columns x .. x + w - 1, rows y .. y + h - 1.
struct CanvasRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const CanvasRect&) const = default;
};

// Rows of the canvas taken together when looking for changes: a text row. At most one
// rectangle per band, so a picture never needs more than height / kChangeBandRows of them.
inline constexpr int kChangeBandRows = 16;

// The parts where `now` differs from `before` (both width x height colour indices): for every
// band of kChangeBandRows rows with a difference, the columns from its first to its last one.
std::vector<CanvasRect> changedRects(const std::uint8_t* before, const std::uint8_t* now, int width,
                                     int height);

// Palette entries as pixels of the window's format: `bytesPerPixel` 2, 3 or 4, the value in
// the low bytes.
using WindowPalette = std::array<std::uint32_t, 256>;

// Where the pixels go: the window's picture, `pitch` bytes from one row to the next.
struct PixelTarget {
  void* pixels = nullptr;
  int pitch = 0;
  int bytesPerPixel = 4;
  int width = 0, height = 0;
};

// Paints the canvas rectangle into the target where the view places it, every canvas pixel as a
// scale x scale square; a view that is no whole multiple of the canvas paints nothing. Returns
// the target pixels it painted, inside the view.
ViewRect paintScaled(const std::uint8_t* indices, int canvasWidth, int canvasHeight,
                     const CanvasRect& rect, const ViewRect& view, const WindowPalette& colours,
                     const PixelTarget& target);

// Paints the target black outside the view (the letterbox).
void paintLetterbox(const ViewRect& view, std::uint32_t black, const PixelTarget& target);

}  // namespace vgasprite
