// Captured screen rectangles in the display's planar byte layout (the layout of ".qba" payloads):
// a width word, a height word, then per row four plane rows of ceil(width / 8) bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/canvas.h"

namespace vgasprite {

enum class PasteAction { Copy, Xor };

enum class [[nodiscard]] ImageStatus{
    Ok,
    OutsideScreen,   // the rectangle does not lie wholly on the screen
    BufferTooSmall,  // the buffer cannot hold the header or the rows it announces
};

struct ImageHeader {
  int width;
  int height;
};

inline constexpr std::size_t kImageHeaderBytes = 4;

constexpr std::size_t planeRowBytes(int width) { return (static_cast<std::size_t>(width) + 7) / 8; }
constexpr std::size_t imageBytes(int width, int height) {
  return kImageHeaderBytes + static_cast<std::size_t>(height) * 4 * planeRowBytes(width);
}

// Reads the two header words; nullopt-like status when fewer than four bytes are given.
ImageStatus readImageHeader(std::span<const std::uint8_t> buffer, ImageHeader& header);

// Copies the rectangle (both corners included) into the start of the buffer.
ImageStatus captureImage(const Canvas& canvas, int x1, int y1, int x2, int y2,
                         std::span<std::uint8_t> buffer);

// Puts the image with its top-left pixel at (x, y); checks everything before drawing.
ImageStatus pasteImage(Canvas& canvas, int x, int y, std::span<const std::uint8_t> buffer,
                       PasteAction action);
// The same, except that the part of the image off the screen is left out instead of refused.
ImageStatus pasteImageClipped(Canvas& canvas, int x, int y, std::span<const std::uint8_t> buffer,
                              PasteAction action);

}  // namespace vgasprite
