// The line, box, circle and fill rules of the display.
#include "platform/draw.h"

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
  const int adx = x2 - x1;
  const int dy = y2 - y1;
  const int ady = std::abs(dy);
  const int sy = dy >= 0 ? 1 : -1;
  int x = x1, y = y1;
  const auto plot = [&] {
    if (pen.next()) canvas.setPixel(x, y, colour);
  };
  if (ady < adx) {
    // The step threshold is 3/4 of a pixel, not the midpoint: (0,0)-(10,1) steps after three.
    int e = 4 * ady - adx;
    for (int i = 0; i <= adx; ++i) {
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
    int e = 4 * adx - ady;
    for (int i = 0; i <= ady; ++i) {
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
    for (int i = 0; i <= ady; ++i) {
      plot();
      y += sy;
    }
  }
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
  const int r = static_cast<int>(std::nearbyint(radius));
  // s = 256 means no scaling; scaleY says whether the vertical or the horizontal offsets scale.
  int s = 256;
  bool scaleY = true;
  if (aspect) {
    if (*aspect <= 1.0f) {
      s = static_cast<int>(std::nearbyint(256.0f * *aspect));
    } else {
      s = static_cast<int>(std::nearbyint(256.0f / *aspect));
      scaleY = false;
    }
  }
  const auto scale = [s](int v) {
    const int n = s * v + 128;
    return n >= 0 ? n / 256 : -((-n + 255) / 256);  // floor division
  };
  const auto plot8 = [&](int a, int b) {
    if (scaleY) {
      const int sb = scale(b), sa = scale(a);
      canvas.setPixel(cx + a, cy + sb, c);
      canvas.setPixel(cx - a, cy + sb, c);
      canvas.setPixel(cx + a, cy - sb, c);
      canvas.setPixel(cx - a, cy - sb, c);
      canvas.setPixel(cx + b, cy + sa, c);
      canvas.setPixel(cx - b, cy + sa, c);
      canvas.setPixel(cx + b, cy - sa, c);
      canvas.setPixel(cx - b, cy - sa, c);
    } else {
      const int sa = scale(a), sb = scale(b);
      canvas.setPixel(cx + sa, cy + b, c);
      canvas.setPixel(cx - sa, cy + b, c);
      canvas.setPixel(cx + sa, cy - b, c);
      canvas.setPixel(cx - sa, cy - b, c);
      canvas.setPixel(cx + sb, cy + a, c);
      canvas.setPixel(cx - sb, cy + a, c);
      canvas.setPixel(cx + sb, cy - a, c);
      canvas.setPixel(cx - sb, cy - a, c);
    }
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
