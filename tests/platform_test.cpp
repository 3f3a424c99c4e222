// Canvas, text, numbers, random sequence, lines, boxes, circles, fills and planar images.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <queue>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/canvas.h"
#include "platform/cp437.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/image.h"
#include "platform/random.h"

namespace vgasprite {
namespace {

using Rows = std::vector<std::string>;
using Pixels = std::vector<std::uint8_t>;

// The pixels of the rectangle (x1, y1)-(x2, y2) as hex digits, one string a row.
Rows grid(const Canvas& canvas, int x1, int y1, int x2, int y2) {
  Rows rows;
  for (int y = y1; y <= y2; ++y) {
    std::string row;
    for (int x = x1; x <= x2; ++x) {
      // getPixel gives -1 off the screen, shown as '-', so a window may reach past the edge. The
      // mask folds colours above 15 onto their low four bits: 200 shows as '8'.
      const int colour = canvas.getPixel(x, y);
      row += colour < 0 ? '-' : "0123456789abcdef"[colour & 15];
    }
    rows.push_back(row);
  }
  return rows;
}

// Lists expected and actual rows side by side, marking the rows that differ.
::testing::AssertionResult sameRows(const Rows& expected, const Rows& actual) {
  if (expected == actual) return ::testing::AssertionSuccess();
  auto result = ::testing::AssertionFailure() << "expected | actual\n";
  // Starts at the length of the word "expected" so that the columns line up with the heading. It
  // then covers the longest expected row, which keeps width - e.size() below from wrapping around.
  std::size_t width = 8;
  for (const auto& row : expected) width = std::max(width, row.size());
  // Runs to the longer of the two lists; a row missing on one side counts as empty and is marked.
  for (std::size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
    const std::string e = i < expected.size() ? expected[i] : "";
    const std::string a = i < actual.size() ? actual[i] : "";
    result << e << std::string(width - e.size(), ' ') << " | " << a << (e == a ? "" : "   <-")
           << "\n";
  }
  return result;
}

std::vector<std::uint8_t> screen(const Canvas& canvas) {
  // Two pointers in the braces select the vector's range constructor, so this is a copy, one byte
  // a pixel, row after row. Pixel (x, y) is at y * width + x. Tests keep such a copy to compare
  // with the canvas after drawing.
  return {canvas.pixels(), canvas.pixels() + canvas.pixelCount()};
}

int countColour(const Canvas& canvas, int colour) {
  return static_cast<int>(
      std::count(canvas.pixels(), canvas.pixels() + canvas.pixelCount(), colour));
}

// ---------------------------------------------------------------------------------------------
// Canvas: modes, palette, pixels, boxes

TEST(Canvas, ModesSetSizeClearThePixelsAndResetTheText) {
  Canvas canvas;
  // Pixels, text colour and cursor are all moved off their defaults first; otherwise a setMode
  // that left one of them alone would pass.
  canvas.fillBox(0, 0, 639, 479, 9);
  canvas.setTextColour(4);
  canvas.setCursor(12, 40);
  canvas.setMode(DisplayMode::playbackMode);
  EXPECT_EQ(canvas.width(), 320);
  EXPECT_EQ(canvas.height(), 200);
  EXPECT_EQ(countColour(canvas, 0), 320 * 200);
  EXPECT_EQ(canvas.textColour(), 15);
  EXPECT_EQ(canvas.cursorRow(), 1);
  EXPECT_EQ(canvas.cursorColumn(), 1);
  // Compares addresses, not colours: the first sixteen entries of the two palettes are equal, so
  // the address tells for certain which one is in use.
  EXPECT_EQ(&canvas.palette(), &playbackPalette());

  // Playback mode stores a whole byte a pixel, so 200 must come back unreduced. The return to
  // editor mode then has to clear it.
  canvas.setPixel(319, 199, 200);
  EXPECT_EQ(canvas.getPixel(319, 199), 200);
  canvas.setMode(DisplayMode::editorMode);
  EXPECT_EQ(canvas.width(), 640);
  EXPECT_EQ(canvas.height(), 480);
  // Cells are 8 x 16 pixels: 480 / 16 = 30 rows and 640 / 8 = 80 columns.
  EXPECT_EQ(canvas.textRows(), 30);
  EXPECT_EQ(canvas.textColumns(), 80);
  EXPECT_EQ(countColour(canvas, 0), 640 * 480);
  EXPECT_EQ(&canvas.palette(), &editorPalette());
}

TEST(Canvas, ClearScreenKeepsPaletteAndTextColour) {
  Canvas canvas;
  canvas.fillBox(10, 10, 300, 300, 12);
  canvas.setTextColour(4);
  canvas.setCursor(7, 9);
  // Unlike setMode, this leaves the text colour at 4; the pixels are cleared and the cursor goes
  // back to (1, 1) in both.
  canvas.clearScreen();
  EXPECT_EQ(countColour(canvas, 0), 640 * 480);
  EXPECT_EQ(canvas.textColour(), 4);
  EXPECT_EQ(canvas.cursorRow(), 1);
  EXPECT_EQ(canvas.cursorColumn(), 1);
  EXPECT_EQ(&canvas.palette(), &editorPalette());
}

TEST(Canvas, EditorPaletteIsTheSixteenColours) {
  const std::array<Rgb, 16> expected = {{
      // clang-format off
      {0, 0, 0}, {0, 0, 170}, {0, 170, 0}, {0, 170, 170},
      {170, 0, 0}, {170, 0, 170}, {170, 85, 0}, {170, 170, 170},
      {85, 85, 85}, {85, 85, 255}, {85, 255, 85}, {85, 255, 255},
      {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255},
      // clang-format on
  }};
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(editorPalette()[i], expected[i]) << "colour " << i;
    // The playback palette begins with the same sixteen colours, so a picture drawn with 0 to 15
    // looks the same in either mode.
    EXPECT_EQ(playbackPalette()[i], expected[i]) << "colour " << i;
  }
}

TEST(Canvas, PlaybackPaletteIsTheVgaDefault) {
  const Palette& p = playbackPalette();
  // 16..31: a grey ramp from black to white.
  EXPECT_EQ(p[16], (Rgb{0, 0, 0}));
  EXPECT_EQ(p[31], (Rgb{255, 255, 255}));
  for (int i = 16; i < 32; ++i) {
    EXPECT_TRUE(p[i].r == p[i].g && p[i].g == p[i].b) << i;
    // Entry 16 has no grey before it to compare with; from 17 on each must be brighter than the
    // last.
    if (i > 16) {
      EXPECT_GT(p[i].r, p[i - 1].r) << i;
    }
  }
  // The first hue block at full intensity and saturation: blue, magenta, red, yellow, green, cyan.
  EXPECT_EQ(p[32], (Rgb{0, 0, 255}));
  EXPECT_EQ(p[36], (Rgb{255, 0, 255}));
  EXPECT_EQ(p[40], (Rgb{255, 0, 0}));
  EXPECT_EQ(p[44], (Rgb{255, 255, 0}));
  EXPECT_EQ(p[48], (Rgb{0, 255, 0}));
  EXPECT_EQ(p[52], (Rgb{0, 255, 255}));
  // Nine blocks of 24 colours follow entry 32 and end at 247; the last eight entries are black.
  for (int i = 248; i < 256; ++i) EXPECT_EQ(p[i], (Rgb{0, 0, 0})) << i;
}

TEST(Canvas, ComputedCoordinatesRoundHalvesToEven) {
  // Halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4, and the same below zero. The
  // values just beside 2.5 show that nothing but an exact half is treated this way.
  const std::pair<double, int> cases[] = {{2.5, 2},  {3.5, 4},     {-2.5, -2},  {-3.5, -4},
                                          {0.5, 0},  {1.5, 2},     {2.4999, 2}, {2.5001, 3},
                                          {-0.4, 0}, {354.0, 354}, {-0.5, 0},   {7.75, 8}};
  for (const auto& [value, expected] : cases) EXPECT_EQ(roundHalfEven(value), expected) << value;
}

TEST(Canvas, PixelsOffTheScreen) {
  Canvas canvas;
  const std::pair<int, int> offScreen[] = {{-1, 0}, {0, -1}, {640, 0}, {0, 480}, {-5000, 9000}};
  for (const auto& [x, y] : offScreen) {
    canvas.setPixel(x, y, 9);
    EXPECT_EQ(canvas.getPixel(x, y), -1) << x << "," << y;
  }
  // Catches a write that landed elsewhere. Without a range check, (640, 0) would have index 640,
  // which is pixel (0, 1).
  EXPECT_EQ(countColour(canvas, 0), 640 * 480);
  canvas.setPixel(639, 479, 9);
  EXPECT_EQ(canvas.getPixel(639, 479), 9);
}

TEST(Canvas, FillBoxCornersInEitherOrder) {
  Canvas reference;
  for (int y = 3; y <= 7; ++y)
    for (int x = 2; x <= 9; ++x) reference.setPixel(x, y, 6);
  // All four ways of naming the same box by two opposite corners.
  const std::array<std::array<int, 4>, 4> orders = {
      {{2, 3, 9, 7}, {9, 7, 2, 3}, {9, 3, 2, 7}, {2, 7, 9, 3}}};
  for (const auto& c : orders) {
    Canvas canvas;
    canvas.fillBox(c[0], c[1], c[2], c[3], 6);
    EXPECT_TRUE(sameRows(grid(reference, 0, 0, 11, 9), grid(canvas, 0, 0, 11, 9)))
        << c[0] << "," << c[1] << " - " << c[2] << "," << c[3];
    // Both corners belong to the box: 8 columns by 5 rows are 40 pixels. The count covers the
    // whole canvas, which the 12 x 10 window does not.
    EXPECT_EQ(countColour(canvas, 6), 40);
  }
}

TEST(Canvas, FillBoxClipsAtTheEdges) {
  Canvas canvas;
  // What is left on the screen is x 0 to 2 by y 0 to 1, six pixels; the next box keeps x 637 to
  // 639 by y 478 to 479, again six.
  canvas.fillBox(-5, -5, 2, 1, 3);
  canvas.fillBox(637, 478, 900, 900, 5);
  canvas.fillBox(700, 10, 800, 20, 7);  // wholly off the screen
  EXPECT_EQ(countColour(canvas, 3), 3 * 2);
  EXPECT_EQ(countColour(canvas, 5), 3 * 2);
  EXPECT_EQ(countColour(canvas, 7), 0);
  EXPECT_TRUE(sameRows({"3330", "3330", "0000"}, grid(canvas, 0, 0, 3, 2)));
}

// Every drawing operation takes -1 as the current text colour.
TEST(Canvas, MinusOneIsTheTextColour) {
  // In each case -1 stands in the place of the drawing colour. For floodFill that is the paint,
  // while the border is 9; as nothing on the canvas has colour 9, the fill covers all of it.
  const std::vector<std::pair<const char*, std::function<void(Canvas&)>>> cases = {
      {"setPixel", [](Canvas& c) { c.setPixel(5, 5, -1); }},
      {"fillBox", [](Canvas& c) { c.fillBox(5, 5, 6, 6, -1); }},
      {"drawLine", [](Canvas& c) { drawLine(c, 5, 5, 9, 5, -1); }},
      {"drawBox", [](Canvas& c) { drawBox(c, 5, 5, 9, 9, -1); }},
      {"drawBox patterned", [](Canvas& c) { drawBox(c, 5, 5, 9, 9, -1, 0xF0F0); }},
      {"drawCircle", [](Canvas& c) { drawCircle(c, 20, 20, 3.0f, -1); }},
      {"floodFill", [](Canvas& c) { floodFill(c, 5, 5, -1, 9); }},
  };
  for (const auto& [name, draw] : cases) {
    Canvas canvas;
    canvas.setTextColour(11);
    draw(canvas);
    EXPECT_GT(countColour(canvas, 11), 0) << name;
    // Looks for a stray colour besides the text colour, such as one made by cutting -1 down to a
    // few bits.
    for (int colour = 1; colour < 16; ++colour)
      if (colour != 11) {
        EXPECT_EQ(countColour(canvas, colour), 0) << name;
      }
  }
}

// ---------------------------------------------------------------------------------------------
// Text cells, number format, font, code page

// True when the text cell at (row, column) shows exactly glyph `code` in `colour` on black.
::testing::AssertionResult cellShows(const Canvas& canvas, int row, int column, unsigned char code,
                                     int colour) {
  Rows expected, actual;
  // Rows and columns count from 1, so cell (28, 77) starts at pixel (608, 432). In the font byte
  // the highest bit is the leftmost pixel.
  const int x0 = 8 * (column - 1), y0 = 16 * (row - 1);
  for (int gy = 0; gy < 16; ++gy) {
    std::string line;
    for (int gx = 0; gx < 8; ++gx)
      line += (kVgaFont[code][gy] & (0x80 >> gx)) ? "0123456789abcdef"[colour] : '0';
    expected.push_back(line);
  }
  actual = grid(canvas, x0, y0, x0 + 7, y0 + 15);
  return sameRows(expected, actual) << "cell " << row << "," << column << " code " << int{code};
}

TEST(Text, QuestionMarkOverwritesTheWholeCell) {
  Canvas canvas;
  // Reaches eight pixels beyond the cell on each side, so that a glyph drawn too wide or one pixel
  // off damages yellow that the window below includes.
  canvas.fillBox(600, 424, 623, 455, 14);  // the yellow around and under the cell
  canvas.setTextColour(4);
  canvas.setCursor(28, 77);
  canvas.printText("?", LineBreak::No);
  // The glyph "?" in colour 4, the rest of cell 608..615 x 432..447 black, the yellow untouched.
  const Rows expected = {
      "eeeeeeeeee", "e00000000e", "e00000000e", "e04444400e", "e44000440e", "e44000440e",
      "e00004400e", "e00044000e", "e00044000e", "e00044000e", "e00000000e", "e00044000e",
      "e00044000e", "e00000000e", "e00000000e", "e00000000e", "e00000000e", "eeeeeeeeee",
  };
  EXPECT_TRUE(sameRows(expected, grid(canvas, 607, 431, 616, 448)));
  EXPECT_EQ(canvas.cursorColumn(), 78);

  // The help button then fills the black back to yellow, up to the glyph's colour.
  floodFill(canvas, 608, 432, 14, 4);
  Rows yellow = expected;
  for (auto& row : yellow) std::replace(row.begin(), row.end(), '0', 'e');
  EXPECT_TRUE(sameRows(yellow, grid(canvas, 607, 431, 616, 448)));
}

TEST(Text, TextPastColumn80OrBelowRow30IsNotDrawn) {
  struct Case {
    const char* name;
    int row, column;
    std::string text;
    bool firstDrawn;  // only the first character lands on the screen, or none
  };
  const Case cases[] = {
      {"last column", 1, 80, "ab", true},    {"last row, last cell", 30, 80, "ab", true},
      {"below row 30", 31, 1, "abc", false}, {"past column 80", 5, 81, "abc", false},
      {"row 0", 0, 1, "abc", false},
  };
  // Counts the set bits of the glyph. The test compares this with the lit pixels of the whole
  // canvas, so a second character drawn in any other place would raise the count.
  int litInA = 0;
  for (const unsigned char bits : kVgaFont['a'])
    for (int b = 0; b < 8; ++b) litInA += (bits >> b) & 1;
  for (const auto& c : cases) {
    Canvas canvas;
    canvas.setCursor(c.row, c.column);
    canvas.printText(c.text, LineBreak::No);
    // Nothing wraps to the next row or scrolls: only the first cell may hold text colour.
    EXPECT_EQ(countColour(canvas, 15), c.firstDrawn ? litInA : 0) << c.name;
    if (c.firstDrawn) {
      EXPECT_TRUE(cellShows(canvas, c.row, c.column, 'a', 15)) << c.name;
    }
    EXPECT_EQ(canvas.cursorRow(), c.row) << c.name;
    // The cursor moves on by the full length of the text even where nothing is drawn: "ab" at
    // column 80 leaves it at 82, past the last column.
    EXPECT_EQ(canvas.cursorColumn(), c.column + static_cast<int>(c.text.size())) << c.name;
  }
}

TEST(Text, LineBreakMovesToColumnOneOfTheNextRow) {
  Canvas canvas;
  canvas.setCursor(4, 10);
  canvas.printText("ab", LineBreak::Yes);
  EXPECT_EQ(canvas.cursorRow(), 5);
  EXPECT_EQ(canvas.cursorColumn(), 1);
  // An empty text without a line break leaves the cursor where it is.
  canvas.printText("", LineBreak::No);
  EXPECT_EQ(canvas.cursorColumn(), 1);
}

TEST(Text, NumberFormat) {
  // A number of zero or more has a blank where the minus sign would stand, and each number is
  // followed by a blank: 7 gives three characters, and so does -3.
  const std::pair<double, const char*> cases[] = {
      {7, " 7 "}, {50, " 50 "},     {-3, "-3 "},  {10.0f, " 10 "},
      {0, " 0 "}, {-10.0f, "-10 "}, {99, " 99 "}, {12000, " 12000 "},
  };
  for (const auto& [number, text] : cases) EXPECT_EQ(formatNumber(number), text) << number;
}

TEST(Text, NumberThenTextFillFourCells) {
  Canvas canvas;
  canvas.setTextColour(14);
  canvas.setCursor(3, 1);
  // Prints " 5 ", three cells, so the "x" lands in the fourth and the cursor ends at column 5. The
  // blanks are drawn as cells too.
  canvas.printNumber(5.0f, LineBreak::No);
  canvas.printText("x", LineBreak::No);
  const unsigned char expected[] = {' ', '5', ' ', 'x'};
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(cellShows(canvas, 3, i + 1, expected[i], 14));
  EXPECT_EQ(canvas.cursorColumn(), 5);
}

TEST(Font, GlyphsOfTheVgaFont) {
  using Glyph = std::array<unsigned char, 16>;
  // One byte a pixel row from the top, highest bit at the left: 0x10 lights the fourth pixel, the
  // tip of the letter.
  const Glyph letterA = {0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE,
                         0xC6, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00, 0x00};
  Glyph fullBlock;
  fullBlock.fill(0xFF);
  const Glyph blank{};
  EXPECT_EQ(kVgaFont['A'], letterA);
  EXPECT_EQ(kVgaFont[219], fullBlock);
  EXPECT_EQ(kVgaFont[0], blank);
  EXPECT_EQ(kVgaFont[' '], blank);
  // "ä" (132) is "a" with two dots above it.
  for (int row = 5; row < 16; ++row) EXPECT_EQ(kVgaFont[132][row], kVgaFont['a'][row]) << row;
  // Rows 5 to 15 were found equal above, so the difference must lie in rows 0 to 4, where the dots
  // are.
  EXPECT_NE(kVgaFont[132], kVgaFont['a']);
}

TEST(Cp437, ConvertsTheProgramTexts) {
  EXPECT_EQ(cp437FromUtf8("Animation läuft!!!"), std::string("Animation l\x84uft!!!"));
  EXPECT_EQ(cp437FromUtf8("ß"), std::string("\xE1"));
  EXPECT_EQ(cp437FromUtf8("€"), "?");         // the code page has no euro sign
  // The bad byte costs one "?", and reading goes on with the "z" after it.
  EXPECT_EQ(cp437FromUtf8("a\xFFz"), "a?z");  // not UTF-8
  EXPECT_EQ(cp437FromUtf8("\x1B"), "\x1B");   // Esc stays a control character
  EXPECT_EQ(utf8FromCp437("l\x84uft"), "läuft");
}

TEST(Cp437, EveryPrintableByteSurvivesARoundTrip) {
  for (int b = 32; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    // If two bytes were mapped to the same character, at least one of them would come back as the
    // other. The loop starts at 32 and so leaves the control characters out.
    EXPECT_EQ(cp437FromUtf8(utf8FromCp437(byte)), byte) << b;
  }
}

TEST(Random, FirstThreeValues) {
  RandomSource r;
  // The values depend on the order of the calls, counted from a new source. The tolerance is half
  // a unit of the seventh decimal, the last one written here.
  EXPECT_NEAR(r.nextRandom(), 0.7055475, 5e-8);
  EXPECT_NEAR(r.nextRandom(), 0.5334240, 5e-8);
  EXPECT_NEAR(r.nextRandom(), 0.5795186, 5e-8);
}

// ---------------------------------------------------------------------------------------------
// Lines and boxes

TEST(Line, PixelsOfTheLineRule) {
  struct Case {
    const char* name;
    int x1, y1, x2, y2;
    Rows expected;  // the rectangle (0,0) to the far corner of the case
  };
  // Both ends are drawn. Swapping them gives the same pixels, since the steps are counted from the
  // left end whichever way the line is given.
  const Case cases[] = {
      {"(0,0)-(10,1) steps after three", 0, 0, 10, 1, {"fff00000000", "000ffffffff"}},
      {"(10,1)-(0,0) the same pixels", 10, 1, 0, 0, {"fff00000000", "000ffffffff"}},
      {"(0,0)-(4,1) steps after one", 0, 0, 4, 1, {"f0000", "0ffff"}},
      {"rising to the right", 0, 3, 7, 0, {"000000ff", "000fff00", "0ff00000", "f0000000"}},
      {"steep", 0, 0, 1, 10, {"f0", "f0", "f0", "0f", "0f", "0f", "0f", "0f", "0f", "0f", "0f"}},
      {"steep upwards", 1, 0, 0, 4, {"0f", "0f", "0f", "0f", "f0"}},
      {"exact diagonal", 0, 0, 3, 3, {"f000", "0f00", "00f0", "000f"}},
      {"vertical", 2, 3, 2, 0, {"00f", "00f", "00f", "00f"}},
      {"single point", 2, 1, 2, 1, {"000", "00f"}},
  };
  for (const auto& c : cases) {
    Canvas canvas;
    drawLine(canvas, c.x1, c.y1, c.x2, c.y2, 15);
    const int w = static_cast<int>(c.expected[0].size()), h = static_cast<int>(c.expected.size());
    EXPECT_TRUE(sameRows(c.expected, grid(canvas, 0, 0, w - 1, h - 1))) << c.name;
    // A line has one pixel for each step along its longer axis, plus one: (0,0)-(10,1) lights 11.
    // Counting the untouched pixels of the whole canvas finds strays beyond the small window.
    EXPECT_EQ(countColour(canvas, 0),
              640 * 480 - std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1)) - 1)
        << c.name << ": pixels outside the rectangle";
  }
}

// The rule in closed form: along the longer axis pixel k is offset floor(k * minor / major + 3/4).
TEST(Line, RandomLinesFollowTheThreeQuarterRule) {
  // A fixed seed gives the same 500 lines on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> coordinate(0, 120);
  for (int trial = 0; trial < 500; ++trial) {
    const int x1 = coordinate(rng), y1 = coordinate(rng);
    const int x2 = coordinate(rng), y2 = coordinate(rng);
    Canvas canvas;
    drawLine(canvas, x1, y1, x2, y2, 15);
    // From the left end (the first point when the line is vertical).
    const bool swap = x1 > x2;
    const int ax = swap ? x2 : x1, ay = swap ? y2 : y1, bx = swap ? x1 : x2, by = swap ? y1 : y2;
    // After the swap the line runs to the right or straight up or down, so adx is not negative and
    // the direction down the screen is kept in sy.
    const int adx = bx - ax, ady = std::abs(by - ay), sy = by >= ay ? 1 : -1;
    std::set<std::pair<int, int>> expected;
    // The rule in whole numbers, multiplied through by 4 * adx. For (0,0)-(10,1), k = 2 gives (8 +
    // 30) / 40 = 0 and k = 3 gives (12 + 30) / 40 = 1, so the step comes after three pixels. An
    // exact diagonal takes the other branch, where (4k + 3) / 4 is k again.
    if (ady < adx) {
      for (int k = 0; k <= adx; ++k)
        expected.insert({ax + k, ay + sy * ((4 * k * ady + 3 * adx) / (4 * adx))});
    } else {
      // ady can be 0 here just for a single point, as this branch has ady >= adx; the test avoids
      // a division by zero.
      for (int k = 0; k <= ady; ++k)
        expected.insert({ax + (ady == 0 ? 0 : (4 * k * adx + 3 * ady) / (4 * ady)), ay + sy * k});
    }
    // The ends lie within 0 to 120, so this square holds each pixel that the line may touch.
    std::set<std::pair<int, int>> actual;
    for (int y = 0; y <= 120; ++y)
      for (int x = 0; x <= 120; ++x)
        if (canvas.getPixel(x, y) == 15) actual.insert({x, y});
    EXPECT_EQ(expected, actual) << "(" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ")";
  }
}

TEST(Line, PatternStartsWithTheHighestBitAndClips) {
  struct Case {
    const char* name;
    int x1, y1, x2, y2;
    std::uint16_t pattern;
    std::string expected;  // row 0, x 0..19
  };
  // Pixel n of the line uses bit 15 - n % 16, so 0xC000 lights pixels 0 and 1 and then 16 and 17.
  // In the clipped case pixel 0 is at x = -4, so pixels 16 and 17 fall at x = 12 and 13.
  const Case cases[] = {
      {"two on, fourteen off", 0, 0, 19, 0, 0xC000, "ff00000000000000ff00"},
      {"drawn from the right", 19, 0, 0, 0, 0xC000, "ff00000000000000ff00"},
      {"lowest bit is the sixteenth pixel", 0, 0, 19, 0, 0x0001, "000000000000000f0000"},
      {"nothing", 0, 0, 19, 0, 0x0000, "00000000000000000000"},
      // Starting off the screen: the hidden pixels still use up pattern bits.
      {"clipped on the left", -4, 0, 19, 0, 0xC000, "000000000000ff000000"},
  };
  for (const auto& c : cases) {
    Canvas canvas;
    drawLine(canvas, c.x1, c.y1, c.x2, c.y2, 15, c.pattern);
    EXPECT_TRUE(sameRows({c.expected}, grid(canvas, 0, 0, 19, 0))) << c.name;
  }
}

TEST(Box, SidesAndPatterns) {
  struct Case {
    const char* name;
    int x1, y1, x2, y2;
    std::uint16_t pattern;
    Rows expected;  // x 0..7, y 0..5
  };
  // The pattern runs on from side to side, 20 steps for the solid box's 16 pixels, because each
  // corner belongs to two sides. With 0x8000, steps 0 and 16 are on, at (1, 4) and (1, 1). Step 19
  // is (1, 4) again and is off, yet the pixel stays lit: an off step leaves the canvas as it is.
  const Case cases[] = {
      {"solid",
       1,
       1,
       6,
       4,
       kSolid,
       {"00000000", "0ffffff0", "0f0000f0", "0f0000f0", "0ffffff0", "00000000"}},
      {"solid, corners swapped",
       6,
       4,
       1,
       1,
       kSolid,
       {"00000000", "0ffffff0", "0f0000f0", "0f0000f0", "0ffffff0", "00000000"}},
      {"pattern 0 draws nothing",
       1,
       1,
       6,
       4,
       0,
       {"00000000", "00000000", "00000000", "00000000", "00000000", "00000000"}},
      // Sides along y2, along y1, at x2, at x1: 6 + 6 + 4 + 4 pixels, bits 15, 14, ... 0, 15 ...
      {"one pixel of sixteen, not restarted per side",
       1,
       1,
       6,
       4,
       0x8000,
       {"00000000", "0f000000", "00000000", "00000000", "0f000000", "00000000"}},
      {"the thirteenth pixel starts the side at x2",
       1,
       1,
       6,
       4,
       0x0008,
       {"00000000", "000000f0", "00000000", "00000000", "00000000", "00000000"}},
  };
  for (const auto& c : cases) {
    Canvas canvas;
    drawBox(canvas, c.x1, c.y1, c.x2, c.y2, 15, c.pattern);
    EXPECT_TRUE(sameRows(c.expected, grid(canvas, 0, 0, 7, 5))) << c.name;
  }
}

// Pattern 15 is twelve pixels off and four on; the first twelve pixels of the side along y2 are
// the skipped ones.
TEST(Box, PatternFifteenSkipsTheFirstTwelvePixelsAlongY2) {
  Canvas canvas;
  drawBox(canvas, 0, 0, 20, 10, 15, 15);
  // Side y2: pixels 0..20 (x 0..20), on at 12..15. Side y1: pixels 21..41, on at 28..31 (x 7..10).
  // Side x2: pixels 42..52 (y 0..10), on at 44..47. Side x1: pixels 53..63, on at 60..63.
  const Rows expected = {
      "0000000ffff0000000000", "000000000000000000000", "00000000000000000000f",
      "00000000000000000000f", "00000000000000000000f", "00000000000000000000f",
      "000000000000000000000", "f00000000000000000000", "f00000000000000000000",
      "f00000000000000000000", "f00000000000ffff00000",
  };
  EXPECT_TRUE(sameRows(expected, grid(canvas, 0, 0, 20, 10)));
  // Four groups of four with no pixel shared. The corner (0, 10) is step 0, which is off, and step
  // 63, which is on, so it counts once.
  EXPECT_EQ(countColour(canvas, 15), 16);
}

// ---------------------------------------------------------------------------------------------
// Circles

TEST(Circle, PixelsOfTheCircleRule) {
  struct Case {
    const char* name;
    float radius;
    std::optional<float> aspect;
    Rows expected;  // centred on (40, 40)
  };
  // The radius is rounded before the walk, halves to the even number, so 1.5 and 2.5 both draw the
  // circle of radius 2, and 0.5 draws a single point.
  const Case cases[] = {
      {"radius 0", 0, std::nullopt, {"8"}},
      {"radius 1 keeps the centre", 1, std::nullopt, {"080", "808", "080"}},
      {"radius 2", 2, std::nullopt, {"08880", "80008", "80008", "80008", "08880"}},
      {"radius 3",
       3,
       std::nullopt,
       {"0088800", "0800080", "8000008", "8000008", "8000008", "0800080", "0088800"}},
      {"radius 8, aspect 0.5",
       8,
       0.5f,
       {"00008888888880000", "00880000000008800", "08000000000000080", "80000000000000008",
        "80000000000000008", "80000000000000008", "08000000000000080", "00880000000008800",
        "00008888888880000"}},
      {"radius 2.5 rounds to 2", 2.5f, std::nullopt, {"08880", "80008", "80008", "80008", "08880"}},
      {"radius 1.5 rounds to 2", 1.5f, std::nullopt, {"08880", "80008", "80008", "80008", "08880"}},
      {"radius 0.5 rounds to 0", 0.5f, std::nullopt, {"8"}},
  };
  for (const auto& c : cases) {
    Canvas canvas;
    drawCircle(canvas, 40, 40, c.radius, 8, c.aspect);
    // Each expected picture has an odd width and height, so half of each, rounded down, puts its
    // middle on (40, 40): 17 columns give 8 to either side.
    const int rx = static_cast<int>(c.expected[0].size()) / 2;
    const int ry = static_cast<int>(c.expected.size()) / 2;
    EXPECT_TRUE(sameRows(c.expected, grid(canvas, 40 - rx, 40 - ry, 40 + rx, 40 + ry))) << c.name;
    int lit = 0;
    for (const auto& row : c.expected)
      lit += static_cast<int>(std::count(row.begin(), row.end(), '8'));
    // The window matched, so an equal count over the whole canvas means that nothing was drawn
    // outside it.
    EXPECT_EQ(countColour(canvas, 8), lit) << c.name << ": pixels outside the box";
  }
  Canvas canvas;
  drawCircle(canvas, 40, 40, 8, 8, 0.5f);
  // Nine rows for radius 8 at aspect 0.5, since 8 * 0.5 = 4 above and below the centre. They hold
  // 9 + 4 + 2 + 2 + 2 + 2 + 2 + 4 + 9 = 36 pixels.
  EXPECT_EQ(countColour(canvas, 8), 36);
}

TEST(Circle, WideAspectScalesTheHorizontalOffsets) {
  // a > 1 scales x by 1/a exactly as a <= 1 scales y by a: the two circles are transposes.
  for (const float aspect : {2.0f, 1.5f, 3.0f}) {
    for (const int radius : {3, 8, 14}) {
      Canvas tall, flat;
      drawCircle(tall, 50, 50, static_cast<float>(radius), 8, aspect);
      drawCircle(flat, 50, 50, static_cast<float>(radius), 8, 1.0f / aspect);
      // A window of 31 x 31 reaches 15 pixels from the centre, enough for the largest radius, 14.
      // Rows and columns are exchanged so that the flat circle can be compared with the tall one.
      Rows transposed(31, std::string(31, '0'));
      const Rows f = grid(flat, 35, 35, 65, 65);
      for (int y = 0; y < 31; ++y)
        for (int x = 0; x < 31; ++x) transposed[x][y] = f[y][x];
      EXPECT_TRUE(sameRows(transposed, grid(tall, 35, 35, 65, 65)))
          << "aspect " << aspect << " radius " << radius;
    }
  }
}

TEST(Circle, ClipsAtTheScreenEdge) {
  Canvas canvas;
  drawCircle(canvas, 0, 0, 3, 8);
  // Its nearest points are far off the screen, so the count below must still be the five pixels of
  // the quarter circle at (0, 0).
  drawCircle(canvas, 639, 479, 1000000, 8);  // no point of it on the screen
  EXPECT_TRUE(sameRows({"0008", "0008", "0080", "8800"}, grid(canvas, 0, 0, 3, 3)));
  EXPECT_EQ(countColour(canvas, 8), 5);
}

// Values no caller should pass still give a bounded walk and no undefined arithmetic.
TEST(Circle, DegenerateArgumentsDrawSafely) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Converting NaN, an infinity or a value beyond int's range to int is undefined in C++, so such
  // arguments must be dealt with before any conversion.
  const std::pair<float, std::optional<float>> cases[] = {{nan, std::nullopt},
                                                          {inf, std::nullopt},
                                                          {-inf, std::nullopt},
                                                          {-3, std::nullopt},
                                                          {5, nan},
                                                          {5, 0.0f},
                                                          {5, -0.5f},
                                                          {5, inf},
                                                          {5, 1e-30f},
                                                          {5, 1e30f}};
  for (const auto& [radius, aspect] : cases) {
    Canvas canvas;
    drawCircle(canvas, 320, 240, radius, 8, aspect);
    // Each pixel must be either untouched or colour 8. The shape is left open; a walk without an
    // end would show as a test that hangs.
    EXPECT_EQ(countColour(canvas, 0) + countColour(canvas, 8), 640 * 480);
  }
}

// The ball over the marked frame: a circle filled in its own colour, then erased the same way.
TEST(Circle, DiscOfRadiusThreeAndItsErasure) {
  Canvas canvas;
  // The outline has to come first: it is the border that stops the fill. On an empty canvas the
  // same fill would cover the whole screen.
  drawCircle(canvas, 100, 100, 3, 8);
  floodFill(canvas, 100, 100, 8, 8);
  EXPECT_TRUE(
      sameRows({"0088800", "0888880", "8888888", "8888888", "8888888", "0888880", "0088800"},
               grid(canvas, 97, 97, 103, 103)));
  // The rows hold 3 + 5 + 7 + 7 + 7 + 5 + 3 = 37 pixels.
  EXPECT_EQ(countColour(canvas, 8), 37);
  // Turns the 16 outline pixels black. The fill then starts on the centre, still colour 8, and
  // blackens the 21 pixels inside, with black as both paint and border.
  drawCircle(canvas, 100, 100, 3, 0);
  floodFill(canvas, 100, 100, 0, 0);
  EXPECT_EQ(countColour(canvas, 0), 640 * 480);
}

TEST(Circle, OutlineIsClosedForTheFill) {
  for (int radius = 1; radius <= 40; ++radius) {
    for (const auto aspect : {std::optional<float>{}, std::optional<float>{0.5f}}) {
      Canvas canvas;
      drawCircle(canvas, 200, 200, static_cast<float>(radius), 8, aspect);
      // With -1 the border is the paint colour, here the outline's own 8. A gap in the outline
      // would let the fill run over the rest of the screen, so looking beyond the radius is enough
      // to find a leak, even for the flatter circle.
      floodFill(canvas, 200, 200, 8, -1);
      for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
          if (canvas.getPixel(x, y) == 8 &&
              (std::abs(x - 200) > radius || std::abs(y - 200) > radius))
            FAIL() << "fill leaked at " << x << "," << y << " radius " << radius
                   << (aspect ? " aspect 0.5" : "");
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Flood fill against slow oracles

constexpr int kW = 640, kH = 480;

// Every pixel reachable from the start through non-border pixels, by breadth-first search.
Pixels regionFill(Pixels pixels, int x, int y, int p, int q) {
  // A start on the border changes nothing, which is also what floodFill must do. pixels is a copy,
  // so the caller's screen stays as it was.
  if (pixels[y * kW + x] == q) return pixels;
  std::vector<bool> inRegion(pixels.size());
  std::queue<std::pair<int, int>> open;
  open.push({x, y});
  // Pixels are marked when they enter the queue, not when they leave it; otherwise one with
  // several reached neighbours would be queued several times.
  inRegion[y * kW + x] = true;
  while (!open.empty()) {
    const auto [cx, cy] = open.front();
    open.pop();
    // Neighbours are the four beside, above and below, so the fill does not slip through a border
    // that touches just at its corners.
    const std::pair<int, int> neighbours[] = {
        {cx - 1, cy}, {cx + 1, cy}, {cx, cy - 1}, {cx, cy + 1}};
    for (const auto& [nx, ny] : neighbours) {
      if (nx < 0 || ny < 0 || nx >= kW || ny >= kH) continue;
      const int i = ny * kW + nx;
      if (inRegion[i] || pixels[i] == q) continue;
      inRegion[i] = true;
      open.push({nx, ny});
    }
  }
  // Painting waits until the search is over, so that the search sees the original colours
  // throughout.
  for (std::size_t i = 0; i < pixels.size(); ++i)
    if (inRegion[i]) pixels[i] = static_cast<std::uint8_t>(p);
  return pixels;
}

// The run rule spelled out: runs are the maximal non-border stretches of a row of the screen as
// it was; a run touching a reached run in the next row is reached, unless the run it is reached
// from was all in the paint colour.
Pixels runFill(Pixels pixels, int x, int y, int p, int q) {
  // Runs and the test for paint colour are read from this copy. Reading the screen being painted
  // would make a run just filled look as if it had been in the paint colour from the start.
  const Pixels before = pixels;
  if (before[y * kW + x] == q) return pixels;
  struct Run {
    int y, left, right;
  };
  // Widens a pixel to its full run, up to a border pixel or the screen edge. The pixel given must
  // not be a border pixel, which both callers check beforehand.
  const auto runAt = [&](int rx, int ry) {
    Run run{ry, rx, rx};
    while (run.left > 0 && before[ry * kW + run.left - 1] != q) --run.left;
    while (run.right < kW - 1 && before[ry * kW + run.right + 1] != q) ++run.right;
    return run;
  };
  // Row and left end identify a run, because two runs of one row cannot share a left end. insert
  // tells whether the run is new, so each is queued once and the loop ends.
  std::set<std::pair<int, int>> reached;
  std::queue<Run> open;
  const Run first = runAt(x, y);
  open.push(first);
  reached.insert({first.y, first.left});
  while (!open.empty()) {
    const Run run = open.front();
    open.pop();
    bool allPaint = true;
    for (int i = run.left; i <= run.right; ++i) {
      allPaint = allPaint && before[run.y * kW + i] == p;
      pixels[run.y * kW + i] = static_cast<std::uint8_t>(p);
    }
    // Such a run counts as reached, but its neighbours are not looked at. This is the one point in
    // which the result can differ from regionFill.
    if (allPaint) continue;
    for (const int ny : {run.y - 1, run.y + 1}) {
      if (ny < 0 || ny >= kH) continue;
      // Looks at each pixel above or below the run, since one run may touch several in the next
      // row. A touching run may reach far past the ends of this one and is then taken whole.
      for (int i = run.left; i <= run.right; ++i) {
        if (before[ny * kW + i] == q) continue;
        const Run next = runAt(i, ny);
        if (reached.insert({next.y, next.left}).second) open.push(next);
        // Jumps to the end of the run just found. The loop's own step then lands on the border
        // pixel behind it.
        i = next.right;
      }
    }
  }
  return pixels;
}

TEST(Fill, ARunAllInThePaintColourDoesNotPassTheFillOn) {
  // 4 is the border; the only way from the top room to the bottom one is a run of paint colour.
  const Rows picture = {"44444", "40004", "44e44", "40004", "44444"};
  Canvas canvas;
  canvas.fillBox(0, 0, 639, 479, 4);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x)
      canvas.setPixel(x + 10, y + 10, picture[y][x] == 'e' ? 14 : picture[y][x] - '0');
  floodFill(canvas, 11, 11, 14, 4);
  EXPECT_TRUE(
      sameRows({"44444", "4eee4", "44e44", "40004", "44444"}, grid(canvas, 10, 10, 14, 14)));
}

TEST(Fill, StartOnTheBorderColourOrOffTheScreenChangesNothing) {
  Canvas canvas;
  // (10, 15) lies on the left side of this box, which has colour 4. The second fill names 4 as its
  // paint, and -1 makes that the border too, so it also starts on its border.
  drawBox(canvas, 10, 10, 20, 20, 4);
  const Pixels before = screen(canvas);
  floodFill(canvas, 10, 15, 14, 4);
  floodFill(canvas, 10, 15, 4, -1);
  floodFill(canvas, -1, 15, 14, 4);
  floodFill(canvas, 15, 480, 14, 4);
  EXPECT_EQ(before, screen(canvas));
}

TEST(Fill, RandomScreensMatchTheOracles) {
  struct Case {
    const char* name;
    int paint, border;  // border -1: the paint colour
    std::vector<int> colours;
    bool paintInRegion;  // the region holds the paint colour: only the run oracle applies
  };
  // The weight of a colour is how often it is listed: in the first case the border 4 is drawn for
  // two pixels in five. In the last two cases the region holds the paint colour, so whole runs may
  // already be painted and the two oracles may disagree.
  const Case cases[] = {
      {"a black area up to another colour", 14, 4, {0, 4, 4, 0, 9}, false},
      {"bounded by its own colour", 8, -1, {0, 8, 8, 3}, false},
      {"region of many colours", 14, 4, {0, 4, 9, 12, 1, 4}, false},
      {"runs already in the paint colour", 14, 4, {14, 4, 4, 0, 14}, true},
      {"black runs in a black fill", 0, 8, {0, 8, 8, 7}, true},
  };
  // The four corners of the screen and one place inside, so that fills also meet each screen edge.
  // The 60 trials go round them, twelve at each.
  const std::pair<int, int> corners[] = {
      {0, 0}, {640 - 24, 0}, {0, 480 - 16}, {640 - 24, 480 - 16}, {300, 200}};
  std::mt19937 rng(2024);
  for (const auto& c : cases) {
    // The oracles need the real border colour. floodFill is given c.border as it stands, so its
    // own handling of -1 is tested too.
    const int q = c.border == -1 ? c.paint : c.border;
    for (int trial = 0; trial < 60; ++trial) {
      const auto [ox, oy] = corners[trial % 5];
      // A random 24 x 16 region, walled in by the border colour; rows of the screen edge open.
      Canvas canvas;
      canvas.fillBox(0, 0, 639, 479, q);
      std::uniform_int_distribution<std::size_t> pick(0, c.colours.size() - 1);
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) canvas.setPixel(ox + x, oy + y, c.colours[pick(rng)]);
      // The start may fall on a border pixel; then the oracles and floodFill must all leave the
      // screen as it was.
      const int sx = ox + static_cast<int>(rng() % 24), sy = oy + static_cast<int>(rng() % 16);
      const Pixels before = screen(canvas);
      const Pixels byRuns = runFill(before, sx, sy, c.paint, q);
      // Checks the oracles against each other. Without paint colour in the region no run can be
      // all paint, so the run rule must reach just what is connected.
      if (!c.paintInRegion) {
        ASSERT_EQ(byRuns, regionFill(before, sx, sy, c.paint, q)) << c.name;
      }
      floodFill(canvas, sx, sy, c.paint, c.border);
      if (screen(canvas) != byRuns) {
        // The screens are copied into canvases so that grid can show the region before the fill,
        // as expected and as filled.
        Canvas start, expected;
        std::copy(before.begin(), before.end(), start.pixels());
        std::copy(byRuns.begin(), byRuns.end(), expected.pixels());
        std::string picture;
        for (const auto& row : grid(start, ox, oy, ox + 23, oy + 15)) picture += row + "\n";
        ADD_FAILURE() << c.name << ", trial " << trial << ", fill from " << sx << "," << sy
                      << " in the region at " << ox << "," << oy << ":\n"
                      << picture
                      << sameRows(grid(expected, ox, oy, ox + 23, oy + 15),
                                  grid(canvas, ox, oy, ox + 23, oy + 15))
                             .message();
        break;  // one picture a case is enough to see the fault
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Captured images

// Two hex digits a byte; blanks only for reading.
std::vector<std::uint8_t> bytesFromHex(std::string hex) {
  // hex is passed by value, so removing the blanks leaves the caller's string alone.
  std::erase(hex, ' ');
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

void randomScreen(Canvas& canvas, std::mt19937& rng) {
  // Keeps colours within 0 to 15. An image has four planes, one bit of the colour in each, so a
  // higher value would not survive a capture.
  for (std::size_t i = 0; i < canvas.pixelCount(); ++i)
    canvas.pixels()[i] = static_cast<std::uint8_t>(rng() & 15);
}

TEST(Image, PointerImageBytes) {
  Canvas canvas;
  drawLine(canvas, 5, 10, 9, 10, 15);
  drawLine(canvas, 11, 10, 15, 10, 15);
  drawLine(canvas, 10, 5, 10, 9, 15);
  drawLine(canvas, 10, 11, 10, 15, 15);
  // 4 bytes of header and 13 rows of 4 planes with 2 bytes each: 4 + 104 = 108.
  std::vector<std::uint8_t> buffer(108);
  ASSERT_EQ(captureImage(canvas, 4, 4, 16, 16, buffer), ImageStatus::Ok);
  // Each row: four plane rows of two bytes; colour 15 sets the same bits in all four planes.
  std::string hex = "0d000d00";
  // The upright line at x = 10 is pixel 6 of a capture that starts at x = 4, and 0x80 >> 6 is
  // 0x02.
  const std::string empty = "0000 0000 0000 0000 ", column = "0200 0200 0200 0200 ";
  hex += empty;
  for (int r = 1; r <= 5; ++r) hex += column;
  // Pixels 1 to 5 and 7 to 11 of the middle row, with a gap at 6: 0x7C and 0x01 make 0x7D, and the
  // next four pixels make 0xF0.
  hex += "7df0 7df0 7df0 7df0 ";
  for (int r = 7; r <= 11; ++r) hex += column;
  hex += empty;
  EXPECT_EQ(buffer, bytesFromHex(hex));
  EXPECT_EQ(imageBytes(13, 13), 108u);
  EXPECT_EQ(imageBytes(31, 31), 500u);
  // 321 pixels need 41 bytes a plane row: 4 + 33 * 4 * 41 = 5416.
  EXPECT_EQ(imageBytes(321, 33), 5416u);
}

TEST(Image, StripBytesOfOneCell) {
  Canvas canvas;
  canvas.setPixel(17, 386, 9);  // frame 1, cell (1, 1) of the thumbnail strip
  // Filled with 0xAA so that a byte the capture failed to write cannot pass for a 0.
  std::vector<std::uint8_t> strip(5416, 0xAA);
  ASSERT_EQ(captureImage(canvas, 16, 384, 336, 416, strip), ImageStatus::Ok);
  EXPECT_EQ(strip[0], 0x41);  // width 321
  EXPECT_EQ(strip[1], 0x01);
  EXPECT_EQ(strip[2], 33);  // height 33
  EXPECT_EQ(strip[3], 0);
  // Colour 9 is planes 0 and 3: bit 6 of byte 332 (plane 0) and 455 (plane 3), not 373 or 414.
  for (std::size_t i = 4; i < strip.size(); ++i)
    EXPECT_EQ(strip[i], i == 332 || i == 455 ? 0x40 : 0) << "byte " << i;

  Canvas pasted;
  // On an empty canvas XOR gives the image itself, as 0 XOR a colour is that colour.
  ASSERT_EQ(pasteImage(pasted, 16, 384, strip, PasteAction::Xor), ImageStatus::Ok);
  EXPECT_EQ(screen(pasted), screen(canvas));
}

TEST(Image, CaptureAndCopyPasteRoundTrip) {
  std::mt19937 rng(99);
  for (int trial = 0; trial < 200; ++trial) {
    Canvas canvas;
    randomScreen(canvas, rng);
    const int w = 1 + static_cast<int>(rng() % 40), h = 1 + static_cast<int>(rng() % 20);
    // The remainder runs from 0 to 640 - w, so the rectangle may touch the right edge but not pass
    // it; the height works the same way.
    const int x = static_cast<int>(rng() % (641 - w)), y = static_cast<int>(rng() % (481 - h));
    std::vector<std::uint8_t> buffer(imageBytes(w, h) + 8, 0xAA);
    ASSERT_EQ(captureImage(canvas, x, y, x + w - 1, y + h - 1, buffer), ImageStatus::Ok);
    // Bytes past the image stay as they were; padding bits past the width are 0.
    for (std::size_t i = imageBytes(w, h); i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0xAA);
    const std::size_t rowBytes = planeRowBytes(w);
    // The mask of unused low bits in the last byte of a plane row. For w = 13 there are 2 bytes
    // and 16 - 13 = 3 spare bits, so it is 7; for a multiple of 8 it is 0.
    const auto padding = static_cast<unsigned>((1u << (8 * rowBytes - w)) - 1);
    for (std::size_t planeRow = 0; planeRow < 4u * h; ++planeRow)
      ASSERT_EQ(buffer[4 + planeRow * rowBytes + rowBytes - 1] & padding, 0u) << w << "x" << h;

    const int px = static_cast<int>(rng() % (641 - w)), py = static_cast<int>(rng() % (481 - h));
    // Taken after the capture and before the paste. The two rectangles may overlap, so the
    // expected pixels are read from this copy and not from the one being changed.
    const Pixels before = screen(canvas);
    Pixels expected = before;
    for (int r = 0; r < h; ++r)
      for (int n = 0; n < w; ++n) expected[(py + r) * 640 + px + n] = before[(y + r) * 640 + x + n];
    ASSERT_EQ(pasteImage(canvas, px, py, buffer, PasteAction::Copy), ImageStatus::Ok);
    ASSERT_EQ(screen(canvas), expected)
        << w << "x" << h << " from " << x << "," << y << " to " << px << "," << py;
  }
}

TEST(Image, XorPasteTwiceIsTheIdentity) {
  std::mt19937 rng(5);
  const std::pair<int, int> places[] = {{0, 0}, {627, 467}, {300, 100}, {609, 449}};
  const std::pair<int, int> sizes[] = {{13, 13}, {31, 31}, {1, 1}, {9, 3}};
  for (const auto& [w, h] : sizes) {
    for (const auto& [x, y] : places) {
      // The place (627, 467) is the last that takes 13 x 13, and (609, 449) the last for 31 x 31;
      // larger images are left out there, since pasteImage refuses them.
      if (x + w > 640 || y + h > 480) continue;
      Canvas canvas;
      randomScreen(canvas, rng);
      std::vector<std::uint8_t> image(imageBytes(w, h));
      ASSERT_EQ(captureImage(canvas, 100, 100, 100 + w - 1, 100 + h - 1, image), ImageStatus::Ok);
      // A new background, so that the paste meets pixels unrelated to the image.
      randomScreen(canvas, rng);
      const Pixels before = screen(canvas);
      ASSERT_EQ(pasteImage(canvas, x, y, image, PasteAction::Xor), ImageStatus::Ok);
      // An image of one pixel may be colour 0, and XOR with that rightly changes nothing.
      if (w * h > 1) {
        EXPECT_NE(screen(canvas), before);
      }
      ASSERT_EQ(pasteImage(canvas, x, y, image, PasteAction::Xor), ImageStatus::Ok);
      EXPECT_EQ(screen(canvas), before) << w << "x" << h << " at " << x << "," << y;
    }
  }
}

TEST(Image, XorCombinesEveryPlane) {
  Canvas canvas;
  canvas.fillBox(0, 0, 3, 0, 9);  // the image: four pixels of colour 9
  std::vector<std::uint8_t> image(imageBytes(4, 1));
  ASSERT_EQ(captureImage(canvas, 0, 0, 3, 0, image), ImageStatus::Ok);
  // Colour 9 over 0, 5, 10 and 15 gives 9, 12, 3 and 6, so together the four pixels try each plane
  // with both bit values beneath.
  for (int x = 0; x < 4; ++x) canvas.setPixel(10 + x, 5, x * 5);  // 0, 5, 10, 15
  ASSERT_EQ(pasteImage(canvas, 10, 5, image, PasteAction::Xor), ImageStatus::Ok);
  EXPECT_TRUE(sameRows({"9c36"}, grid(canvas, 10, 5, 13, 5)));
}

TEST(Image, RectanglesOffTheScreenAndShortBuffersAreErrors) {
  std::mt19937 rng(3);
  Canvas canvas;
  randomScreen(canvas, rng);
  const Pixels before = screen(canvas);
  std::vector<std::uint8_t> pointer(108);
  ASSERT_EQ(captureImage(canvas, 0, 0, 12, 12, pointer), ImageStatus::Ok);

  struct CaptureCase {
    const char* name;
    int x1, y1, x2, y2;
    std::size_t size;
    ImageStatus expected;
  };
  // The 200 bytes of the off-screen cases are more than their images need, at most 4 + 11 * 4 * 2
  // = 92, so the place is the sole reason for the error. The 107 bytes are one fewer than the 108
  // of a 13 x 13 image.
  const CaptureCase captures[] = {
      {"whole screen", 0, 0, 639, 479, imageBytes(640, 480), ImageStatus::Ok},
      {"past the right edge", 630, 0, 640, 10, 200, ImageStatus::OutsideScreen},
      {"past the bottom", 0, 470, 10, 480, 200, ImageStatus::OutsideScreen},
      {"left of the screen", -1, 0, 10, 10, 200, ImageStatus::OutsideScreen},
      {"above the screen", 0, -1, 10, 10, 200, ImageStatus::OutsideScreen},
      {"one byte short", 0, 0, 12, 12, 107, ImageStatus::BufferTooSmall},
      {"no room for the header", 0, 0, 0, 0, 3, ImageStatus::BufferTooSmall},
  };
  for (const auto& c : captures) {
    std::vector<std::uint8_t> buffer(c.size, 0x5A);
    EXPECT_EQ(captureImage(canvas, c.x1, c.y1, c.x2, c.y2, buffer), c.expected) << c.name;
    if (c.expected != ImageStatus::Ok) {
      // A refused capture must not write even a header, so the checks have to come before the
      // first byte.
      EXPECT_EQ(buffer, std::vector<std::uint8_t>(c.size, 0x5A)) << c.name << ": buffer written";
    }
  }

  std::vector<std::uint8_t> huge = pointer;
  huge[0] = huge[1] = huge[2] = huge[3] = 0xFF;  // 65535 x 65535 announced, 104 bytes given
  struct PasteCase {
    const char* name;
    int x, y;
    std::vector<std::uint8_t> buffer;
    ImageStatus expected;
  };
  // For 13 x 13 the last place is 640 - 13 = 627 by 480 - 13 = 467. The oversized header would not
  // fit on the screen either, but the expected status names the buffer, so that is checked first.
  const PasteCase pastes[] = {
      {"last place that fits", 627, 467, pointer, ImageStatus::Ok},
      {"one past the right edge", 628, 0, pointer, ImageStatus::OutsideScreen},
      {"one past the bottom", 0, 468, pointer, ImageStatus::OutsideScreen},
      {"left of the screen", -1, 0, pointer, ImageStatus::OutsideScreen},
      {"far off", -2000000000, 2000000000, pointer, ImageStatus::OutsideScreen},
      {"one byte short", 0, 0, std::vector<std::uint8_t>(pointer.begin(), pointer.end() - 1),
       ImageStatus::BufferTooSmall},
      {"shorter than the header", 0, 0, {13, 0, 13}, ImageStatus::BufferTooSmall},
      {"empty", 0, 0, {}, ImageStatus::BufferTooSmall},
      {"header announces more than the buffer holds", 0, 0, huge, ImageStatus::BufferTooSmall},
  };
  for (const auto& c : pastes) {
    Canvas target;
    randomScreen(target, rng);
    const Pixels untouched = screen(target);
    EXPECT_EQ(pasteImage(target, c.x, c.y, c.buffer, PasteAction::Xor), c.expected) << c.name;
    if (c.expected != ImageStatus::Ok) {
      // No part of a refused image may be drawn, not even the rows that would have fitted.
      EXPECT_EQ(screen(target), untouched) << c.name << ": screen changed";
    }
  }
  // Neither the captures nor the pastes into other canvases have changed the source.
  EXPECT_EQ(screen(canvas), before);
}

// Images will come from files: any bytes at any place give a status, never a stray access.
TEST(Image, ArbitraryBytesPasteSafely) {
  std::mt19937 rng(11);
  Canvas canvas;
  for (int trial = 0; trial < 2000; ++trial) {
    // Lengths from 0 to 299, so empty buffers and ones shorter than the header come up too.
    std::vector<std::uint8_t> bytes(rng() % 300);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    // Clears the high bytes of width and height, which leaves at most 255 each. With two random
    // bytes nearly all sizes would be far too large for the buffer, and the drawing itself would
    // hardly be reached.
    if (bytes.size() >= 4 && trial % 2 == 0) bytes[1] = bytes[3] = 0;  // sizes that may fit
    // The cast to int comes before the subtraction; in the generator's unsigned type, small values
    // less 30 would wrap to huge ones. Places run from -30 to 669 and from -30 to 509, so they
    // pass each screen edge.
    const int x = static_cast<int>(rng() % 700) - 30, y = static_cast<int>(rng() % 540) - 30;
    const ImageStatus status = pasteImage(canvas, x, y, bytes, PasteAction::Xor);
    // Which status comes back is left open. The point is that the call returns one of them for any
    // input.
    EXPECT_TRUE(status == ImageStatus::Ok || status == ImageStatus::OutsideScreen ||
                status == ImageStatus::BufferTooSmall);
  }
}

}  // namespace
}  // namespace vgasprite
