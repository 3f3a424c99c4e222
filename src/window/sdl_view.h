// Where the canvas lands in the window and back: the whole-number scale, the black letterbox,
// window points to canvas pixels, and the canvas through its palette into texture pixels.
// Pure functions, so that they are tested without a display.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/canvas.h"
#include "platform/pointer_tracker.h"

namespace vgasprite {

// The largest whole number by which the canvas fits the area, at least 1.
int wholeScale(int canvasWidth, int canvasHeight, int areaWidth, int areaHeight);

// The canvas picture inside the window's drawable, in output pixels; the rest is black.
struct ViewRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const ViewRect&) const = default;
};

// Centred at the largest whole-number scale that fits, never below 1: a window smaller than the
// canvas (where the window manager ignores the minimum size) cuts the picture evenly at its
// edges instead of dropping rows and columns of pixels.
ViewRect fitCanvas(int canvasWidth, int canvasHeight, int outputWidth, int outputHeight);

inline constexpr std::string_view kProgramTitle = "vgasprite";
// The window's title: the sprite file's name, then the program's; the program's alone without a
// file. Bytes of the name that are no UTF-8 show as U+FFFD.
std::string windowTitle(const std::filesystem::path& file);
// Comfort mode's marks: "*" before the name for unsaved frames, a note after it in parentheses
// ("ship.qba (recovered copy) - vgasprite").
struct TitleMarks {
  bool unsaved = false;
  std::string recoveredNote;
};
std::string markedWindowTitle(const std::filesystem::path& file, const TitleMarks& marks);

// The canvas pixel under an output pixel position; a position on the letterbox or outside the
// window gives the nearest pixel on the canvas's edge.
CanvasPixel canvasPointAt(const ViewRect& view, int canvasWidth, int canvasHeight, double outputX,
                          double outputY);

// Palette entries as texture pixels (ARGB8888, opaque).
using TexturePalette = std::array<std::uint32_t, 256>;
TexturePalette texturePalette(const Palette& palette);

// Colour indices, row by row, into ARGB8888 rows that lie pitch bytes apart.
void convertCanvas(const std::uint8_t* indices, int width, int height,
                   const TexturePalette& colours, void* pixels, int pitch);

}  // namespace vgasprite
