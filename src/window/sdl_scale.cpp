// Changed parts of the canvas and their whole-number nearest scaling into window pixels.
#include "window/sdl_scale.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace vgasprite {

// Finds which parts of a canvas differ from the previous picture and paints such parts, enlarged
// by a whole number, into raw window memory. A changed rectangle stays in canvas pixels until
// paintScaled cuts it to the visible area, looks up its colours and returns the window rectangle
// it covered. The area around the view belongs to paintLetterbox, so a full repaint needs both.
// Nothing is kept between calls: the caller supplies both pictures, the mapped colours and the
// target, whose memory must stay writable during the painting.
std::vector<CanvasRect> changedRects(const std::uint8_t* before, const std::uint8_t* now, int width,
                                     int height) {
  std::vector<CanvasRect> rects;
  const auto w = static_cast<std::size_t>(width);
  for (int top = 0; top < height; top += kChangeBandRows) {
    const int bottom = std::min(height, top + kChangeBandRows);
    // These start values mean no difference yet: the first differing row replaces them through min
    // and max, and a last of -1 marks an unchanged band.
    int first = width, last = -1, firstRow = -1, lastRow = -1;
    for (int y = top; y < bottom; ++y) {
      const std::uint8_t* a = before + static_cast<std::size_t>(y) * w;
      const std::uint8_t* b = now + static_cast<std::size_t>(y) * w;
      if (std::memcmp(a, b, w) == 0) continue;
      // The rows are known to differ, so both scans stop at a differing pixel and need no bounds
      // check.
      int x0 = 0;
      while (a[x0] == b[x0]) ++x0;
      int x1 = width - 1;
      while (a[x1] == b[x1]) --x1;
      first = std::min(first, x0);
      last = std::max(last, x1);
      if (firstRow < 0) firstRow = y;
      lastRow = y;
    }
    // The rectangle encloses all differences of the band. Changes at column 10 of row 3 and column
    // 40 of row 5 give x 10, y 3, width 31, height 3, including unchanged pixels between them.
    if (last >= 0) rects.push_back({first, firstRow, last - first + 1, lastRow - firstRow + 1});
  }
  return rects;
}

namespace {

// Writes one pixel in the machine's byte order. Copying bytes keeps it valid at addresses not
// aligned for a wider type.
void store(std::uint8_t* at, std::uint32_t value, int bytesPerPixel) {
  switch (bytesPerPixel) {
    case 4:
      std::memcpy(at, &value, 4);
      break;
    case 2: {
      const auto v = static_cast<std::uint16_t>(value);
      std::memcpy(at, &v, 2);
      break;
    }
    default:  // 3: the low three bytes in the machine's byte order
      if constexpr (std::endian::native == std::endian::little) {
        at[0] = static_cast<std::uint8_t>(value);
        at[1] = static_cast<std::uint8_t>(value >> 8);
        at[2] = static_cast<std::uint8_t>(value >> 16);
      } else {
        at[0] = static_cast<std::uint8_t>(value >> 16);
        at[1] = static_cast<std::uint8_t>(value >> 8);
        at[2] = static_cast<std::uint8_t>(value);
      }
      break;
  }
}

// The pitch counts bytes and may include padding after the last pixel, so rows are found through
// it and not through the width.
std::uint8_t* rowAt(const PixelTarget& target, int y) {
  return static_cast<std::uint8_t*>(target.pixels) + static_cast<std::ptrdiff_t>(y) * target.pitch;
}

}  // namespace

ViewRect paintScaled(const std::uint8_t* indices, int canvasWidth, int canvasHeight,
                     const CanvasRect& rect, const ViewRect& view, const WindowPalette& colours,
                     const PixelTarget& target) {
  if (canvasWidth <= 0 || canvasHeight <= 0 || view.w <= 0 || view.h <= 0) return {};
  const int bpp = target.bytesPerPixel;
  const int scale = view.w / canvasWidth;
  // fitCanvas gives only whole multiples of the canvas; any other view paints nothing.
  if (scale < 1 || view.w != canvasWidth * scale || view.h != canvasHeight * scale) return {};
  // A view larger than the target (a window below the canvas size) is cut at the target's
  // edges: only the canvas pixels that lie wholly inside it are painted.
  const auto visible = [scale](int offset, int targetSize, int canvasSize, int& first, int& end) {
    // The start rounds up and the end rounds down, which leaves out pixels cut by an edge. At
    // offset -3 and scale 2, canvas pixel 1 covers -1 and 0, so the first is (3 + 1) / 2 = 2. With
    // a target of 10, the end is 13 / 2 = 6, as pixel 6 would cover 9 and 10.
    first = offset < 0 ? (-offset + scale - 1) / scale : 0;
    end = std::min(canvasSize, offset < targetSize ? (targetSize - offset) / scale : 0);
  };
  int visibleX0 = 0, visibleX1 = 0, visibleY0 = 0, visibleY1 = 0;
  visible(view.x, target.width, canvasWidth, visibleX0, visibleX1);
  visible(view.y, target.height, canvasHeight, visibleY0, visibleY1);
  const int x0 = std::max(rect.x, visibleX0);
  const int x1 = std::min(rect.x + rect.w, visibleX1);
  const int y0 = std::max(rect.y, visibleY0);
  const int y1 = std::min(rect.y + rect.h, visibleY1);
  // Covers an empty rectangle as well as one wholly outside the target.
  if (x0 >= x1 || y0 >= y1) return {};
  const std::size_t rowBytes = static_cast<std::size_t>(x1 - x0) * static_cast<std::size_t>(scale) *
                               static_cast<std::size_t>(bpp);
  for (int y = y0; y < y1; ++y) {
    const std::uint8_t* source = indices + static_cast<std::ptrdiff_t>(y) * canvasWidth;
    const int top = view.y + y * scale;
    std::uint8_t* first = rowAt(target, top) + (view.x + x0 * scale) * bpp;
    std::uint8_t* out = first;
    // Four-byte pixels are the direct path, written as whole words; the other sizes go through
    // store.
    if (bpp == 4) {
      auto* out32 = reinterpret_cast<std::uint32_t*>(out);
      for (int x = x0; x < x1; ++x) {
        const std::uint32_t v = colours[source[x]];
        for (int k = 0; k < scale; ++k) *out32++ = v;
      }
    } else {
      for (int x = x0; x < x1; ++x) {
        const std::uint32_t v = colours[source[x]];
        for (int k = 0; k < scale; ++k, out += bpp) store(out, v, bpp);
      }
    }
    // The first window row of a canvas row is finished, so the other scale - 1 rows are plain
    // copies of it.
    for (int k = 1; k < scale; ++k)
      std::memcpy(rowAt(target, top + k) + (view.x + x0 * scale) * bpp, first, rowBytes);
  }
  // In window pixels, ready for a partial update. With the view at x 40, y 0 and scale 2, canvas
  // rectangle 10, 3, 31, 3 becomes 60, 6, 62, 6.
  return {view.x + x0 * scale, view.y + y0 * scale, (x1 - x0) * scale, (y1 - y0) * scale};
}

void paintLetterbox(const ViewRect& view, std::uint32_t black, const PixelTarget& target) {
  const int bpp = target.bytesPerPixel;
  const auto fill = [&](int x0, int y0, int x1, int y1) {
    // Clamping makes a strip empty where the view reaches past the target, as with a negative
    // view.y above, so nothing is written outside the memory.
    x0 = std::clamp(x0, 0, target.width);
    x1 = std::clamp(x1, 0, target.width);
    y0 = std::clamp(y0, 0, target.height);
    y1 = std::clamp(y1, 0, target.height);
    for (int y = y0; y < y1; ++y) {
      std::uint8_t* out = rowAt(target, y) + x0 * bpp;
      for (int x = x0; x < x1; ++x, out += bpp) store(out, black, bpp);
    }
  };
  if (view.w <= 0 || view.h <= 0) {
    fill(0, 0, target.width, target.height);
    return;
  }
  // The upper and lower strips take the full width and the side strips just the view's rows, so
  // the four never overlap.
  fill(0, 0, target.width, view.y);                              // above
  fill(0, view.y + view.h, target.width, target.height);         // below
  fill(0, view.y, view.x, view.y + view.h);                      // left
  fill(view.x + view.w, view.y, target.width, view.y + view.h);  // right
}

}  // namespace vgasprite
