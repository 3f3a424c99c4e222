// Lines, boxes, circles and flood fills on the Canvas, with the display's exact pixel rules.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/canvas.h"

namespace vgasprite {

inline constexpr std::uint16_t kSolid = 0xFFFF;

// Both end points included; the pattern's highest bit decides the first pixel.
void drawLine(Canvas& canvas, int x1, int y1, int x2, int y2, int colour,
              std::uint16_t pattern = kSolid);

// The four sides in the order: along y2, along y1, at x2, at x1; the pattern runs on across them.
void drawBox(Canvas& canvas, int x1, int y1, int x2, int y2, int colour,
             std::uint16_t pattern = kSolid);

// Midpoint circle; an aspect scales the vertical offsets (a <= 1) or the horizontal ones (a > 1).
void drawCircle(Canvas& canvas, int x, int y, float radius, int colour,
                std::optional<float> aspect = std::nullopt);

// Fills the region around (x, y) bounded by borderColour (-1: the paint colour) by runs.
void floodFill(Canvas& canvas, int x, int y, int paintColour, int borderColour);

}  // namespace vgasprite
