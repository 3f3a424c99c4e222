// The reference painter and the start-up screen drawn with it.
#include "support/reference_screen.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>

#include "platform/font.h"

namespace vgasprite::test {

// Paints into a buffer of one colour byte per pixel, stored row by row, and builds the expected
// start-up screen with it. Shapes end in set, which drops points outside the screen, while flood
// and the pointer first read what is there through get, whose -1 marks the outside. The start-up
// screen is a fixed sequence of such calls on one painter: later shapes cover earlier ones, and
// floods depend on the outlines drawn before them, so the order of the steps is part of the
// result.
int ReferenceScreen::get(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return -1;
  return pixels[static_cast<std::size_t>(y) * width + x];
}

void ReferenceScreen::set(int x, int y, int colour) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  pixels[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint8_t>(colour);
}

void ReferenceScreen::fill(int x1, int y1, int x2, int y2, int colour) {
  for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
    for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) set(x, y, colour);
}

void ReferenceScreen::outline(int x1, int y1, int x2, int y2, int colour) {
  const int left = std::min(x1, x2), right = std::max(x1, x2);
  const int top = std::min(y1, y2), bottom = std::max(y1, y2);
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      if (x == left || x == right || y == top || y == bottom) set(x, y, colour);
}

// The corners must come in order, x1 <= x2 and y1 <= y2: outline sorts them only after they were
// moved, so swapped corners would shrink the outer rings instead of growing them.
void ReferenceScreen::bevel(int x1, int y1, int x2, int y2) {
  outline(x1, y1, x2, y2, 15);
  outline(x1 - 1, y1 - 1, x2 + 1, y2 + 1, 7);
  outline(x1 - 2, y1 - 2, x2 + 2, y2 + 2, 8);
}

void ReferenceScreen::line(int x1, int y1, int x2, int y2, int colour) {
  // Going left to right keeps adx at zero or more, so the integer divisions below round down as
  // floor does. Vertical direction is carried by sy alone.
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int adx = x2 - x1, ady = std::abs(y2 - y1), sy = y2 >= y1 ? 1 : -1;
  if (adx == 0) {
    for (int k = 0; k <= ady; ++k) set(x1, y1 + sy * k, colour);
  } else if (ady < adx) {  // the row of column x1 + k is y1 + sy * floor(k * ady / adx + 3/4)
    // For (385, 250) to (395, 245), adx is 10 and ady 5: k = 1 gives (20 + 30) / 40 = 1 and so row
    // 249, k = 2 gives 70 / 40 = 1, the same row. At k = adx the offset is exactly ady, so the end
    // point is hit.
    for (int k = 0; k <= adx; ++k)
      set(x1 + k, y1 + sy * ((4 * k * ady + 3 * adx) / (4 * adx)), colour);
  } else {
    // Steep lines step by row instead, so no row is left without a pixel. Exact diagonals come
    // here too and move one column a row.
    for (int k = 0; k <= ady; ++k)
      set(x1 + (4 * k * adx + 3 * ady) / (4 * ady), y1 + sy * k, colour);
  }
}

void ReferenceScreen::circle(int cx, int cy, int radius, int colour, std::optional<float> aspect) {
  // The aspect becomes a whole number of 256ths and squeezes only the vertical offsets. With 0.5,
  // s is 128 and radius 8 gives (128 * 8 + 128) / 256 = 4: 8 pixels to each side, 4 up and down.
  const int s = aspect ? static_cast<int>(std::lround(256.0f * *aspect)) : 256;
  const auto scaled = [s](int v) { return (s * v + 128) / 256; };
  // The walk covers one eighth of the circle, from (0, radius) to the diagonal, and mirrors each
  // point into the other eighths. The sign of d tells whether b must shrink. Radius 2 visits (0,
  // 2), (1, 2) and (2, 1).
  int a = 0, b = radius, d = 1 - radius;
  for (;;) {
    for (int sx : {-1, 1}) {
      for (int sy : {-1, 1}) {
        set(cx + sx * a, cy + sy * (aspect ? scaled(b) : b), colour);
        set(cx + sx * b, cy + sy * (aspect ? scaled(a) : a), colour);
      }
    }
    // Tested after plotting, so the point on or just past the diagonal is drawn, and radius 0
    // still gives one pixel.
    if (a >= b) break;
    if (d >= 0) {
      // Both updates of d use a and b from before their step, so they must stay ahead of --b and
      // ++a.
      d += 2 - 2 * b;
      --b;
    }
    d += 2 * a + 3;
    ++a;
  }
}

void ReferenceScreen::flood(int x, int y, int paint, int border) {
  // A start on the border colour or off the screen paints nothing; the index below relies on this
  // check.
  if (get(x, y) == border || get(x, y) < 0) return;
  std::vector<bool> seen(pixels.size());
  std::deque<std::pair<int, int>> queue{{x, y}};
  seen[static_cast<std::size_t>(y) * width + x] = true;
  std::vector<std::pair<int, int>> region;
  while (!queue.empty()) {
    const auto [px, py] = queue.front();
    queue.pop_front();
    region.emplace_back(px, py);
    // Only the four direct neighbours are followed, so an outline whose pixels touch just at
    // corners still holds the fill in. Pixels already in the paint colour do not stop it, unless
    // that is the border colour too.
    for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      const int nx = px + dx, ny = py + dy;
      const int c = get(nx, ny);
      if (c < 0 || c == border) continue;
      const std::size_t i = static_cast<std::size_t>(ny) * width + nx;
      if (seen[i]) continue;
      // Marked when queued, not when taken out, so a pixel reached from two sides enters the
      // region once.
      seen[i] = true;
      queue.emplace_back(nx, ny);
    }
  }
  for (const auto& [px, py] : region) set(px, py, paint);
}

void ReferenceScreen::text(int row, int column, std::string_view cp437, int colour) {
  for (const char ch : cp437) {
    // The cast keeps codes above 127 from becoming negative indices where char is signed.
    const auto& glyph = kVgaFont[static_cast<unsigned char>(ch)];
    // Row and column count from 1 in cells of 8 by 16 pixels: row 12, column 51 starts at (400,
    // 176). Bit 7 is the leftmost pixel. Clear bits are painted 0, so text wipes the background of
    // its cell.
    for (int j = 0; j < 16; ++j)
      for (int i = 0; i < 8; ++i)
        set(8 * (column - 1) + i, 16 * (row - 1) + j, (glyph[j] >> (7 - i)) & 1 ? colour : 0);
    ++column;
  }
}

// Inverts a cross of 11 by 11 pixels; corner (4, 4) puts its centre at (10, 10), with arms from 5
// to 15. The centre is left alone. A second call at the same place restores the picture.
void ReferenceScreen::xorPointerAt(int cornerX, int cornerY) {
  for (int k = 1; k <= 11; ++k) {
    if (k == 6) continue;
    set(cornerX + k, cornerY + 6, get(cornerX + k, cornerY + 6) ^ 15);
    set(cornerX + 6, cornerY + k, get(cornerX + 6, cornerY + k) ^ 15);
  }
}

void ReferenceScreen::gridCell(int x, int y, int colour) {
  fill(12 * x - 6, 12 * y - 6, 12 * x + 6, 12 * y + 6, colour);
  outline(12 * x - 6, 12 * y - 6, 12 * x + 6, 12 * y + 6, kCellOutline[colour]);
}

// Frame 1's cell (1, 1) lands on (17, 386) and cell (30, 30) on (46, 415), clear of the box
// outline at 16 to 48 by 384 to 416.
void ReferenceScreen::thumbnailPixel(int frame, int x, int y, int colour) {
  set(32 * frame - 16 + x, 385 + y, colour);
}

// Each call restarts the sequence and runs through the earlier fills, keeping the last 961 draws:
// fill 2 drops draws 0 to 960. The first draw makes x 11837123, whose top two bits are 2, so
// colour 7. The product stays below 2^48 and cannot overflow.
std::vector<std::uint8_t> referenceNoise(int fill) {
  std::uint64_t x = 327680;
  std::vector<std::uint8_t> colours;
  for (int n = 0; n < 961 * fill; ++n) {
    x = (x * 16598013 + 12820163) % (1u << 24);
    // r = x / 2^24, so floor(4 r) is the top two of the 24 bits.
    static constexpr std::uint8_t kByQuarter[4] = {15, 8, 7, 0};
    if (n >= 961 * (fill - 1)) colours.push_back(kByQuarter[x >> 22]);
  }
  return colours;
}

namespace {

// The icon is a plain function pointer, so its lambdas cannot capture; they get the painter as an
// argument and use absolute screen coordinates.
struct Button {
  int cx, cy, face;
  void (*icon)(ReferenceScreen&);
};

void faceOf(ReferenceScreen& r, const Button& b) {
  r.fill(b.cx - 10, b.cy - 10, b.cx + 10, b.cy + 10, b.face);
  r.bevel(b.cx - 10, b.cy - 10, b.cx + 10, b.cy + 10);
}

// The face goes first because its fill would wipe out the icon.
void drawButtons(ReferenceScreen& r, std::initializer_list<Button> buttons) {
  for (const Button& b : buttons) {
    faceOf(r, b);
    b.icon(r);
  }
}

// The three lines must close around (cx, cy), or the flood would run out over the screen.
void arrow(ReferenceScreen& r, int a[3][4], int cx, int cy) {
  for (int i = 0; i < 3; ++i) r.line(a[i][0], a[i][1], a[i][2], a[i][3], 4);
  r.flood(cx, cy, 4, 4);
}

void mirrorTopBottomIcon(ReferenceScreen& r) {
  r.line(406, 425, 424, 425, 4);
  r.circle(415, 421, 2, 4);
  r.circle(415, 429, 2, 4);
}

void bar(ReferenceScreen& r, int x1, int y1, int x2, int y2) {
  r.fill(x1, y1, x2, y2, 4);
  r.outline(x1, y1, x2, y2, 12);
}

}  // namespace

ReferenceScreen referenceStartupScreen() {
  ReferenceScreen r;
  // The second noise fill covers the same square as the first, so painting its colours alone gives
  // the final picture.
  const std::vector<std::uint8_t> noise = referenceNoise(2);
  for (int x = 400, n = 0; x <= 430; ++x)
    for (int y = 200; y <= 230; ++y) r.set(x, y, noise[n++]);
  for (int x = 1; x <= 30; ++x)
    for (int y = 1; y <= 30; ++y) r.gridCell(x, y, 0);
  // The pointer inverts what lies beneath it, so the grid cells have to be there already.
  r.xorPointerAt(4, 4);

  // 1. palette
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 5; ++i) {
      // Colours run down each column: 1 to 5, 6 to 10, 11 to 15. Column j = 1, row i = 2 holds 8
      // at (405, 110) to (425, 130). Colour 0 has no field.
      r.fill(385 + 20 * j, 70 + 20 * i, 405 + 20 * j, 90 + 20 * i, 1 + 5 * j + i);
      r.outline(385 + 20 * j, 70 + 20 * i, 405 + 20 * j, 90 + 20 * i, 15);
    }
    r.outline(384, 69, 446, 171, 7);
    r.outline(383, 68, 447, 172, 8);
  }
  // 2, 3. strip boxes, marker slots, start and end markers
  for (int f = 1; f <= 10; ++f) {
    r.outline(32 * f - 16, 384, 32 * f + 16, 416, 15);
    r.fill(32 * f - 8, 419, 32 * f + 8, 423, 8);
  }
  r.fill(32 * 1 - 8, 419, 32 * 1 + 8, 423, 1);
  r.fill(32 * 10 - 8, 419, 32 * 10 + 8, 423, 14);
  // 4. preview frame
  r.outline(399, 199, 431, 231, 15);
  r.outline(398, 198, 432, 232, 7);
  r.outline(397, 197, 433, 233, 8);
  // 5. arrows: left, right, down, up
  int left[3][4] = {{166, 375, 174, 371}, {166, 375, 174, 379}, {174, 371, 174, 379}};
  int right[3][4] = {{176, 371, 184, 375}, {176, 379, 184, 375}, {176, 371, 176, 379}};
  int down[3][4] = {{371, 176, 375, 184}, {379, 176, 375, 184}, {371, 176, 379, 176}};
  int up[3][4] = {{371, 174, 375, 166}, {379, 174, 375, 166}, {371, 174, 379, 174}};
  arrow(r, left, 170, 375);
  arrow(r, right, 180, 375);
  arrow(r, down, 375, 180);
  arrow(r, up, 375, 170);
  // 6, 7. play, then the tool buttons and the left-right flip
  drawButtons(r, {
                     {390, 250, 1,
                      [](ReferenceScreen& s) {
                        s.line(385, 250, 395, 245, 12);
                        s.line(385, 250, 395, 255, 12);
                        s.line(395, 245, 395, 255, 12);
                        // The border differs from the paint here, so the triangle keeps its edges
                        // in 12 around a core of 4.
                        s.flood(390, 250, 4, 12);
                      }},
                     {390, 350, 7, [](ReferenceScreen& s) { s.circle(390, 350, 8, 4); }},
                     {415, 350, 7,
                      [](ReferenceScreen& s) {
                        s.circle(415, 350, 8, 4);
                        s.flood(415, 350, 4, 4);
                      }},
                     {390, 375, 7, [](ReferenceScreen& s) { s.circle(390, 375, 8, 4, 0.5f); }},
                     {415, 375, 7,
                      [](ReferenceScreen& s) {
                        s.circle(415, 375, 8, 4, 0.5f);
                        s.flood(415, 375, 4, 4);
                      }},
                     {415, 300, 7, [](ReferenceScreen& s) { s.line(409, 294, 421, 306, 4); }},
                     {390, 300, 7, [](ReferenceScreen& s) { s.set(390, 300, 4); }},
                     {390, 325, 7, [](ReferenceScreen& s) { s.outline(384, 319, 396, 331, 4); }},
                     {415, 325, 7, [](ReferenceScreen& s) { s.fill(409, 319, 421, 331, 4); }},
                     {390, 400, 7,
                      [](ReferenceScreen& s) {
                        s.line(390, 391, 390, 409, 4);
                        s.circle(394, 400, 2, 4);
                      }},
                 });
  // 8. speed readout: 100 - 50
  r.text(12, 51, " 50 ", 15);
  // 9, 10. top-bottom flip, left-right mirror; top-bottom mirror with undo drawn before its icon
  drawButtons(r, {
                     {415, 400, 7,
                      [](ReferenceScreen& s) {
                        s.line(406, 400, 424, 400, 4);
                        s.circle(415, 404, 2, 4);
                      }},
                     {390, 425, 7,
                      [](ReferenceScreen& s) {
                        s.line(390, 416, 390, 434, 4);
                        s.circle(386, 425, 2, 4);
                        s.circle(394, 425, 2, 4);
                      }},
                     {415, 425, 7, [](ReferenceScreen&) {}},
                 });
  r.fill(382, 450, 422, 470, 10);
  r.bevel(382, 450, 422, 470);
  r.line(392, 460, 412, 460, 4);
  r.line(392, 460, 397, 455, 4);
  r.line(392, 460, 397, 465, 4);
  // This button's entry in the list above has an empty icon; this call completes it.
  mirrorTopBottomIcon(r);
  // 11. stop, pause, faster, slower
  drawButtons(r, {
                     {415, 250, 1, [](ReferenceScreen& s) { bar(s, 410, 245, 420, 255); }},
                     {440, 250, 1,
                      [](ReferenceScreen& s) {
                        bar(s, 435, 245, 438, 255);
                        bar(s, 442, 245, 445, 255);
                      }},
                 });
  // These two faces are 11 pixels wide instead of the 21 that faceOf paints, so they are drawn by
  // hand.
  r.fill(440, 203, 450, 213, 1);
  r.bevel(440, 203, 450, 213);
  r.line(442, 208, 448, 208, 4);
  r.line(445, 205, 445, 211, 4);
  r.fill(440, 217, 450, 227, 1);
  r.bevel(440, 217, 450, 227);
  r.line(442, 222, 448, 222, 4);
  // 12. help button
  r.fill(602, 430, 622, 450, 14);
  r.outline(602, 430, 622, 450, 4);
  r.outline(601, 429, 623, 451, 7);
  r.outline(600, 428, 624, 452, 8);
  r.text(28, 77, "?", 4);
  // The text left a block of colour 0 around the question mark. This flood turns it back to 14,
  // held in by the outline in 4 and going around the glyph, also in 4. Only then may the outline
  // change to 15.
  r.flood(604, 432, 14, 4);
  r.outline(602, 430, 622, 450, 15);
  // 13. info panel frame
  r.outline(465, 3, 637, 477, 15);
  r.outline(464, 2, 638, 478, 7);
  r.outline(463, 1, 639, 479, 8);
  // 14. colour swatch in colour 15
  r.fill(400, 10, 430, 40, 15);
  r.bevel(400, 10, 430, 40);
  // 15. strip frame
  r.outline(15, 383, 337, 417, 7);
  r.outline(14, 382, 338, 418, 8);
  // 16. frame 1 current
  r.outline(16, 384, 48, 416, 4);
  // 17. the ball over frame 1
  for (const auto& [radius, colour] : {std::pair{3, 8}, {2, 7}, {1, 15}}) {
    r.circle(32, 375, radius, colour);
    r.flood(32, 375, colour, colour);
  }
  // 19 to 21. menu row and grid frame
  r.text(28, 5, "Neu", 15);
  r.bevel(25, 430, 65, 450);
  r.text(28, 11, "Laden", 15);
  r.bevel(73, 430, 123, 450);
  r.text(28, 18, "Speichern", 15);
  r.bevel(132, 430, 212, 450);
  r.outline(4, 4, 368, 368, 7);
  r.outline(3, 3, 369, 369, 8);
  r.text(28, 32, "Ende", 15);
  r.bevel(235, 430, 295, 450);
  // 22. the point tool marked
  r.outline(380, 290, 400, 310, 1);
  // 23. screen frame
  r.outline(0, 0, 639, 479, 8);
  // Rows 1 and 2 cross the info panel's frame, which put 8 and 7 there; coming last, the screen
  // frame leaves 7 and 15.
  r.outline(1, 1, 638, 478, 7);
  r.outline(2, 2, 637, 477, 15);
  return r;
}

}  // namespace vgasprite::test
