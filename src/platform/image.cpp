// Capture and paste of planar images, with every rectangle checked against the screen first.
#include "platform/image.h"

#include <algorithm>

namespace vgasprite {

// Converts between canvas pixels, one colour byte each, and a buffer with a four-byte header and
// four one-bit planes per row. Capture refuses a rectangle or buffer that does not fit before it
// writes a byte. Both pastes first check the buffer against its own header, then share one decoder
// that clips to the canvas; the strict paste also demands that the whole image lies on it. Header
// words are stored low byte first.
ImageStatus readImageHeader(std::span<const std::uint8_t> buffer, ImageHeader& header) {
  if (buffer.size() < kImageHeaderBytes) return ImageStatus::BufferTooSmall;
  header.width = buffer[0] | (buffer[1] << 8);
  header.height = buffer[2] | (buffer[3] << 8);
  return ImageStatus::Ok;
}

ImageStatus captureImage(const Canvas& canvas, int x1, int y1, int x2, int y2,
                         std::span<std::uint8_t> buffer) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // With the corners sorted, two opposite ones inside mean the whole rectangle is inside.
  if (!canvas.contains(x1, y1) || !canvas.contains(x2, y2)) return ImageStatus::OutsideScreen;
  const int width = x2 - x1 + 1, height = y2 - y1 + 1;
  if (buffer.size() < imageBytes(width, height)) return ImageStatus::BufferTooSmall;
  buffer[0] = static_cast<std::uint8_t>(width & 0xFF);
  buffer[1] = static_cast<std::uint8_t>(width >> 8);
  buffer[2] = static_cast<std::uint8_t>(height & 0xFF);
  buffer[3] = static_cast<std::uint8_t>(height >> 8);
  const std::size_t rowBytes = planeRowBytes(width);
  std::uint8_t* out = buffer.data() + kImageHeaderBytes;
  // The loop below only sets bits, so old contents must go first; this also leaves the unused bits
  // of a row's last byte at zero.
  std::fill_n(out, height * 4 * rowBytes, 0);
  const std::uint8_t* pixels = canvas.pixels();
  for (int r = 0; r < height; ++r) {
    const std::uint8_t* src = pixels + (y1 + r) * canvas.width() + x1;
    std::uint8_t* planes = out + r * 4 * rowBytes;
    for (int n = 0; n < width; ++n) {
      const unsigned colour = src[n];
      // Column 10 goes to byte 1 with mask 0x20; colour 5 sets that bit in planes 0 and 2.
      const auto bit = static_cast<std::uint8_t>(0x80u >> (n & 7));
      const std::size_t byte = static_cast<std::size_t>(n) >> 3;
      for (int k = 0; k < 4; ++k)
        if (colour & (1u << k)) planes[k * rowBytes + byte] |= bit;
    }
  }
  return ImageStatus::Ok;
}

namespace {

// Ok guarantees that every row the header announces is in the buffer; pasteOnScreenPart reads
// without checking again.
ImageStatus readWholeImage(std::span<const std::uint8_t> buffer, ImageHeader& header) {
  if (const auto status = readImageHeader(buffer, header); status != ImageStatus::Ok) return status;
  if (buffer.size() < imageBytes(header.width, header.height)) return ImageStatus::BufferTooSmall;
  return ImageStatus::Ok;
}

// Decodes the planes of the rows and columns of the image that fall on the screen.
void pasteOnScreenPart(Canvas& canvas, int x, int y, const ImageHeader& header,
                       std::span<const std::uint8_t> buffer, PasteAction action) {
  // At x = -3 an image 8 wide starts with column 3, which lands on canvas column 0. An image
  // wholly off the canvas gets an end at or below its start, so the loops draw nothing.
  const int firstRow = std::max(0, -y), endRow = std::min(header.height, canvas.height() - y);
  const int firstCol = std::max(0, -x), endCol = std::min(header.width, canvas.width() - x);
  // Taken from the full width, not the visible part, as the planes are spaced by it.
  const std::size_t rowBytes = planeRowBytes(header.width);
  const std::uint8_t* rows = buffer.data() + kImageHeaderBytes;
  std::uint8_t* pixels = canvas.pixels();
  for (int r = firstRow; r < endRow; ++r) {
    std::uint8_t* dst = pixels + static_cast<std::ptrdiff_t>(y + r) * canvas.width();
    const std::uint8_t* planes = rows + static_cast<std::size_t>(r) * 4 * rowBytes;
    for (int n = firstCol; n < endCol; ++n) {
      const auto bit = static_cast<std::uint8_t>(0x80u >> (n & 7));
      const std::size_t byte = static_cast<std::size_t>(n) >> 3;
      std::uint8_t colour = 0;
      for (int k = 0; k < 4; ++k)
        if (planes[static_cast<std::size_t>(k) * rowBytes + byte] & bit)
          colour |= static_cast<std::uint8_t>(1u << k);
      // With Xor, colour 0 leaves a pixel alone and a second paste at the same place restores the
      // first.
      if (action == PasteAction::Copy)
        dst[x + n] = colour;
      else
        dst[x + n] ^= colour;
    }
  }
}

}  // namespace

ImageStatus pasteImage(Canvas& canvas, int x, int y, std::span<const std::uint8_t> buffer,
                       PasteAction action) {
  ImageHeader header{};
  if (const auto status = readWholeImage(buffer, header); status != ImageStatus::Ok) return status;
  // Without this, a width of 0 would put the far corner at x - 1, and an empty image at x = 0
  // would be refused.
  if (header.width == 0 || header.height == 0) return ImageStatus::Ok;
  if (!canvas.contains(x, y) || !canvas.contains(x + header.width - 1, y + header.height - 1))
    return ImageStatus::OutsideScreen;
  pasteOnScreenPart(canvas, x, y, header, buffer, action);
  return ImageStatus::Ok;
}

ImageStatus pasteImageClipped(Canvas& canvas, int x, int y, std::span<const std::uint8_t> buffer,
                              PasteAction action) {
  ImageHeader header{};
  if (const auto status = readWholeImage(buffer, header); status != ImageStatus::Ok) return status;
  pasteOnScreenPart(canvas, x, y, header, buffer, action);
  return ImageStatus::Ok;
}

}  // namespace vgasprite
