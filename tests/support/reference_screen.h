// An independent, slow reference of the editor screen for tests: a plain painter that follows
// the pixel rules in their closed forms (lines by their floor formula, circles by the midpoint
// walk, fills by a breadth-first search), and the start-up screen built with it from the layout.
//
// Usage:
//   ReferenceScreen expected = referenceStartupScreen();
//   EXPECT_TRUE(screenMatches(editor.canvas, expected.pixels));
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace vgasprite::test {

// Every colour's grid-cell outline, written out rather than computed: a dark colour gets its
// light partner, a light colour its dark partner, black and light grey dark grey, dark grey
// light grey.
inline constexpr int kCellOutline[16] = {8, 9, 10, 11, 12, 13, 14, 8, 7, 1, 2, 3, 4, 5, 6, 7};

class ReferenceScreen {
 public:
  ReferenceScreen(int screenWidth = 640, int screenHeight = 480)
      : width(screenWidth),
        height(screenHeight),
        pixels(static_cast<std::size_t>(screenWidth) * static_cast<std::size_t>(screenHeight)) {}

  int width, height;
  std::vector<std::uint8_t> pixels;

  int get(int x, int y) const;
  void set(int x, int y, int colour);
  void fill(int x1, int y1, int x2, int y2, int colour);
  void outline(int x1, int y1, int x2, int y2, int colour);
  // outline in 15, then 7 one pixel outside, then 8 two pixels outside
  void bevel(int x1, int y1, int x2, int y2);
  void line(int x1, int y1, int x2, int y2, int colour);
  void circle(int x, int y, int radius, int colour, std::optional<float> aspect = std::nullopt);
  void flood(int x, int y, int paint, int border);
  void text(int row, int column, std::string_view cp437, int colour);
  void xorPointerAt(int cornerX, int cornerY);

  // Cell (x, y), 1 to 30, of the enlarged grid: the 13-pixel square centred on (12 x, 12 y)
  // filled in the colour, with its outline in kCellOutline's colour. Neighbours share an edge,
  // so the cell drawn last shows there.
  void gridCell(int x, int y, int colour);
  // Cell (x, y)'s pixel in the thumbnail of frame 1 to 10, inside the thumbnail's box.
  void thumbnailPixel(int frame, int x, int y, int colour);
};

// The random sequence's noise colour for each of 961 draws, in drawing order (x outer, y inner).
std::vector<std::uint8_t> referenceNoise(int fill);  // fill 1 = the first fill of the run

// The screen right after start-up: two noise fills, the empty grid and strip, the pointer at
// (4, 4) and the chrome with frame 1 current, colour 15, range 1..10, speed 50.
ReferenceScreen referenceStartupScreen();

}  // namespace vgasprite::test
