// The editor screen: the start-up screen region by region, the status texts, the menu
// highlight, and the pointer with its XOR arms and its clamp.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/editor.h"
#include "core/state_dump.h"
#include "platform/font.h"
#include "screen/buttons.h"
#include "screen/chrome.h"
#include "screen/grid.h"
#include "screen/pointer.h"
#include "screen/status.h"
#include "session/loop.h"
#include "support/reference_screen.h"
#include "support/screen_compare.h"
#include "support/test_host.h"

namespace vgasprite {
namespace {

using test::ReferenceScreen;
using test::ScreenOnFailure;
using test::TestHost;

// The whole editor run for a number of passes; the input is set per pass by onTick.
struct EditorRun {
  // The whole run happens inside the constructor, so a test sees the final state as soon as the
  // object exists. The pass limit and the callback must be in the host before runEditor starts,
  // since nothing can be set once it is looping.
  explicit EditorRun(int passes, std::function<void(TestHost&, int)> onTick = {}) {
    host.passLimit = passes;
    host.onTick = std::move(onTick);
    editor = std::make_unique<Editor>(host);
    status = runEditor(*editor);
  }
  // The editor is built from the host, so the host is declared first; members are destroyed in
  // reverse order and the editor goes before it.
  TestHost host;
  std::unique_ptr<Editor> editor;
  int status = -1;
  // The reference points into the editor and is valid as long as this EditorRun lives.
  const Canvas& canvas() const { return editor->canvas; }
};

// Both corners belong to the box: {400, 200, 430, 230} is 31 x 31 pixels.
struct Box {
  int x1, y1, x2, y2;
};

// The box of the actual screen against the same box of the reference.
::testing::AssertionResult boxMatches(const Canvas& actual, const ReferenceScreen& expected,
                                      Box b) {
  return test::boxMatches(actual, expected.pixels, b.x1, b.y1, b.x2, b.y2);
}

// The cells of a text printed at (row, column) in the colour, on black.
::testing::AssertionResult textAt(const Canvas& canvas, int row, int column, std::string_view cp437,
                                  int colour) {
  // The expected text is drawn on a fresh reference screen, and the comparison is limited to its
  // cells, so what stands around the text does not matter. Spaces in the text count as cells and
  // must be black.
  ReferenceScreen expected;
  expected.text(row, column, cp437, colour);
  // Rows and columns count from 1 and a cell is 8 x 16 pixels. " 50 " at row 12, column 51 gives x
  // 8 * 50 = 400 to 8 * 54 - 1 = 431 and y 16 * 11 = 176 to 191.
  const Box cells{8 * (column - 1), 16 * (row - 1),
                  8 * (column - 1 + static_cast<int>(cp437.size())) - 1, 16 * row - 1};
  return boxMatches(canvas, expected, cells)
         << "text \"" << cp437 << "\" at row " << row << ", column " << column;
}

// The reference is drawn on the first call and shared by the tests after that. It is const, so a
// test that needs a variant takes a copy.
const ReferenceScreen& startupReference() {
  static const ReferenceScreen reference = test::referenceStartupScreen();
  return reference;
}

// Googletest builds a new fixture for each test, so each one gets its own run of zero passes. The
// order of the members matters: canvas and keep both refer into run, which must be constructed
// before them and destroyed after them.
class StartupScreen : public ::testing::Test {
 protected:
  EditorRun run{0};
  const Canvas& canvas = run.canvas();
  ScreenOnFailure keep{run.canvas()};
};

// Covers the complete screen, including the places that no box of the region test below touches.
TEST_F(StartupScreen, EqualsTheReferenceEverywhere) {
  EXPECT_TRUE(test::screenMatches(canvas, startupReference().pixels));
}

// Compares the same two screens piece by piece, so that a failure names the part that is wrong.
TEST_F(StartupScreen, RegionByRegion) {
  struct Region {
    const char* name;
    Box box;
  };
  // The boxes may overlap: the preview frame encloses the noise, and the grid's box contains the
  // pointer. One wrong pixel can therefore fail several regions.
  const Region regions[] = {
      {"palette swatches and frame", {383, 68, 447, 172}},
      {"colour swatch", {398, 8, 432, 42}},
      {"preview box noise", {400, 200, 430, 230}},
      {"preview frame", {397, 197, 433, 233}},
      {"speed readout", {400, 176, 431, 191}},
      {"play button", {378, 238, 402, 262}},
      {"stop button", {403, 238, 427, 262}},
      {"pause button", {428, 238, 452, 262}},
      {"faster button", {438, 201, 452, 215}},
      {"slower button", {438, 215, 452, 229}},
      {"point button", {378, 288, 402, 312}},
      {"line button", {403, 288, 427, 312}},
      {"box button", {378, 313, 402, 337}},
      {"filled box button", {403, 313, 427, 337}},
      {"circle button", {378, 338, 402, 362}},
      {"filled circle button", {403, 338, 427, 362}},
      {"ellipse button", {378, 363, 402, 387}},
      {"filled ellipse button", {403, 363, 427, 387}},
      {"flip left-right button", {378, 388, 402, 412}},
      {"flip top-bottom button", {403, 388, 427, 412}},
      {"mirror left-right button", {378, 413, 402, 437}},
      {"mirror top-bottom button", {403, 413, 427, 437}},
      {"undo button", {380, 448, 424, 472}},
      {"help button", {600, 428, 624, 452}},
      {"left arrow", {164, 369, 176, 381}},
      {"right arrow", {176, 369, 186, 381}},
      {"down arrow", {369, 174, 381, 186}},
      {"up arrow", {369, 164, 381, 175}},
      {"grid and its frame", {3, 3, 369, 369}},
      {"strip boxes and frame", {14, 382, 338, 418}},
      {"marker row", {14, 419, 338, 423}},
      {"ball over frame 1", {28, 371, 36, 379}},
      {"menu row", {23, 428, 297, 452}},
      {"info panel", {463, 1, 639, 479}},
      {"screen frame, top", {0, 0, 639, 2}},
      {"screen frame, left", {0, 0, 2, 479}},
      {"pointer at (4, 4)", {4, 4, 16, 16}},
  };
  for (const Region& r : regions)
    EXPECT_TRUE(boxMatches(canvas, startupReference(), r.box)) << r.name;
}

// The pattern has one hex digit per pixel and starts at the pointer's corner (4, 4). The centre is
// six pixels in, at (10, 10). The arms cover x = 5..9 and 11..15 in row 10, and the same span of y
// in column 10; the centre itself and the outermost ring of the 13 x 13 rectangle are left as they
// were.
TEST_F(StartupScreen, PointerArmsAtFourFour) {
  // The arms are white over black; where they cross the dark grey outline of cell (1, 1)
  // (x = 6, y = 6) they show 8 XOR 15 = 7. The grid frame at x = 4 and y = 4 is not under them.
  // clang-format off
  EXPECT_TRUE(test::regionMatches(canvas, 4, 4,
                                  {"7777777777777",
                                   "700000f000000",
                                   "7088887888888",
                                   "708000f000000",
                                   "708000f000000",
                                   "708000f000000",
                                   "7f7fff0fffff0",
                                   "708000f000000",
                                   "708000f000000",
                                   "708000f000000",
                                   "708000f000000",
                                   "708000f000000",
                                   "7080000000000"}));
  // clang-format on
}

TEST_F(StartupScreen, PaletteColoursAndZone) {
  // Colours 1 to 15 stand in three columns of five, filled from top to bottom, with centres 20
  // pixels apart. Colour 8 gives j = 7 / 5 = 1 and i = 7 % 5 = 2, so its centre is (415, 120).
  // Colour 0 has no swatch here.
  for (int k = 1; k <= 15; ++k) {
    const int j = (k - 1) / 5, i = (k - 1) % 5;
    EXPECT_EQ(canvas.getPixel(395 + 20 * j, 80 + 20 * i), k) << "swatch of colour " << k;
  }
  // After three swatch centres come the white gaps between swatches and the white margin, then the
  // frame lines: 7 inside 8 on the sides probed, and black just outside at x = 382.
  const struct {
    int x, y, colour;
  } points[] = {{395, 80, 1},  {435, 160, 15}, {415, 120, 8}, {405, 80, 15}, {395, 90, 15},
                {385, 70, 15}, {445, 170, 15}, {384, 100, 7}, {383, 100, 8}, {446, 100, 7},
                {447, 100, 8}, {400, 69, 7},   {400, 172, 8}, {382, 100, 0}};
  for (const auto& p : points)
    EXPECT_EQ(canvas.getPixel(p.x, p.y), p.colour) << "(" << p.x << ", " << p.y << ")";
}

TEST_F(StartupScreen, HelpButtonHasAYellowQuestionMarkCell) {
  // The "?" cell (608..615, 432..447): the glyph in 4, its black background flooded yellow.
  const auto& glyph = kVgaFont['?'];
  // Bit 7 of a glyph row is its leftmost pixel, so i = 0 shifts by 7 and i = 7 by 0. The cell is
  // row 28, column 77: 8 * 76 = 608 and 16 * 27 = 432.
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 8; ++i)
      EXPECT_EQ(canvas.getPixel(608 + i, 432 + j), (glyph[j] >> (7 - i)) & 1 ? 4 : 14)
          << "(" << 608 + i << ", " << 432 + j << ")";
  // Row 431 lies just above the text cell, so yellow here shows that the fill reaches beyond the
  // cell, up to the white lines at x = 602 and x = 622.
  for (int x = 603; x <= 621; ++x) EXPECT_EQ(canvas.getPixel(x, 431), 14);
  // The left side is read from the inside out, 15, 7, 8; the last pixel is the white line on the
  // right. Comparing vectors shows all four values together on a failure.
  const int outline[] = {canvas.getPixel(602, 440), canvas.getPixel(601, 440),
                         canvas.getPixel(600, 440), canvas.getPixel(622, 430)};
  EXPECT_EQ(std::vector<int>(std::begin(outline), std::end(outline)),
            (std::vector<int>{15, 7, 8, 15}));
}

// The pattern is centred on (28 + 4, 371 + 4) = (32, 375), and x = 32 is also the middle of strip
// box 1.
TEST_F(StartupScreen, BallOverFrameOneIsThreeRings) {
  // Outer ring of 16 in 8, 16 in 7 inside it, a plus of 5 in 15.
  // clang-format off
  EXPECT_TRUE(test::regionMatches(canvas, 28, 371,
                                  {"000000000",
                                   "000888000",
                                   "008777800",
                                   "0877f7780",
                                   "087fff780",
                                   "0877f7780",
                                   "008777800",
                                   "000888000",
                                   "000000000"}));
  // clang-format on
}

TEST_F(StartupScreen, EmptyGridStripAndMarkers) {
  // Cells are 12 pixels apart with centres at (12x, 12y) and outlines 6 pixels out, so neighbours
  // share an edge: the right edge of cell 1 and the left edge of cell 2 are both x = 18. The edge
  // probes sit 3 pixels off the centre line, away from the corners.
  for (int x = 1; x <= 30; ++x) {
    for (int y = 1; y <= 30; ++y) {
      if (x == 1 && y == 1) continue;  // under the pointer
      EXPECT_EQ(canvas.getPixel(12 * x, 12 * y), 0) << "cell " << x << "," << y;
      EXPECT_EQ(canvas.getPixel(12 * x - 6, 12 * y - 3), 8) << "left edge " << x << "," << y;
      EXPECT_EQ(canvas.getPixel(12 * x + 3, 12 * y + 6), 8) << "bottom edge " << x << "," << y;
    }
  }
  EXPECT_EQ(canvas.getPixel(5, 100), 0) << "black line between the cells and the frame";
  // Box f is centred on x = 32 * f. Its 30 x 30 thumbnail runs from 32f - 15 to 32f + 14, which is
  // 17..46 for box 1, and from y = 386 to 415. The assertion inside is fatal, so one bad thumbnail
  // does not produce hundreds of messages.
  for (int f = 1; f <= 10; ++f) {
    for (int x = 1; x <= 30; ++x)
      for (int y = 1; y <= 30; ++y)
        ASSERT_EQ(canvas.getPixel(32 * f - 16 + x, 385 + y), 0) << "thumbnail " << f;
    // Box 1 is the red one at the start. The markers differ at frames 1 and 10, the same numbers
    // that the status texts give as Startframe and Endframe after the first pass.
    EXPECT_EQ(canvas.getPixel(32 * f, 384), f == 1 ? 4 : 15) << "box top of " << f;
    EXPECT_EQ(canvas.getPixel(32 * f, 421), f == 1 ? 1 : f == 10 ? 14 : 8) << "marker " << f;
    EXPECT_EQ(canvas.getPixel(32 * f + 12, 421), 0) << "gap after marker " << f;
  }
  // Neighbouring boxes share a side: x = 48 is both 32 * 1 + 16 and 32 * 2 - 16. The red of box 1
  // must win there, so the white outline of box 2 may not be drawn over it.
  EXPECT_EQ(canvas.getPixel(48, 400), 4) << "side shared by boxes 1 and 2 is red";
  EXPECT_EQ(canvas.getPixel(80, 400), 15) << "side shared by boxes 2 and 3";
}

TEST_F(StartupScreen, PreviewBoxShowsTheSecondNoiseFill) {
  // Both fills are needed: the second is what the box must show, the first is what it must not
  // show.
  const std::vector<std::uint8_t> second = test::referenceNoise(2);
  const std::vector<std::uint8_t> first = test::referenceNoise(1);
  int n = 0, sameAsFirst = 0;
  // The noise is stored column by column, so x has to be the outer loop. Pixel (400, 201) is value
  // 1 and (401, 200) is value 31; swapping the loops would compare the wrong values.
  for (int x = 400; x <= 430; ++x) {
    for (int y = 200; y <= 230; ++y, ++n) {
      EXPECT_EQ(canvas.getPixel(x, y), second[n]) << "(" << x << ", " << y << ")";
      sameAsFirst += canvas.getPixel(x, y) == first[n];
    }
  }
  // The box has 31 * 31 = 961 pixels. Single pixels may agree by chance, so the check fails only
  // if all of them equal the first fill.
  EXPECT_LT(sameAsFirst, 961) << "the box must not show the start-up fill";
}

TEST_F(StartupScreen, ScreenFrameWinsOverTheInfoPanelFrame) {
  // From the right edge inwards the screen frame is 8, 7, 15. Column 637 belongs to the white line
  // except at y = 1 and y = 478, where the horizontal sides of the 7 line cross it.
  for (int y : {1, 2, 100, 477, 478}) {
    EXPECT_EQ(canvas.getPixel(639, y), 8) << y;
    EXPECT_EQ(canvas.getPixel(638, y), 7) << y;
    EXPECT_EQ(canvas.getPixel(637, y), y == 1 || y == 478 ? 7 : 15) << y;
  }
  // Both frames run 8, 7, 15 inwards, but the panel's starts one pixel lower. At y = 1 the
  // screen's 7 covers the panel's 8, at y = 2 the screen's 15 covers the panel's 7, and at y = 3
  // the panel's own white line remains.
  EXPECT_EQ(canvas.getPixel(500, 1), 7);
  EXPECT_EQ(canvas.getPixel(500, 2), 15);
  EXPECT_EQ(canvas.getPixel(500, 3), 15);
  // The panel's left side is away from the screen frame and shows its full 8, 7, 15.
  EXPECT_EQ(canvas.getPixel(463, 100), 8);
  EXPECT_EQ(canvas.getPixel(464, 100), 7);
  EXPECT_EQ(canvas.getPixel(465, 100), 15);
}

TEST_F(StartupScreen, SpeedReadoutAndRecordedCentres) {
  EXPECT_TRUE(textAt(canvas, 12, 51, " 50 ", 15));
  const EditorState& s = run.editor->state;
  // The line breaks on both sides make this match a complete line of the dump, not a longer name
  // or a number that merely starts with 400.
  EXPECT_NE(describeState(*run.editor).find("\nstripCentreY 400\n"), std::string::npos);
  // The two lists are matched by position and a failure prints just the index, so both must keep
  // the same order. The centres are the middles of the drawn boxes: the play button spans 378..402
  // and 238..262, which gives (390, 250).
  const WidgetCentre centres[] = {s.widgets.playButton, s.widgets.undoButton, s.widgets.helpButton,
                                  s.widgets.upArrow,    s.widgets.saveButton, s.widgets.quitButton};
  const WidgetCentre expected[] = {{390, 250}, {402, 460}, {612, 440},
                                   {375, 170}, {172, 440}, {265, 440}};
  for (std::size_t i = 0; i < std::size(centres); ++i) {
    EXPECT_EQ(centres[i].x, expected[i].x) << i;
    EXPECT_EQ(centres[i].y, expected[i].y) << i;
  }
}

TEST(SpeedReadout, ShowsOneHundredMinusSpeed) {
  // Speed 1 shows 99 and speed 99 shows 1. The number has one space on each side and is not padded
  // to a fixed width, so the text for 99 is three cells long and just those three are compared.
  for (const auto& [speed, text] : {std::pair{50, " 50 "}, {1, " 99 "}, {99, " 1 "}}) {
    TestHost host;
    Editor editor(host);
    editor.state.speed = static_cast<std::int16_t>(speed);
    // The chrome is drawn directly from the state set above; no editor loop runs.
    drawChrome(editor);
    EXPECT_TRUE(textAt(editor.canvas, 12, 51, text, 15)) << "speed " << speed;
  }
}

TEST(StatusRefresh, TextsAfterTheFirstPass) {
  // One pass is enough for the status refresh to print its texts.
  EditorRun run(1);
  ScreenOnFailure keep(run.canvas());
  const Canvas& c = run.canvas();
  EXPECT_TRUE(textAt(c, 4, 60, "Frame:  1 ", 15));
  EXPECT_TRUE(textAt(c, 6, 60, "Farbe:  15 ", 15));
  EXPECT_TRUE(textAt(c, 8, 60, "Animation:", 15));
  EXPECT_TRUE(textAt(c, 9, 60, "----------", 15));
  EXPECT_TRUE(textAt(c, 10, 60, "Startframe:  1 ", 15));
  EXPECT_TRUE(textAt(c, 11, 60, "Endframe:  10 ", 15));
  for (const auto& [column, label] :
       {std::pair{5, "Neu"}, {11, "Laden"}, {18, "Speichern"}, {32, "Ende"}})
    EXPECT_TRUE(textAt(c, 28, column, label, 15));
  // Raised means white on the inside and dark on the outside. The frame surrounds the noise box,
  // which starts at x = 400.
  EXPECT_EQ(c.getPixel(399, 215), 15) << "raised preview frame";
  EXPECT_EQ(c.getPixel(398, 215), 7);
  EXPECT_EQ(c.getPixel(397, 215), 8);
  EXPECT_EQ(c.textColour(), 15);
}

// The pressed look swaps the two outer colours of the raised frame: 8 on the inside at 399 and
// 431, 15 on the outside at 397 and 433. The middle line stays 7.
TEST(StatusRefresh, PreviewFrameLooksPressedInWhileThePreviewRuns) {
  TestHost host;
  Editor editor(host);
  editor.state.animationRunning = 1;
  // The end frame is a floating-point value but must be printed without decimals, as "7".
  editor.state.endFrame = 7.0f;
  refreshStatus(editor);
  const struct {
    int x, y, colour;
  } lines[] = {{399, 215, 8},  {431, 215, 8},  {415, 199, 8},  {415, 231, 8},
               {397, 215, 15}, {433, 215, 15}, {415, 197, 15}, {415, 233, 15}};
  for (const auto& p : lines)
    EXPECT_EQ(editor.canvas.getPixel(p.x, p.y), p.colour) << "(" << p.x << ", " << p.y << ")";
  EXPECT_EQ(editor.canvas.getPixel(398, 215), 7);
  EXPECT_TRUE(textAt(editor.canvas, 11, 60, "Endframe:  7 ", 15));
}

// The label fills x = 80..119 and y = 432..447, and the pointer's centre (98, 440) lies inside it,
// so highlighting has to deal with the arms as well as the text.
TEST(MenuHighlight, PrintsTheLabelInBlueAroundThePointer) {
  EditorRun run(1, [](TestHost& h, int) { h.moveTo(98, 440); });  // over "Laden"
  ScreenOnFailure keep(run.canvas());
  Editor& editor = *run.editor;
  // The pass ended with the refresh: the label is white again, the pointer's arms over it
  // are printed over.
  EXPECT_TRUE(textAt(editor.canvas, 28, 11, "Laden", 15));
  highlightMenuEntry(editor, kLoadLabel);
  // Blue label; the pointer, hidden and shown at the same corner, XORs the blue cells.
  ReferenceScreen expected;
  // The text must come before the pointer, because the arms invert what is already there: blue 1
  // becomes 14 and black 0 becomes 15.
  expected.text(28, 11, "Laden", 1);
  expected.xorPointerAt(92, 434);
  EXPECT_TRUE(boxMatches(editor.canvas, expected, {80, 432, 119, 447}));
  // The blue must not stay set as the text colour, or later texts that rely on the current colour
  // would print in it.
  EXPECT_EQ(editor.canvas.textColour(), 15);
  // The corner is the pointer position minus 6 in each direction: 98 - 6 = 92 and 440 - 6 = 434.
  EXPECT_EQ(editor.state.pointerCornerX, 92);
  EXPECT_EQ(editor.state.pointerCornerY, 434);
}

struct PointerCase {
  const char* name;
  int x, y;
  int under;  // the colour under the whole 13 x 13 rectangle's arms
  int arms;
};

TEST(Pointer, ArmsAreTheColourUnderThemXorFifteen) {
  // Each position leaves all four arms on a single colour. Cell (10, 10) is centred on (120, 120)
  // with outlines at 114 and 126, so arms reaching from 115 to 125 just fit. For red, 4 XOR 15 =
  // 11.
  const PointerCase cases[] = {
      {"over a black grid cell", 120, 120, 0, 15},
      {"over the white swatch", 435, 160, 15, 0},
      {"over the red swatch", 395, 140, 4, 11},
  };
  for (const PointerCase& c : cases) {
    EditorRun run(1, [&](TestHost& h, int) { h.moveTo(c.x, c.y); });
    ScreenOnFailure keep(run.canvas());
    const Canvas& canvas = run.canvas();
    EXPECT_EQ(canvas.getPixel(c.x, c.y), c.under) << c.name << ": the centre shows the screen";
    // The loop starts at 1 because the centre pixel is not part of the arms.
    for (int k = 1; k <= 5; ++k) {
      for (const auto& [dx, dy] : {std::pair{-k, 0}, {k, 0}, {0, -k}, {0, k}}) {
        EXPECT_EQ(canvas.getPixel(c.x + dx, c.y + dy), c.arms)
            << c.name << " at offset " << dx << "," << dy;
      }
    }
    EXPECT_EQ(canvas.getPixel(c.x - 1, c.y - 1), c.under) << c.name << ": off the arms";
    // The pointer has left (4, 4): the screen there is as the chrome drew it.
    ReferenceScreen withoutPointer = startupReference();
    // XOR undoes itself: the start-up reference already has the pointer at (4, 4), and drawing it
    // there again removes it. This works on a copy, since the reference is shared.
    withoutPointer.xorPointerAt(4, 4);
    EXPECT_TRUE(boxMatches(canvas, withoutPointer, {4, 4, 16, 16})) << c.name;
  }
}

TEST(Pointer, HideAndShowAtTheSameCornerCancel) {
  EditorRun run(3, [](TestHost& h, int) { h.moveTo(200, 150); });
  ScreenOnFailure keep(run.canvas());
  // A copy of the complete screen is taken before hiding, so the last check also catches changes
  // far away from the pointer.
  const std::vector<std::uint8_t> shown(run.canvas().pixels(),
                                        run.canvas().pixels() + run.canvas().pixelCount());
  hidePointer(*run.editor);
  ReferenceScreen expected = startupReference();
  expected.xorPointerAt(4, 4);
  // The arms span 195..205 and 145..155, so the box holds them with a margin, and no trace may be
  // left in it after three passes at one place.
  EXPECT_TRUE(boxMatches(run.canvas(), expected, {190, 140, 210, 160}));
  showPointer(*run.editor);
  EXPECT_TRUE(std::equal(shown.begin(), shown.end(), run.canvas().pixels()));
}

// The reported position is what the test feeds to the host; mouseX and mouseY are what the
// editor's state must hold after the pass.
struct ClampCase {
  const char* name;
  int reportedX, reportedY;
  bool driverIgnoresRange;
  int mouseX, mouseY;
};

TEST(Pointer, PositionIsClampedToTheScreen) {
  // The limits are x 6..634 and y 6..473. At 6 the rectangle's corner is at 0, and at y = 473 its
  // last row is 479. In the third case the driver's own range cuts 700, 500 to 630, 478, and then
  // the editor lowers y to 473 while x is already within its limit.
  const ClampCase cases[] = {
      {"no mouse command: top-left corner", 0, 0, false, 6, 6},
      {"below the range", -100, -100, false, 6, 6},
      {"beyond the range: driver gives 630, 478", 700, 500, false, 630, 473},
      {"at the right edge", 630, 200, false, 630, 200},
      {"driver without range: bottom-right", 639, 479, true, 634, 473},
      {"driver without range: x low, y high", -5, 474, true, 6, 473},
      {"driver without range: x high, y low", 635, 5, true, 634, 6},
      {"inside", 300, 200, true, 300, 200},
  };
  for (const ClampCase& c : cases) {
    // Capturing c by reference works because every pass has finished when the constructor returns.
    EditorRun run(1, [&](TestHost& h, int) {
      // The widened range lets the reported values through, so the editor's own clamp is what
      // these cases test.
      if (c.driverIgnoresRange) h.mouseSetRange(-32768, -32768, 32767, 32767);
      h.moveTo(c.reportedX, c.reportedY);
    });
    EXPECT_EQ(run.editor->state.mouseX, c.mouseX) << c.name;
    EXPECT_EQ(run.editor->state.mouseY, c.mouseY) << c.name;
  }
}

TEST(Pointer, StaysWholeOnTheScreenAtTheRightEdge) {
  // At x 634 the rectangle reaches x 640: the arm pixels up to x 639 still show, and the next
  // pass takes them off again.
  EditorRun run(1, [](TestHost& h, int) {
    // The wider range is needed to get past x = 630; the editor then clamps 639 to 634.
    h.mouseSetRange(0, 0, 639, 479);
    h.moveTo(639, 240);
  });
  ScreenOnFailure keep(run.canvas());
  const Canvas& c = run.canvas();
  ReferenceScreen expected = startupReference();
  expected.xorPointerAt(4, 4);
  // The corner is 634 - 6 = 628 and 240 - 6 = 234. The right arm covers x = 635..639, and the
  // rectangle's last column, 640, holds no arm pixel.
  expected.xorPointerAt(628, 234);
  EXPECT_TRUE(boxMatches(c, expected, {620, 230, 639, 250}));
  // Three different backgrounds under one arm: 0, 15 and 8 turn into 15, 0 and 7.
  EXPECT_EQ(c.getPixel(635, 240), 15);
  EXPECT_EQ(c.getPixel(637, 240), 0) << "the panel's white line under the arm";
  EXPECT_EQ(c.getPixel(639, 240), 7) << "the screen frame's 8 under the arm";

  // Passes count from 1: the pointer is at the edge in the first and at x = 300 in the second, so
  // the second has to restore the panel and screen frame lines under the old arm.
  EditorRun twoPasses(2, [](TestHost& h, int pass) {
    h.mouseSetRange(0, 0, 639, 479);
    h.moveTo(pass == 1 ? 639 : 300, 240);
  });
  ReferenceScreen away = startupReference();
  away.xorPointerAt(4, 4);
  EXPECT_TRUE(boxMatches(twoPasses.canvas(), away, {620, 230, 639, 250}));
}

TEST(Pointer, BothButtonsHeldAreBothReported) {
  // A held button is reported as -1, not 1, so code that compares with 1 would miss it. The second
  // run leaves out the button arguments and must give 0 for both.
  EditorRun run(1, [](TestHost& h, int) { h.moveTo(550, 300, true, true); });
  EXPECT_EQ(run.editor->state.leftButton, -1);
  EXPECT_EQ(run.editor->state.rightButton, -1);
  EditorRun none(1, [](TestHost& h, int) { h.moveTo(550, 300); });
  EXPECT_EQ(none.editor->state.leftButton, 0);
  EXPECT_EQ(none.editor->state.rightButton, 0);
}

TEST(GridCell, OutlineColourOfEveryColour) {
  // Covers all 16 colours, 0 to 15, against the reference table.
  for (int colour = 0; colour < 16; ++colour)
    EXPECT_EQ(cellOutlineColour(colour), test::kCellOutline[colour]) << "colour " << colour;
}

// The cell as a fill and an outline over it, drawn by the reference screen, for every colour
// and for cells at the grid's corners and in its middle.
TEST(GridCell, EveryColourAsTheReferenceDrawsIt) {
  const struct { int x, y; } cells[] = {{1, 1}, {30, 1}, {1, 30}, {30, 30}, {15, 16}};
  for (int colour = 0; colour < 16; ++colour) {
    for (const auto& cell : cells) {
      // A new editor for each of the 80 combinations keeps one cell's drawing from hiding a
      // mistake in the next.
      TestHost host;
      Editor editor(host);
      // Pixels that the cell fails to paint stay 3 and show up as a difference. With colour 3 a
      // gap in the fill would go unnoticed, but the other colours reveal it. The comparison covers
      // the whole screen, so painting outside the cell fails too.
      editor.canvas.fillBox(0, 0, 639, 479, 3);  // the cell covers what was there
      drawGridCell(editor, cell.x, cell.y, colour);
      ReferenceScreen expected;
      expected.fill(0, 0, 639, 479, 3);
      expected.gridCell(cell.x, cell.y, colour);
      ASSERT_TRUE(test::screenMatches(editor.canvas, expected.pixels))
          << "colour " << colour << ", cell (" << cell.x << ", " << cell.y << ")";
    }
  }
}

TEST(ButtonFrame, IsThreeNestedOutlines) {
  TestHost host;
  Editor editor(host);
  // The coordinates given are those of the white line. The 7 line lies one pixel outside it and
  // the 8 line two, so the frame reaches from (98, 98) to (106, 105), and the 3 x 2 pixels inside
  // stay black. Unequal width and height would expose swapped coordinates.
  drawButtonFrame(editor, 100, 100, 104, 103);
  // clang-format off
  EXPECT_TRUE(test::regionMatches(editor.canvas, 98, 98,
                                  {"888888888",
                                   "877777778",
                                   "87fffff78",
                                   "87f000f78",
                                   "87f000f78",
                                   "87fffff78",
                                   "877777778",
                                   "888888888"}));
  // clang-format on
}

}  // namespace
}  // namespace vgasprite
