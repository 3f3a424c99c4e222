// The line, box, circle and fill rules of the display.
#include "platform/draw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace vgasprite {

namespace {

// Rotates the pattern left once per pixel; the bit that leaves the top decides the pixel.
struct PatternPen {
  std::uint16_t pattern;
  bool next() {
    const bool on = (pattern & 0x8000u) != 0;
    pattern = static_cast<std::uint16_t>((pattern << 1) | (on ? 1u : 0u));
    return on;
  }
};

void lineWithPen(Canvas& canvas, int x1, int y1, int x2, int y2, int colour, PatternPen& pen) {
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  // 64-bit steps and error terms: far-off end points are clipped, never overflowed.
  const std::int64_t adx = std::int64_t{x2} - x1;
  const std::int64_t dy = std::int64_t{y2} - y1;
  const std::int64_t ady = dy < 0 ? -dy : dy;
  const int sy = dy >= 0 ? 1 : -1;
  std::int64_t x = x1, y = y1;
  const auto plot = [&] {
    if (pen.next() && x >= 0 && y >= 0 && x < canvas.width() && y < canvas.height())
      canvas.setPixel(static_cast<int>(x), static_cast<int>(y), colour);
  };
  if (ady < adx) {
    // The step threshold is 3/4 of a pixel, not the midpoint: (0,0)-(10,1) steps after three.
    std::int64_t e = 4 * ady - adx;
    for (std::int64_t i = 0; i <= adx; ++i) {
      plot();
      if (e >= 0) {
        e += 4 * (ady - adx);
        y += sy;
      } else {
        e += 4 * ady;
      }
      ++x;
    }
  } else if (adx > 0) {
    std::int64_t e = 4 * adx - ady;
    for (std::int64_t i = 0; i <= ady; ++i) {
      plot();
      if (e >= 0) {
        e += 4 * (adx - ady);
        ++x;
      } else {
        e += 4 * adx;
      }
      y += sy;
    }
  } else {
    for (std::int64_t i = 0; i <= ady; ++i) {
      plot();
      y += sy;
    }
  }
}

// Rounds to the nearest whole number, halves to even, held to a range where the walks stay
// finite and the offsets cannot overflow; not-a-number counts as 0.
int roundedWithin(double value, double limit) {
  if (std::isnan(value)) return 0;
  return static_cast<int>(roundHalfEven(std::clamp(value, -limit, limit)));
}

}  // namespace

void drawLine(Canvas& canvas, int x1, int y1, int x2, int y2, int colour, std::uint16_t pattern) {
  PatternPen pen{pattern};
  lineWithPen(canvas, x1, y1, x2, y2, canvas.resolve(colour), pen);
}

void drawBox(Canvas& canvas, int x1, int y1, int x2, int y2, int colour, std::uint16_t pattern) {
  const int c = canvas.resolve(colour);
  if (pattern == kSolid) {
    // Only a pattern makes the side order visible; solid sides can be filled directly.
    canvas.fillBox(x1, y2, x2, y2, c);
    canvas.fillBox(x1, y1, x2, y1, c);
    canvas.fillBox(x2, y1, x2, y2, c);
    canvas.fillBox(x1, y1, x1, y2, c);
    return;
  }
  PatternPen pen{pattern};
  lineWithPen(canvas, x1, y2, x2, y2, c, pen);
  lineWithPen(canvas, x1, y1, x2, y1, c, pen);
  lineWithPen(canvas, x2, y1, x2, y2, c, pen);
  lineWithPen(canvas, x1, y1, x1, y2, c, pen);
}

void drawCircle(Canvas& canvas, int cx, int cy, float radius, int colour,
                std::optional<float> aspect) {
  const int c = canvas.resolve(colour);
  // The editor's radii are a few dozen pixels; the limit only keeps absurd ones from walking on.
  constexpr double kLimit = 16777216.0;
  const int r = roundedWithin(radius, kLimit);
  // s = 256 means no scaling; scaleY says whether the vertical or the horizontal offsets scale.
  int s = 256;
  bool scaleY = true;
  if (aspect) {
    if (*aspect <= 1.0f) {
      s = roundedWithin(256.0f * *aspect, kLimit);
    } else {
      s = roundedWithin(256.0f / *aspect, kLimit);
      scaleY = false;
    }
  }
  // Floor division, for the offsets of a negative radius or aspect.
  const auto scale = [s](std::int64_t v) {
    const std::int64_t n = s * v + 128;
    return n >= 0 ? n / 256 : -((-n + 255) / 256);
  };
  const auto plot = [&](std::int64_t px, std::int64_t py) {
    if (px >= 0 && py >= 0 && px < canvas.width() && py < canvas.height())
      canvas.setPixel(static_cast<int>(px), static_cast<int>(py), c);
  };
  const std::int64_t x = cx, y = cy;
  const auto plot8 = [&](std::int64_t a, std::int64_t b) {
    // Without scaling, or with the vertical offsets scaled; a wide aspect scales the x offsets.
    const std::int64_t ax = scaleY ? a : scale(a), bx = scaleY ? b : scale(b);
    const std::int64_t ay = scaleY ? scale(a) : a, by = scaleY ? scale(b) : b;
    plot(x + ax, y + by);
    plot(x - ax, y + by);
    plot(x + ax, y - by);
    plot(x - ax, y - by);
    plot(x + bx, y + ay);
    plot(x - bx, y + ay);
    plot(x + bx, y - ay);
    plot(x - bx, y - ay);
  };
  int a = 0, b = r, d = 1 - r;
  for (;;) {
    plot8(a, b);
    if (a >= b) break;
    if (d >= 0) {
      d += 2 - 2 * b;
      --b;
    }
    d += 2 * a + 3;
    ++a;
  }
}

void floodFill(Canvas& canvas, int x, int y, int paintColour, int borderColour) {
  const int p = canvas.resolve(paintColour);
  const int q = borderColour == kTextColourArgument ? p : borderColour;
  if (!canvas.contains(x, y) || canvas.getPixel(x, y) == q) return;
  const int width = canvas.width();
  std::uint8_t* pixels = canvas.pixels();
  std::vector<std::pair<int, int>> seeds{{x, y}};
  while (!seeds.empty()) {
    auto [sx, sy] = seeds.back();
    seeds.pop_back();
    std::uint8_t* row = pixels + sy * width;
    if (row[sx] == q) continue;
    int left = sx, right = sx;
    while (left > 0 && row[left - 1] != q) --left;
    while (right < width - 1 && row[right + 1] != q) ++right;
    // A run already all in the paint colour does not pass the fill on; this also ends the fill.
    bool changed = false;
    for (int i = left; i <= right; ++i) {
      if (row[i] != p) {
        row[i] = static_cast<std::uint8_t>(p);
        changed = true;
      }
    }
    if (!changed) continue;
    for (const int ny : {sy - 1, sy + 1}) {
      if (ny < 0 || ny >= canvas.height()) continue;
      const std::uint8_t* next = pixels + ny * width;
      for (int i = left; i <= right; ++i) {
        if (next[i] == q) continue;
        seeds.emplace_back(i, ny);
        while (i < right && next[i + 1] != q) ++i;
      }
    }
  }
}

}  // namespace vgasprite
