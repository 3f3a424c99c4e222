// Painting, the shape tools, the palette, the tool buttons with undo, and the flips and mirrors:
// frame stores and screen pixels checked against slow, independent computations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/editor.h"
#include "editing/painting.h"
#include "editing/palette.h"
#include "editing/shape_tools.h"
#include "editing/tool_buttons.h"
#include "editing/transforms.h"
#include "platform/draw.h"
#include "screen/grid.h"
#include "screen/pointer.h"
#include "session/loop.h"
#include "support/reference_screen.h"
#include "support/screen_compare.h"
#include "support/test_host.h"

namespace vgasprite {
namespace {

// The button centres of the editor screen's layout.
WidgetCentres layoutCentres() {
  // Buttons react strictly inside their half sizes: the tool buttons reach 10 pixels either way
  // from these centres, so the point button at x = 390 takes 381 to 399, and 380 and 400 lie on
  // its frame line. Undo is wider, 20 by 10. The click positions written as plain numbers in the
  // tests below rely on these centres, so the two have to change together.
  WidgetCentres w;
  w.playButton = {390, 250}, w.stopButton = {415, 250}, w.pauseButton = {440, 250};
  w.fasterButton = {445, 208}, w.slowerButton = {445, 222};
  w.pointButton = {390, 300}, w.lineButton = {415, 300};
  w.boxButton = {390, 325}, w.filledBoxButton = {415, 325};
  w.circleButton = {390, 350}, w.filledCircleButton = {415, 350};
  w.ellipseButton = {390, 375}, w.filledEllipseButton = {415, 375};
  w.flipLeftRightButton = {390, 400}, w.flipTopBottomButton = {415, 400};
  w.mirrorLeftRightButton = {390, 425}, w.mirrorTopBottomButton = {415, 425};
  w.undoButton = {402, 460}, w.helpButton = {612, 440};
  w.leftArrow = {170, 375}, w.rightArrow = {180, 375};
  w.downArrow = {375, 180}, w.upArrow = {375, 170};
  w.newButton = {45, 440}, w.loadButton = {98, 440};
  w.saveButton = {172, 440}, w.quitButton = {265, 440};
  return w;
}

// The defaulted comparison orders cells by x and then y. std::set needs it, and it fixes the order
// in which describe lists them.
struct Cell {
  int x, y;
  auto operator<=>(const Cell&) const = default;
};

// Two opposite corners in screen pixels, not in grid cells.
struct Rect {
  int x1, y1, x2, y2;
};
// Covers the grid, whose cell (x, y) is centred on pixel (12x, 12y) and reaches 6 pixels out, so
// up to 366, and the strip below it, where cell (x, y) of frame f is the single pixel (32f - 16 +
// x, 385 + y).
constexpr Rect kGridAndStrip = {0, 0, 370, 420};

// ---- independent single precision: each operation in double, then rounded to float, which is
// exact for sums and products of floats; rounding to the nearest cell sends halves to even.

float f32(double v) { return static_cast<float>(v); }

// Works from the floor so that negative values round properly too: 2.5 gives 2, 3.5 gives 4, and
// -0.5 has floor -1, which is odd, and gives 0. Curves that run past the left or upper edge do
// produce negative coordinates.
int roundHalfEven(float v) {
  const double floorV = std::floor(static_cast<double>(v));
  const double fraction = static_cast<double>(v) - floorV;
  const int low = static_cast<int>(floorV);
  if (fraction < 0.5) return low;
  if (fraction > 0.5) return low + 1;
  return low % 2 == 0 ? low : low + 1;
}

// The points of one sweep around the anchor, in drawing order, off-grid ones included.
std::vector<Cell> sweepPoints(Cell anchor, float rx, float ry) {
  // The angle starts at 0, where the sine is 0 and the cosine 1, so the first point is (anchor.x,
  // anchor.y + ry), below the anchor for a positive ry. Radii may be negative, which starts the
  // sweep on the opposite side, or 0, which puts every point in the anchor's column or row.
  std::vector<Cell> points;
  const double limit = f32(6.283);
  const double step = f32(0.01);
  // The angle is accumulated in single precision instead of being computed as i * 0.01. The
  // rounding error of each addition is carried along, and that decides on which side of a half
  // some points fall.
  for (float a = 0.0f; static_cast<double>(a) <= limit; a = f32(static_cast<double>(a) + step)) {
    const float sine = f32(std::sin(static_cast<double>(a)));
    const float cosine = f32(std::cos(static_cast<double>(a)));
    // Product and sum are rounded separately, as two float operations would be. Folding them into
    // one double expression could move a point to the neighbouring cell.
    const float px = f32(static_cast<double>(f32(static_cast<double>(sine) * rx)) + anchor.x);
    const float py = f32(static_cast<double>(f32(static_cast<double>(cosine) * ry)) + anchor.y);
    points.push_back({roundHalfEven(px), roundHalfEven(py)});
  }
  return points;
}

// The cells of the 43-step line, in order, then its end.
std::vector<Cell> linePoints(Cell from, Cell to) {
  // The loop samples from + i * (to - from) / 43 for i = 0 to 42, so it stops one step short and
  // the end is added by hand. From (1,1) to (30,2) the last sample is about (29.3, 1.98), which
  // floors to (29,1); row 2 is reached through the final push alone. No grid distance exceeds 29,
  // so a step is always shorter than a cell and the line has no gaps.
  std::vector<Cell> points;
  const float dx = f32(static_cast<double>(to.x - from.x) / 43.0);
  const float dy = f32(static_cast<double>(to.y - from.y) / 43.0);
  float fx = static_cast<float>(from.x), fy = static_cast<float>(from.y);
  for (int i = 0; i < 43; ++i) {
    points.push_back({static_cast<int>(std::floor(static_cast<double>(fx))),
                      static_cast<int>(std::floor(static_cast<double>(fy)))});
    fx = f32(static_cast<double>(fx) + dx);
    fy = f32(static_cast<double>(fy) + dy);
  }
  points.push_back(to);
  return points;
}

// A cell counts as set when its colour is not 0, whatever the colour is; tests that care about the
// colour compare it separately.
std::set<Cell> setCells(const Editor& e, int frame) {
  std::set<Cell> cells;
  for (int x = 1; x <= kFrameSize; ++x)
    for (int y = 1; y <= kFrameSize; ++y)
      if (e.frames.at(frame, x, y) != 0) cells.insert({x, y});
  return cells;
}

// Sets are compared through this text so that a failure prints the cells themselves. Equal sets
// give equal strings because a set is walked in sorted order.
std::string describe(const std::set<Cell>& cells) {
  std::ostringstream out;
  for (const Cell& c : cells) out << "(" << c.x << "," << c.y << ")";
  return out.str();
}

// One hex digit a cell, rows y = 1..30.
std::string frameText(const FrameStore& frames, int frame) {
  // The mask keeps the index inside the sixteen digits, so just the low four bits of a cell show
  // in the text. Rows are the outer loop here, which makes a failing comparison look like the
  // picture.
  std::string text;
  for (int y = 1; y <= kFrameSize; ++y) {
    for (int x = 1; x <= kFrameSize; ++x) text += "0123456789abcdef"[frames.at(frame, x, y) & 15];
    text += '\n';
  }
  return text;
}

// The expected side of an editing test, kept apart from the editor's own drawing code: the
// frames the rules give, the current frame and colour, and the screen the reference painter
// draws from them.
struct Expected {
  // Holds no pointer and no tool state. A test changes the frames first and then calls the show
  // functions, which draw on the reference screen and never write a frame.
  FrameStore frames;
  int currentFrame = 1, currentColour = 15;
  test::ReferenceScreen screen;

  // An edited cell: its thumbnail pixel, and its grid cell as the current frame's.
  void showCell(int x, int y, int colour) {
    screen.gridCell(x, y, colour);
    screen.thumbnailPixel(currentFrame, x, y, colour);
  }
  // Takes the colours from the expected frames, for any frame, and leaves the grid alone.
  void showThumbnail(int frame) {
    for (int x = 1; x <= 30; ++x)
      for (int y = 1; y <= 30; ++y) screen.thumbnailPixel(frame, x, y, frames.at(frame, x, y));
  }
  // The current frame's grid, column by column as a redraw goes, so that a cell's right and
  // lower edges show its neighbour's outline.
  void showGrid() {
    // Neighbouring cells share an edge line: cell 5 ends at pixel 66 and cell 6 begins there. The
    // cell drawn last owns that line, so the loop order is part of the expected picture.
    for (int x = 1; x <= 30; ++x)
      for (int y = 1; y <= 30; ++y) screen.gridCell(x, y, frames.at(currentFrame, x, y));
  }
  void showGridAndThumbnail() {
    showGrid();
    showThumbnail(currentFrame);
  }
};

// The editor under test and its expected side, from the same start.
class Editing : public ::testing::Test {
 protected:
  // Order matters here: the editor is built from the host, and s is a reference into the editor.
  // Assigning to s therefore overwrites the editor's state in place and the reference stays valid.
  test::TestHost host;
  Editor editor{host};
  Expected expected;
  EditorState& s = editor.state;

  // The pointer image is built before the pointer is first shown. From here on a test body starts
  // with the pointer on the screen, and each helper that draws or reads pixels hides it and shows
  // it again.
  void SetUp() override {
    s.widgets = layoutCentres();
    expected.currentFrame = s.currentFrame;
    expected.currentColour = s.currentColour;
    buildPointerImage(editor);
    showPointer(editor);
  }
  // A fresh start for both sides within one test.
  void restart() {
    // The screen is cleared before the set-up draws a new pointer, so the old one leaves nothing
    // behind. The call is qualified, which bypasses virtual dispatch: a derived fixture's own
    // SetUp does not run again here.
    s = EditorState{};
    editor.frames = FrameStore{};
    editor.canvas.clearScreen();
    expected = Expected{};
    Editing::SetUp();
  }

  // Sets a cell in both editors, without drawing.
  void given(int frame, int x, int y, int colour) {
    // Both stores change but neither screen does, so drawBoth has to follow before any picture is
    // compared.
    editor.frames.at(frame, x, y) = static_cast<std::int16_t>(colour);
    expected.frames.at(frame, x, y) = static_cast<std::int16_t>(colour);
  }
  // Sets numbers only. The grid still shows the former frame until something redraws it.
  void bothCurrent(int frame, int colour) {
    s.currentFrame = static_cast<std::int16_t>(frame);
    s.currentColour = static_cast<std::int16_t>(colour);
    expected.currentFrame = frame;
    expected.currentColour = colour;
  }
  // Empties the frames and leaves both screens as they were; callers set their cells and then use
  // drawBoth.
  void clearBoth() {
    editor.frames = FrameStore{};
    expected.frames = FrameStore{};
  }
  // Draws every frame as the full redraw would, on both sides, pointer kept intact.
  void drawBoth() {
    // Every thumbnail is redrawn, not just the current one, because given may have written to any
    // frame. The grid shows the current frame, so bothCurrent has to be called first.
    hidePointer(editor);
    for (int f = 1; f <= kSpriteFrames; ++f) {
      redrawThumbnail(editor, f);
      expected.showThumbnail(f);
    }
    drawGridCells(editor);
    expected.showGrid();
    showPointer(editor);
  }

  // The pointer is hidden before its coordinates change and shown afterwards, so exactly one is on
  // the screen, at the new place. A pressed button is stored as -1 and a released one as 0.
  // Nothing is handled here; the test calls the handler it wants next.
  void pointAt(int x, int y, bool left = false, bool right = false) {
    hidePointer(editor);
    s.mouseX = static_cast<std::int16_t>(x);
    s.mouseY = static_cast<std::int16_t>(y);
    s.leftButton = left ? -1 : 0;
    s.rightButton = right ? -1 : 0;
    showPointer(editor);
  }
  // Off the cell's centre, so that the crosshair reaches into the neighbours: drawing without
  // hiding it first leaves marks there.
  void scanAt(Cell c, bool left, bool right) {
    // Cell (5, 6) becomes pixel (63, 70), 3 right of and 2 above its centre (60, 72), and still
    // within the 6 pixels that belong to the cell. The call then runs one grid pass with these
    // buttons.
    pointAt(12 * c.x + 3, 12 * c.y - 2, left, right);
    scanGrid(editor);
  }

  // What the rules say a painted or a curve point looks like, on the expected side.
  void expectPaint(Cell c, int colour) {
    // Store and picture change together. Colour 0 is an erase, and the same helper also puts back
    // an anchor's former colour after a circle or an ellipse.
    expected.frames.at(expected.currentFrame, c.x, c.y) = static_cast<std::int16_t>(colour);
    expected.showCell(c.x, c.y, colour);
  }
  // Points off the grid are skipped before anything else happens, so they do not touch the anchor
  // either. For the others the order is: store the point, give the anchor the colour if it
  // differs, then show the point. A point that lands on the anchor has already coloured it, so it
  // is shown once. Points are shown again even when unchanged, since each drawing claims the edges
  // shared with neighbours.
  void expectCurve(Cell anchor, float rx, float ry) {
    const int colour = expected.currentColour, f = expected.currentFrame;
    for (const Cell p : sweepPoints(anchor, rx, ry)) {
      if (p.x < 1 || p.x > 30 || p.y < 1 || p.y > 30) continue;
      expected.frames.at(f, p.x, p.y) = static_cast<std::int16_t>(colour);
      // The anchor takes the colour too, and is shown when that changes it.
      if (expected.frames.at(f, anchor.x, anchor.y) != colour) expectPaint(anchor, colour);
      expected.showCell(p.x, p.y, colour);
    }
  }

  // The pointer taken off the screen so that it compares with the expected picture.
  ::testing::AssertionResult screenMatches(Rect r = kGridAndStrip) {
    // The pointer comes back before the result is returned, so a test can compare in the middle of
    // a sequence and carry on.
    hidePointer(editor);
    auto result = test::boxMatches(editor.canvas, expected.screen.pixels, r.x1, r.y1, r.x2, r.y2);
    showPointer(editor);
    return result;
  }
  // Every grid cell's centre and every thumbnail pixel show the frame store.
  void expectScreenShowsFrames() {
    // This compares the editor with itself: it proves that screen and store agree, not that the
    // store is right, so tests check the frames separately. Sampling the centre of a grid cell
    // leaves its outline untested, which screenMatches covers.
    hidePointer(editor);
    for (int x = 1; x <= 30; ++x) {
      for (int y = 1; y <= 30; ++y) {
        ASSERT_EQ(editor.canvas.getPixel(12 * x, 12 * y), editor.frames.at(s.currentFrame, x, y))
            << "grid cell " << x << "," << y;
        for (int f = 1; f <= kSpriteFrames; ++f)
          ASSERT_EQ(editor.canvas.getPixel(32 * f - 16 + x, 385 + y), editor.frames.at(f, x, y))
              << "thumbnail " << f << " cell " << x << "," << y;
      }
    }
    showPointer(editor);
  }
  // All sprite frames are compared, so a change that leaks into a frame other than the current one
  // is caught as well.
  void expectSameFrames() {
    for (int f = 1; f <= kSpriteFrames; ++f)
      EXPECT_EQ(frameText(editor.frames, f), frameText(expected.frames, f)) << "frame " << f;
  }
};

// ---- grid painting

TEST_F(Editing, TheCellUnderThePointerFollowsTheStrictTest) {
  // A cell takes the pointer when it is less than 6 pixels from the centre in both directions.
  // Pixel 18 is 6 away from both 12 and 24 and so belongs to no column, while 17 is column 1 and
  // 19 is column 2. For (200, 100) the distances are 4 from 204 and 4 from 96, hence cell (17, 8).
  struct Case {
    int mx, my;
    bool hit;
    Cell cell;
  };
  const Case cases[] = {
      {18, 24, false, {}},  // border line between columns 1 and 2
      {6, 6, false, {}},    // the clamp corner
      {7, 7, true, {1, 1}},  {12, 12, true, {1, 1}}, {17, 17, true, {1, 1}},
      {17, 18, false, {}},   {19, 24, true, {2, 2}}, {365, 365, true, {30, 30}},
      {366, 360, false, {}}, {360, 366, false, {}},  {200, 100, true, {17, 8}},
  };
  for (const Case& c : cases) {
    // Cleared for every case, so that a cell painted by an earlier position cannot pass for a hit
    // of this one.
    for (int x = 1; x <= 30; ++x)
      for (int y = 1; y <= 30; ++y) editor.frames.at(1, x, y) = 0;
    pointAt(c.mx, c.my, true);
    scanGrid(editor);
    const std::set<Cell> painted = setCells(editor, 1);
    const std::set<Cell> want = c.hit ? std::set<Cell>{c.cell} : std::set<Cell>{};
    EXPECT_EQ(describe(painted), describe(want)) << "pointer (" << c.mx << ", " << c.my << ")";
  }
}

TEST_F(Editing, OnABorderLineNeitherButtonNorReadoutChangesAnything) {
  bothCurrent(1, 4);
  // The pointer will stand between columns 1 and 2 in row 2. Both cells beside it hold 9, so
  // painting with 4 or erasing either of them would show in the frames as well as on the screen.
  given(1, 1, 2, 9);
  given(1, 2, 2, 9);
  drawBoth();
  scanAt({1, 1}, false, false);  // leaves the readout " 1  1 "
  pointAt(18, 24, true, true);
  hidePointer(editor);
  // The whole canvas is copied with the pointer hidden, readout included. Any pixel changed by the
  // pass, wherever it is, fails the comparison.
  const std::vector<std::uint8_t> before(editor.canvas.pixels(),
                                         editor.canvas.pixels() + editor.canvas.pixelCount());
  showPointer(editor);
  scanGrid(editor);
  hidePointer(editor);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), editor.canvas.pixels()));
  expectSameFrames();
}

TEST_F(Editing, ReadoutOfAShorterPairLeavesTheTailOfTheLongerOne) {
  // Each number is written with a space before and after it, so the first pair is \" 15  22 \",
  // eight characters, and the second \" 5  7 \", six. The second overwrites the first six places
  // and leaves the last \"2 \" standing.
  scanAt({15, 22}, false, false);
  scanAt({5, 7}, false, false);
  expected.screen.text(2, 60, "Koord.:  5  7 2 ", 15);
  // Text cells are 8 by 16 pixels: column 60 starts at x = 59 * 8 = 472, and row 2 takes y = 16 to
  // 31.
  EXPECT_TRUE(screenMatches({472, 16, 639, 31}));
}

TEST_F(Editing, LeftPaintsAndRightErasesWithGridAndThumbnailTogether) {
  bothCurrent(3, 12);
  // The cell to be erased starts with colour 2, so the erase has something to remove. It is also
  // the right-hand neighbour of the painted cell, which makes the edge they share depend on which
  // was drawn last.
  given(3, 6, 6, 2);
  drawBoth();
  scanAt({5, 6}, true, false);
  expectPaint({5, 6}, 12);
  EXPECT_TRUE(screenMatches());
  scanAt({6, 6}, false, true);
  expectPaint({6, 6}, 0);
  EXPECT_TRUE(screenMatches());
  expectSameFrames();
}

TEST_F(Editing, BothButtonsOnOneCellPaintThenErase) {
  // The paint comes first and the erase second, so the cell ends at 0 in the frame, in the grid
  // and in the strip. The four pixels 6 away from the centre are the cell's outline, which is
  // colour 8 for an empty cell.
  s.pointTool = 1;
  bothCurrent(1, 14);
  scanAt({4, 9}, true, true);
  EXPECT_EQ(editor.frames.at(1, 4, 9), 0);
  hidePointer(editor);
  EXPECT_EQ(editor.canvas.getPixel(48, 108), 0);
  for (const auto& [x, y] : {std::pair{42, 108}, {54, 108}, {48, 102}, {48, 114}})
    EXPECT_EQ(editor.canvas.getPixel(x, y), 8) << x << "," << y;
  EXPECT_EQ(editor.canvas.getPixel(32 - 16 + 4, 385 + 9), 0);
}

TEST_F(Editing, BothButtonsOnAnAnchoredShapeCompleteAndReanchorInOnePass) {
  // A tool flag is 0 when off, 1 when waiting for an anchor and 2 when anchored. On the second
  // click the right button completes the box from (5,5) and sets the flag to 1, then the left
  // button anchors again at (9,8) and sets it to 2. With the opposite order the box would start
  // and end at (9,8), and its corner (5,8) would stay empty.
  s.boxTool = 1;
  bothCurrent(1, 4);
  scanAt({5, 5}, true, false);
  scanAt({9, 8}, true, true);
  EXPECT_EQ(s.boxTool, 2);
  EXPECT_EQ(s.anchorX, 9);
  EXPECT_EQ(s.anchorY, 8);
  EXPECT_EQ(editor.frames.at(1, 9, 8), 4);
  EXPECT_EQ(editor.frames.at(1, 5, 8), 4);
}

// The pass of the completion keeps the cell; the next pass with the button still held erases.
TEST(EditingLoop, RightButtonHeldAfterACompletionErasesFromTheNextPass) {
  test::TestHost host;
  Editor editor(host);
  int afterCompletion = -1, afterCompletionFlag = -1;
  host.passLimit = 3;
  // A tick comes before its pass is handled, so pass 3 sees what pass 2 left: the box drawn and
  // its flag back at 1. Pass 3 does not move the pointer, so the right button is still down on (9,
  // 8), and with no anchored tool it now erases that cell. The corner (5, 8) shows that the rest
  // of the box stays.
  host.onTick = [&](test::TestHost& h, int pass) {
    if (pass == 1) {
      for (auto flag : {&EditorState::pointTool, &EditorState::lineTool, &EditorState::circleTool})
        editor.state.*flag = 0;
      editor.state.boxTool = 1;
      h.moveTo(60, 60, true);  // cell (5, 5)
    } else if (pass == 2) {
      h.moveTo(108, 96, false, true);  // cell (9, 8)
    } else {
      afterCompletion = editor.frames.at(1, 9, 8);
      afterCompletionFlag = editor.state.boxTool;
    }
  };
  runEditor(editor);
  EXPECT_EQ(afterCompletion, 15);
  EXPECT_EQ(afterCompletionFlag, 1);
  EXPECT_EQ(editor.frames.at(1, 9, 8), 0);
  EXPECT_EQ(editor.frames.at(1, 5, 8), 15);
}

// ---- curved shapes against the sweep computed independently

struct CurveCase {
  const char* name;
  ToolFlag tool;
  Cell anchor, end;
  // The rule, drawn on the expected side after the anchoring click.
  std::function<void(Editing&, Cell anchor, Cell end)> rule;
};

// The rule lambdas get a plain Editing reference, through which its protected helpers cannot be
// reached. These public wrappers open the two they need, and the cast to Curves holds because the
// test object is one.
class Curves : public Editing {
 public:
  void curve(Cell anchor, float rx, float ry) { expectCurve(anchor, rx, ry); }
  void restore(Cell anchor, int colour) { expectPaint(anchor, colour); }
};

constexpr int kAnchorColour = 9;  // what the anchor cell held before the anchoring click

TEST_F(Curves, EachMatchesItsSweepsOnFrameGridAndStrip) {
  // The radius is the signed column difference, and the completing row is ignored. The anchor gets
  // its former colour back after the sweep, so with radius 0, when all points fall on the anchor,
  // the circle leaves the frame as it was before the first click.
  auto circle = [](Editing& t, Cell a, Cell e) {
    auto& c = static_cast<Curves&>(t);
    const float r = static_cast<float>(a.x - e.x);
    c.curve(a, r, r);
    c.restore(a, kAnchorColour);
  };
  auto ellipse = [](Editing& t, Cell a, Cell e) {
    auto& c = static_cast<Curves&>(t);
    c.curve(a, static_cast<float>(a.x - e.x), static_cast<float>(a.y - e.y));
    c.restore(a, kAnchorColour);
  };
  auto filledCircle = [](Editing& t, Cell a, Cell e) {
    // Radii run from the column difference down to 1, and the centre is not restored. A difference
    // of 0 means no sweep at all, and only the cell painted by the anchoring click remains.
    for (int r = std::abs(a.x - e.x); r >= 1; --r)
      static_cast<Curves&>(t).curve(a, static_cast<float>(r), static_cast<float>(r));
  };
  auto filledEllipse = [](Editing& t, Cell a, Cell e) {
    // The horizontal radius stays the same while the vertical one shrinks to 0, so at least one
    // sweep always runs. The last one, with ry = 0, fills the anchor's own row. The centre keeps
    // the drawing colour here as well.
    for (int ry = std::abs(e.y - a.y); ry >= 0; --ry)
      static_cast<Curves&>(t).curve(a, static_cast<float>(a.x - e.x), static_cast<float>(ry));
  };
  const CurveCase cases[] = {
      {"circle r=5, the completing row plays no part",
       &EditorState::circleTool,
       {15, 15},
       {10, 3},
       circle},
      {"circle r=0 in the anchor's column", &EditorState::circleTool, {8, 8}, {8, 20}, circle},
      {"circle r=-7 past the left edge", &EditorState::circleTool, {3, 15}, {10, 15}, circle},
      {"circle r=29 mostly off the grid", &EditorState::circleTool, {30, 1}, {1, 30}, circle},
      {"ellipse 10 by 5", &EditorState::ellipseTool, {15, 15}, {5, 10}, ellipse},
      {"ellipse in the anchor's row", &EditorState::ellipseTool, {12, 12}, {4, 12}, ellipse},
      {"ellipse up and right", &EditorState::ellipseTool, {10, 20}, {17, 26}, ellipse},
      {"filled circle radius 14", &EditorState::filledCircleTool, {15, 15}, {1, 15}, filledCircle},
      {"filled circle completed right of the anchor",
       &EditorState::filledCircleTool,
       {10, 10},
       {16, 3},
       filledCircle},
      {"filled circle in the anchor's column",
       &EditorState::filledCircleTool,
       {10, 10},
       {10, 3},
       filledCircle},
      {"filled ellipse single run",
       &EditorState::filledEllipseTool,
       {10, 10},
       {14, 10},
       filledEllipse},
      {"filled ellipse below the anchor",
       &EditorState::filledEllipseTool,
       {15, 10},
       {8, 16},
       filledEllipse},
      {"filled ellipse above the anchor",
       &EditorState::filledEllipseTool,
       {15, 20},
       {20, 12},
       filledEllipse},
  };
  for (const CurveCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Clean start for both sides, with some cells of other colours the curve crosses.
    restart();
    bothCurrent(1, 4);
    // Colour 2 goes on every third cell of the diagonal from (1, 30) to (28, 3). A curve has to
    // overwrite the ones it meets and leave the others.
    for (int i = 1; i <= 30; i += 3) given(1, i, 31 - i, 2);
    given(1, c.anchor.x, c.anchor.y, kAnchorColour);
    drawBoth();
    s.*c.tool = 1;
    scanAt(c.anchor, true, false);
    scanAt(c.end, false, true);
    // Completion returns the tool to waiting, not to off, so the next left click can anchor
    // another shape.
    EXPECT_EQ(s.*c.tool, 1);
    EXPECT_EQ(s.shapeCompleted, 0);
    // The anchoring click paints its cell before any curve is drawn, so the expected side starts
    // with that and the rule builds on it. The right click on the end cell paints nothing of its
    // own.
    expectPaint(c.anchor, 4);
    c.rule(*this, c.anchor, c.end);
    expectSameFrames();
    EXPECT_TRUE(screenMatches());
  }
}

// A colour picked, or another frame made current, between the two clicks: the centre the filled
// shapes leave in the new colour is shown in it as well.
TEST_F(Editing, FilledCurvesShowTheirCentreWhenTheColourChangedSinceTheAnchor) {
  for (const ToolFlag tool : {&EditorState::filledCircleTool, &EditorState::filledEllipseTool}) {
    for (const bool otherFrame : {false, true}) {
      // The expected side is not used here; the test checks the centre's colour and that store and
      // screen agree. The centre is the interesting cell because a sweep of radius 1 or more
      // around it never lands on it in the filled circle: it is coloured only as the anchor.
      editor.frames = FrameStore{};
      s.currentFrame = 1;
      s.currentColour = 4;
      hidePointer(editor);
      for (int f = 1; f <= kSpriteFrames; ++f) redrawThumbnail(editor, f);
      drawGridCells(editor);
      showPointer(editor);
      s.*tool = 1;
      scanAt({15, 15}, true, false);
      // In the one variant the centre is still 0 in frame 2 when the shape is completed there; in
      // the other it holds 4 and has to turn into 6. Both times the stored colour changes, so the
      // screen has to follow.
      if (otherFrame) {
        hidePointer(editor);
        s.currentFrame = 2;
        drawGridCells(editor);
        showPointer(editor);
      } else {
        s.currentColour = 6;
      }
      scanAt({10, 12}, false, true);
      EXPECT_EQ(editor.frames.at(s.currentFrame, 15, 15), s.currentColour);
      expectScreenShowsFrames();
      s.*tool = 0;
    }
  }
}

// Only circle, ellipse and filled ellipse record the anchor's colour; anchored tools keep still.
TEST_F(Editing, AnchoringMovesTheSharedAnchorForEveryWaitingTool) {
  struct Case {
    ToolFlag tool;
    bool recordsColour;
  };
  const Case cases[] = {
      {&EditorState::circleTool, true},        {&EditorState::ellipseTool, true},
      {&EditorState::filledEllipseTool, true}, {&EditorState::filledCircleTool, false},
      {&EditorState::lineTool, false},         {&EditorState::boxTool, false},
      {&EditorState::filledBoxTool, false},    {&EditorState::pointTool, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "case " << (&c - cases));
    // An anchored tool beside it keeps its state but follows the anchor.
    const ToolFlag anchored =
        c.tool == &EditorState::circleTool ? &EditorState::boxTool : &EditorState::circleTool;
    // The cell holds 13 while the recorded colour is seeded with 5 and the anchor with (2, 2), so
    // each value that was written can be told from one left alone.
    editor.frames.at(1, 7, 9) = 13;
    s.anchorX = s.anchorY = 2;
    s.anchorColour = 5;
    s.*anchored = 2;
    // The tool under test waits and its companion is already anchored. The point tool is the
    // exception in the table: it never anchors, so its flag stays 1 and the anchor stays at (2,
    // 2).
    s.*c.tool = 1;
    anchorShapes(editor, 7, 9);
    const bool shapeTool = c.tool != &EditorState::pointTool;
    EXPECT_EQ(s.*c.tool, shapeTool ? 2 : 1);
    EXPECT_EQ(s.*anchored, 2);
    EXPECT_EQ(s.anchorX, shapeTool ? 7 : 2);
    EXPECT_EQ(s.anchorY, shapeTool ? 9 : 2);
    EXPECT_EQ(s.anchorColour, c.recordsColour ? 13 : 5);
    // Both flags are cleared so that the next case does not start with a leftover tool that would
    // move the anchor by itself.
    s.*c.tool = 0;
    s.*anchored = 0;
  }
}

// Hand facts that pin the sweep computation above as well.
TEST_F(Editing, CurveFactsFromTheRules) {
  bothCurrent(1, 4);
  given(1, 8, 8, kAnchorColour);
  drawBoth();
  // Both clicks are in column 8, so the radius is 0: every point falls on the anchor, which then
  // returns to colour 9. Nothing appears at the second click.
  s.circleTool = 1;
  scanAt({8, 8}, true, false);
  scanAt({8, 20}, false, true);
  EXPECT_EQ(describe(setCells(editor, 1)), "(8,8)");
  EXPECT_EQ(editor.frames.at(1, 8, 8), kAnchorColour);

  s.circleTool = 0;
  s.filledEllipseTool = 1;
  // The differences are 4 columns and 0 rows, so one flat sweep covers x = 6 to 14 in row 10. The
  // cell (8,8) is left from the circle before.
  scanAt({10, 10}, true, false);
  scanAt({14, 10}, false, true);
  std::set<Cell> want = {{8, 8}};
  for (int x = 6; x <= 14; ++x) want.insert({x, 10});
  EXPECT_EQ(describe(setCells(editor, 1)), describe(want));

  // a = 0 gives the point straight below the anchor.
  s.filledEllipseTool = 0;
  s.circleTool = 1;
  // Radius 5 puts the first point at (15, 15 + 5). The second click at (10, 3) gives only the
  // column, so its own cell stays empty.
  scanAt({15, 15}, true, false);
  scanAt({10, 3}, false, true);
  EXPECT_EQ(editor.frames.at(1, 15, 20), 4);
  EXPECT_EQ(editor.frames.at(1, 10, 3), 0);
}

// ---- box, filled box, line

TEST_F(Editing, BoxesAreRunsThatOnlyCountUpwards) {
  // Edges are counted from the anchor up to the end, and a run whose end is smaller is empty. From
  // (9,5) to (5,8) the horizontal edges would go from 9 to 5 and vanish, while the vertical ones
  // at x = 9 and x = 5 still run from 5 to 8. With both directions reversed, the cell of the
  // anchoring click is all that remains.
  struct Case {
    const char* name;
    ToolFlag tool;
    Cell anchor, end;
    std::function<bool(int x, int y)> inShape;
  };
  const Case cases[] = {
      {"box",
       &EditorState::boxTool,
       {5, 5},
       {9, 8},
       [](int x, int y) {
         return ((x == 5 || x == 9) && y >= 5 && y <= 8) ||
                ((y == 5 || y == 8) && x >= 5 && x <= 9);
       }},
      {"box reversed: only the anchoring click",
       &EditorState::boxTool,
       {9, 8},
       {5, 5},
       [](int x, int y) { return x == 9 && y == 8; }},
      {"box left of the anchor: the vertical edges",
       &EditorState::boxTool,
       {9, 5},
       {5, 8},
       [](int x, int y) { return (x == 9 || x == 5) && y >= 5 && y <= 8; }},
      {"box above the anchor: the horizontal edges",
       &EditorState::boxTool,
       {5, 8},
       {9, 5},
       [](int x, int y) { return (y == 8 || y == 5) && x >= 5 && x <= 9; }},
      {"filled box",
       &EditorState::filledBoxTool,
       {5, 5},
       {9, 8},
       [](int x, int y) { return x >= 5 && x <= 9 && y >= 5 && y <= 8; }},
      {"filled box reversed",
       &EditorState::filledBoxTool,
       {9, 8},
       {5, 5},
       [](int x, int y) { return x == 9 && y == 8; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearBoth();
    bothCurrent(2, 6);
    // A lone cell outside all the shapes; it has to keep its colour.
    given(2, 20, 20, 3);
    drawBoth();
    s.*c.tool = 1;
    scanAt(c.anchor, true, false);
    scanAt(c.end, false, true);
    // The expected frame comes from the predicate and is drawn as one full grid, so the picture
    // the editor builds up cell by cell has to end with the same shared edges as a complete
    // redraw.
    for (int x = 1; x <= 30; ++x)
      for (int y = 1; y <= 30; ++y)
        if (c.inShape(x, y)) expected.frames.at(2, x, y) = 6;
    expected.showGridAndThumbnail();
    expectSameFrames();
    EXPECT_TRUE(screenMatches());
    s.*c.tool = 0;
  }
}

TEST_F(Editing, LinesTakeFortyThreeFloorStepsAndTheirEnd) {
  struct Case {
    Cell from, to;
    std::set<Cell> want;  // empty: compare with the slow computation only
  };
  std::set<Cell> diagonal, lowRow;
  for (int i = 1; i <= 30; ++i) diagonal.insert({i, i});
  // Twenty-nine columns in row 1 and then (30, 2): the samples never reach column 30 or row 2, so
  // only the separately added end does.
  for (int i = 1; i <= 29; ++i) lowRow.insert({i, 1});
  lowRow.insert({30, 2});
  const Case cases[] = {
      {{1, 1}, {30, 30}, diagonal}, {{1, 1}, {30, 2}, lowRow}, {{5, 5}, {5, 5}, {{5, 5}}},
      {{30, 30}, {1, 1}, diagonal}, {{1, 30}, {30, 1}, {}},    {{20, 3}, {2, 17}, {}},
      {{7, 29}, {8, 1}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "line (" << c.from.x << "," << c.from.y << ")-(" << c.to.x
                                      << "," << c.to.y << ")");
    clearBoth();
    bothCurrent(1, 13);
    drawBoth();
    s.lineTool = 1;
    scanAt(c.from, true, false);
    scanAt(c.to, false, true);
    const std::vector<Cell> points = linePoints(c.from, c.to);
    std::set<Cell> slow(points.begin(), points.end());
    // The hand-written sets check linePoints itself first. Otherwise a mistake shared by it and
    // the editor would pass unnoticed.
    if (!c.want.empty()) {
      EXPECT_EQ(describe(slow), describe(c.want)) << "the slow computation";
    }
    EXPECT_EQ(describe(setCells(editor, 1)), describe(slow));
    // The first click paints the start, then the points follow in drawing order, repeats included,
    // because the order settles the edges between neighbouring cells.
    expectPaint(c.from, 13);
    for (const Cell p : points) expectPaint(p, 13);
    EXPECT_TRUE(screenMatches());
    s.lineTool = 0;
  }
}

// The circle key adds the circle to an anchored box: one anchor serves both.
TEST_F(Editing, TwoToolsShareTheAnchorAndCompleteCircleFirst) {
  bothCurrent(1, 5);
  given(1, 12, 12, 11);
  drawBoth();
  s.boxTool = 1;
  // The box is anchored at (4,4). The next left click anchors the waiting circle at (12,12), and
  // since there is one anchor, the box moves there too while staying anchored. The recorded colour
  // is 11, what the cell held before the click painted it.
  scanAt({4, 4}, true, false);
  s.circleTool = 1;
  scanAt({12, 12}, true, false);
  EXPECT_EQ(s.anchorX, 12);
  EXPECT_EQ(s.anchorY, 12);
  EXPECT_EQ(s.anchorColour, 11);
  EXPECT_EQ(s.circleTool, 2);
  EXPECT_EQ(s.boxTool, 2);

  pointAt(400, 300, true);  // on the point button's frame line, which hits no button
  drawToolFrames(editor);
  hidePointer(editor);
  // A tool that is waiting or anchored has a frame of colour 1, the others 15. The pixel 10 left
  // of a centre lies on that frame.
  for (const auto& [flag, widget, blue] :
       {std::tuple{&EditorState::circleTool, &WidgetCentres::circleButton, true},
        {&EditorState::boxTool, &WidgetCentres::boxButton, true},
        {&EditorState::pointTool, &WidgetCentres::pointButton, false},
        {&EditorState::lineTool, &WidgetCentres::lineButton, false},
        {&EditorState::filledEllipseTool, &WidgetCentres::filledEllipseButton, false}}) {
    const WidgetCentre c = s.widgets.*widget;
    EXPECT_EQ(editor.canvas.getPixel(c.x - 10, c.y), blue ? 1 : 15) << c.x << "," << c.y;
    (void)flag;
  }
  showPointer(editor);
  for (const WidgetCentre c :
       {s.widgets.pointButton, s.widgets.lineButton, s.widgets.boxButton, s.widgets.filledBoxButton,
        s.widgets.circleButton, s.widgets.filledCircleButton, s.widgets.ellipseButton,
        s.widgets.filledEllipseButton}) {
    const bool blue = c.x == s.widgets.circleButton.x && c.y == s.widgets.circleButton.y;
    const bool blueBox = c.x == s.widgets.boxButton.x && c.y == s.widgets.boxButton.y;
    expected.screen.outline(c.x - 10, c.y - 10, c.x + 10, c.y + 10, blue || blueBox ? 1 : 15);
  }
  EXPECT_TRUE(screenMatches({372, 282, 434, 394})) << "the tool frames, pointer hidden around";

  // One right click completes both tools. The circle has radius 12 - 9 = 3 and puts 11 back into
  // the anchor. The box then finds its end left of the anchor, so it draws just the vertical edges
  // at x = 12 and x = 9 for rows 12 to 14. It colours (12,12) again, so the cell ends at 5; had
  // the box come first, the circle would have left 11 there.
  scanAt({9, 14}, false, true);
  EXPECT_EQ(s.circleTool, 1);
  EXPECT_EQ(s.boxTool, 1);
  expectPaint({4, 4}, 5);
  expectPaint({12, 12}, 5);
  expectCurve({12, 12}, 3.0f, 3.0f);
  expectPaint({12, 12}, 11);
  for (int j = 12; j <= 14; ++j) expected.frames.at(1, 12, j) = expected.frames.at(1, 9, j) = 5;
  expected.showGridAndThumbnail();
  expectSameFrames();
  EXPECT_TRUE(screenMatches());
}

// ---- palette

class Palette : public Editing {
 protected:
  // Lays out fifteen swatches in three columns of five, numbered downwards: colour 8 gives j = 1
  // and i = 2, the box from (405, 110) to (425, 130). Neighbouring swatches share their border
  // lines, which are colour 15. Both sides are drawn alike, so the later comparisons start from
  // equal pictures.
  void SetUp() override {
    Editing::SetUp();
    hidePointer(editor);
    for (int k = 1; k <= 15; ++k) {
      const int j = (k - 1) / 5, i = (k - 1) % 5;
      editor.canvas.fillBox(385 + 20 * j, 70 + 20 * i, 405 + 20 * j, 90 + 20 * i, k);
      drawBox(editor.canvas, 385 + 20 * j, 70 + 20 * i, 405 + 20 * j, 90 + 20 * i, 15);
      expected.screen.fill(385 + 20 * j, 70 + 20 * i, 405 + 20 * j, 90 + 20 * i, k);
      expected.screen.outline(385 + 20 * j, 70 + 20 * i, 405 + 20 * j, 90 + 20 * i, 15);
    }
    showPointer(editor);
  }
};

TEST_F(Palette, PickTakesThePixelUnderThePointerInsideTheZone) {
  struct Case {
    int x, y, colour;  // 0: outside, nothing happens
  };
  const Case cases[] = {
      {395, 80, 1},   {435, 160, 15}, {415, 120, 8}, {405, 80, 15}, {395, 90, 15},
      {385, 100, 15}, {445, 100, 15}, {395, 70, 0},  {395, 170, 0}, {384, 100, 0},
      {446, 100, 0},  {395, 71, 1},   {395, 169, 5},
  };
  for (const Case& c : cases) {
    s.currentColour = 3;
    hidePointer(editor);
    // The current-colour swatch is blanked before each pick, so a pick outside the zone is
    // recognised by the face still being 0 and not merely by an unchanged colour.
    editor.canvas.fillBox(398, 8, 432, 42, 0);
    showPointer(editor);
    pointAt(c.x, c.y, true);
    pickColour(editor);
    EXPECT_EQ(s.currentColour, c.colour ? c.colour : 3) << c.x << "," << c.y;
    EXPECT_EQ(editor.canvas.getPixel(415, 25), c.colour) << "swatch face";
    if (c.colour) {
      // These three pixels cross the left rim of the swatch, from its inner line outwards.
      EXPECT_EQ(editor.canvas.getPixel(400, 25), 15);
      EXPECT_EQ(editor.canvas.getPixel(399, 25), 7);
      EXPECT_EQ(editor.canvas.getPixel(398, 25), 8);
    }
  }
}

TEST_F(Palette, EveryPointOfTheZoneGivesItsSwatchOrTheBorder) {
  for (int x = 385; x <= 445; ++x) {
    for (int y = 71; y <= 169; ++y) {
      pointAt(x, y, true);
      pickColour(editor);
      // At (415, 120) the offsets are 30 and 50, neither a multiple of 20, so the colour is 1 + 5
      // * 1 + 2 = 8. Lines where an offset is a multiple of 20 belong to the borders.
      const bool border = (x - 385) % 20 == 0 || (y - 70) % 20 == 0;
      const int want = border ? 15 : 1 + 5 * ((x - 385) / 20) + (y - 70) / 20;
      ASSERT_EQ(s.currentColour, want) << x << "," << y;
    }
  }
}

TEST_F(Palette, ReplacementRecoloursTheCurrentFrameOnly) {
  bothCurrent(2, 12);
  // Frame 3 gets the same cells in the same colour and has to keep them, both in the store and in
  // its thumbnail. Cell (2, 2) with 9 does the same job for another colour within frame 2.
  for (const auto& [x, y] : {std::pair{1, 1}, {4, 7}, {30, 30}, {15, 16}}) {
    given(2, x, y, 4);
    given(3, x, y, 4);
  }
  given(2, 2, 2, 9);
  drawBoth();
  pointAt(395, 140, false, true);  // the swatch of colour 4
  replaceColour(editor);
  // No two of these cells touch, so the order in which they are shown makes no difference to the
  // picture.
  for (const auto& [x, y] : {std::pair{1, 1}, {4, 7}, {30, 30}, {15, 16}}) {
    expected.frames.at(2, x, y) = 12;
    expected.showCell(x, y, 12);
  }
  expectSameFrames();
  EXPECT_TRUE(screenMatches());
  EXPECT_EQ(editor.canvas.getPixel(415, 25), 12) << "swatch redrawn in the current colour";

  // The three remaining clicks find nothing to replace. The expected side is therefore left as it
  // is and has to match once more.
  pointAt(395, 100, false, true);  // colour 2: none in the frame
  replaceColour(editor);
  pointAt(415, 110, false, true);  // a border line: 15, none either
  replaceColour(editor);
  pointAt(395, 70, false, true);  // outside
  replaceColour(editor);
  expectSameFrames();
  EXPECT_TRUE(screenMatches());
}

// ---- tool buttons and undo

TEST_F(Editing, ToolButtonsSelectOneToolAndTakeTheSnapshot) {
  struct Case {
    int x, y;
    ToolFlag selected;  // null: no button
  };
  const Case cases[] = {
      {399, 300, &EditorState::pointTool},
      {400, 300, nullptr},
      {381, 300, &EditorState::pointTool},
      {380, 300, nullptr},
      {415, 291, &EditorState::lineTool},
      {415, 290, nullptr},
      {390, 334, &EditorState::boxTool},
      {415, 325, &EditorState::filledBoxTool},
      {390, 350, &EditorState::circleTool},
      {415, 350, &EditorState::filledCircleTool},
      {390, 375, &EditorState::ellipseTool},
      {424, 384, &EditorState::filledEllipseTool},
      {402, 312, nullptr},
  };
  const ToolFlag all[] = {&EditorState::pointTool,   &EditorState::lineTool,
                          &EditorState::boxTool,     &EditorState::filledBoxTool,
                          &EditorState::circleTool,  &EditorState::filledCircleTool,
                          &EditorState::ellipseTool, &EditorState::filledEllipseTool};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "(" << c.x << ", " << c.y << ")");
    // Set up afresh for every case: source 0 shows whether a snapshot was taken, and the waiting
    // circle and anchored box show whether the other tools were dropped.
    s.undoSourceFrame = 0;
    s.currentFrame = 4;
    s.lineTool = 0;
    s.boxTool = 2;  // anchored: any tool button drops it
    s.circleTool = 1;
    pointAt(c.x, c.y, true);
    handleToolButtons(editor);
    EXPECT_EQ(s.toolButtonHit, 0);
    if (!c.selected) {
      EXPECT_EQ(s.boxTool, 2);
      EXPECT_EQ(s.circleTool, 1);
      EXPECT_EQ(s.undoSourceFrame, 0);
      continue;
    }
    for (const ToolFlag flag : all) EXPECT_EQ(s.*flag, flag == c.selected ? 1 : 0);
    EXPECT_EQ(s.undoSourceFrame, 4);
    hidePointer(editor);
    int blue = 0;
    // Counts the frames in colour 1 by the pixel on each left edge, so the screen has to show one
    // selected tool, just as the flags do.
    for (const WidgetCentre w :
         {s.widgets.pointButton, s.widgets.lineButton, s.widgets.boxButton,
          s.widgets.filledBoxButton, s.widgets.circleButton, s.widgets.filledCircleButton,
          s.widgets.ellipseButton, s.widgets.filledEllipseButton})
      blue += editor.canvas.getPixel(w.x - 10, w.y) == 1;
    EXPECT_EQ(blue, 1) << "one blue frame";
    showPointer(editor);
  }
}

TEST_F(Editing, UndoRestoresTheSourceFrameAndRedrawsTheGridOnlyWhenItIsCurrent) {
  bothCurrent(2, 7);
  given(2, 3, 3, 1);
  given(5, 8, 8, 14);
  drawBoth();
  pointAt(415, 300, true);  // the line button, frame 2 current
  handleToolButtons(editor);
  // Taken after the button was handled and before any painting. The line that follows runs over
  // (3, 3), which held 1, so the undo has to bring back an overwritten colour and not only clear
  // new cells.
  const std::string atSelection = frameText(editor.frames, 2);
  scanAt({10, 10}, true, false);
  scanAt({3, 3}, false, true);
  // Frame 5 made current, as the strip does.
  hidePointer(editor);
  s.currentFrame = 5;
  drawGridCells(editor);
  showPointer(editor);
  // Changes frame 5 after the snapshot of frame 2. The undo must not take this back, although
  // frame 5 is the one on the grid.
  scanAt({20, 20}, true, false);
  const std::string frame5 = frameText(editor.frames, 5);
  hidePointer(editor);
  const std::vector<std::uint8_t> before(editor.canvas.pixels(),
                                         editor.canvas.pixels() + editor.canvas.pixelCount());
  showPointer(editor);

  pointAt(402, 460, true);
  handleUndoButton(editor);
  EXPECT_EQ(frameText(editor.frames, 2), atSelection);
  EXPECT_EQ(frameText(editor.frames, 5), frame5);
  hidePointer(editor);
  // The grid has to stay exactly as it was, because it shows frame 5. The restored frame 2 is
  // visible only in its thumbnail, which begins after x = 64 - 16.
  for (int y = 0; y < 380; ++y)
    for (int x = 0; x < 380; ++x)
      ASSERT_EQ(editor.canvas.getPixel(x, y), before[y * 640 + x]) << "grid at " << x << "," << y;
  for (int x = 1; x <= 30; ++x)
    for (int y = 1; y <= 30; ++y)
      ASSERT_EQ(editor.canvas.getPixel(64 - 16 + x, 385 + y), editor.frames.at(2, x, y));
  showPointer(editor);

  // A second tool selection in frame 5 replaces the snapshot: frame 2 is out of reach.
  given(2, 1, 1, 3);
  // The box button takes the snapshot of frame 5 with (20, 20) already painted. The undo therefore
  // removes (21, 21) alone and returns to frame5, while the 3 written into frame 2 stays.
  pointAt(390, 325, true);
  handleToolButtons(editor);
  scanAt({21, 21}, true, false);
  pointAt(402, 460, true);
  handleUndoButton(editor);
  EXPECT_EQ(editor.frames.at(2, 1, 1), 3);
  EXPECT_EQ(frameText(editor.frames, 5), frame5);
  // The frame's contents were checked just above, so they are copied here to test one thing more:
  // that the grid shows them.
  for (int x = 1; x <= 30; ++x)
    for (int y = 1; y <= 30; ++y) expected.frames.at(5, x, y) = editor.frames.at(5, x, y);
  expected.currentFrame = 5;
  expected.showGridAndThumbnail();
  EXPECT_TRUE(screenMatches({0, 0, 370, 370})) << "current source: grid redrawn";
}

TEST_F(Editing, UndoZoneAndUndoBeforeAnySnapshot) {
  bothCurrent(1, 2);
  given(1, 5, 5, 6);
  // Fills the undo frame with a colour that would be obvious if it were copied. With no source
  // frame recorded yet, the button has to do nothing.
  for (int x = 1; x <= 30; ++x)
    for (int y = 1; y <= 30; ++y) given(kUndoFrame, x, y, 3);  // never taken: reaches nothing
  drawBoth();
  pointAt(402, 460, true);
  handleUndoButton(editor);
  expectSameFrames();
  EXPECT_TRUE(screenMatches());

  const std::pair<int, int> points[] = {{383, 451}, {421, 469}, {382, 460},
                                        {422, 460}, {402, 450}, {402, 470}};
  const bool hits[] = {true, true, false, false, false, false};
  for (std::size_t i = 0; i < std::size(points); ++i) {
    // Here a source frame is set and the undo frame is empty, so a hit turns cell (5, 5) from 6 to
    // 0 and a miss leaves 6. The zone is strict: 383 to 421 across and 451 to 469 down.
    s.undoSourceFrame = 1;
    for (int x = 1; x <= 30; ++x)
      for (int y = 1; y <= 30; ++y) editor.frames.at(kUndoFrame, x, y) = 0;
    editor.frames.at(1, 5, 5) = 6;
    pointAt(points[i].first, points[i].second, true);
    handleUndoButton(editor);
    EXPECT_EQ(editor.frames.at(1, 5, 5), hits[i] ? 0 : 6)
        << points[i].first << "," << points[i].second;
  }
}

// Through the loop: select the line tool, paint, draw a line, click Undo twice.
TEST(EditingLoop, UndoAfterPaintingAndALineGivesTheFrameAtTheToolSelection) {
  test::TestHost host;
  Editor editor(host);
  std::string atSelection, afterLine;
  host.passLimit = 6;
  host.onTick = [&](test::TestHost& h, int pass) {
    switch (pass) {
      case 1:
        // Written before pass 1 handles the click on the line button, so the snapshot contains
        // this cell and the undo has to keep it.
        editor.frames.at(1, 3, 3) = 4;
        h.moveTo(415, 300, true);
        break;
      case 2:
        atSelection = frameText(editor.frames, 1);
        h.moveTo(24, 24, true);  // cell (2, 2): paints and anchors the line
        break;
      case 3:
        h.moveTo(120, 72, false, true);
        break;  // cell (10, 6)
      case 4:
        afterLine = frameText(editor.frames, 1);
        // Later ticks do not move the pointer, so the button stays down on Undo and the following
        // passes undo again. Repeating it has to give the same frame.
        h.moveTo(402, 460, true);
        break;
    }
  };
  runEditor(editor);
  // Makes sure that the painting and the line changed something; without it an undo that does
  // nothing could pass.
  EXPECT_NE(afterLine, atSelection);
  EXPECT_EQ(frameText(editor.frames, 1), atSelection);
  for (int x = 1; x <= 30; ++x) {
    for (int y = 1; y <= 30; ++y) {
      const int v = editor.frames.at(1, x, y);
      ASSERT_EQ(editor.canvas.getPixel(12 * x, 12 * y), v) << x << "," << y;
      ASSERT_EQ(editor.canvas.getPixel(16 + x, 385 + y), v) << x << "," << y;
    }
  }
}

// Through the loop on the screen the full redraw draws: one pointer position per pass, the
// left button held; what the pass left is looked at when the next one starts.
struct LoopStep {
  // A check may be null, for a step that only moves the pointer.
  int x, y;
  bool left, right;
  std::function<void(const Editor&, const std::string& where)> check;  // after this pass
};

void runSteps(const std::vector<LoopStep>& steps,
              const std::function<void(Editor&)>& atStart = nullptr) {
  test::TestHost host;
  Editor editor(host);
  const int passes = static_cast<int>(steps.size());
  // One tick more than there are steps, so that the last step's check runs too.
  host.passLimit = passes + 1;
  int checksRun = 0;
  // The check of step n runs in tick n + 1, before the pointer moves on. In the extra tick after
  // the last step, that check runs first and then ProgramEnd stops the loop with code 0.
  host.onTick = [&](test::TestHost& h, int pass) {
    // Runs inside the first tick, when the loop has started. Whatever it changes in the frames it
    // has to redraw itself.
    if (pass == 1 && atStart) atStart(editor);
    if (pass > 1 && steps[pass - 2].check) {
      const LoopStep& done = steps[pass - 2];
      done.check(editor, "after (" + std::to_string(done.x) + ", " + std::to_string(done.y) + ")");
      ++checksRun;
    }
    if (pass > passes) throw ProgramEnd{0};
    const LoopStep& next = steps[pass - 1];
    h.moveTo(next.x, next.y, next.left, next.right);
  };
  ASSERT_EQ(runEditor(editor), 0);
  // Comparing the counts catches a loop that ended early, which would otherwise leave checks unrun
  // and the test green.
  const auto checks = std::count_if(steps.begin(), steps.end(),
                                    [](const LoopStep& s) { return s.check != nullptr; });
  EXPECT_EQ(checksRun, checks) << "every check ran once";
}

auto colourIs(int colour) {
  // The colour is captured by value, as the check is called long after colourIs has returned.
  return [colour](const Editor& e, const std::string& where) {
    EXPECT_EQ(e.state.currentColour, colour) << where;
    EXPECT_EQ(e.canvas.getPixel(415, 25), colour) << where << ": the swatch";
  };
}

TEST(EditingLoop, PickingOnThePaletteTheFullRedrawDraws) {
  // Steps outside the zone expect the colour of the step before them, so every expectation depends
  // on the order of the list.
  runSteps({
      {395, 80, true, false, colourIs(1)},
      {395, 70, true, false, colourIs(1)},  // outside
      {435, 160, true, false, colourIs(15)},
      {415, 120, true, false, colourIs(8)},
      {395, 170, true, false, colourIs(8)},  // outside
      {405, 80, true, false, colourIs(15)},  // a border line
      {395, 90, true, false, colourIs(15)},
      {384, 100, true, false, colourIs(15)},  // outside, swatch of colour 1
      {1, 1, false, false, nullptr},
  });
}

TEST(EditingLoop, ReplacingOnThePaletteTheFullRedrawDraws) {
  const auto cellsOf4 = {std::pair{2, 2}, {10, 20}, {30, 1}};
  // The first step picks 12 with the left button; the second replaces 4 by it with the right
  // button on the swatch of 4. Frame 2 holds the same cells and must keep them.
  runSteps(
      {
          {435, 100, true, false, colourIs(12)},  // pick 12
          {395, 140, false, true,
           [&](const Editor& e, const std::string& where) {
             for (const auto& [x, y] : cellsOf4) {
               EXPECT_EQ(e.frames.at(1, x, y), 12) << where;
               EXPECT_EQ(e.frames.at(2, x, y), 4) << where << ": another frame";
               EXPECT_EQ(e.canvas.getPixel(12 * x, 12 * y), 12) << where;
               EXPECT_EQ(e.canvas.getPixel(12 * x - 6, 12 * y), 4) << where << ": outline";
               EXPECT_EQ(e.canvas.getPixel(16 + x, 385 + y), 12) << where;
               EXPECT_EQ(e.canvas.getPixel(48 + x, 385 + y), 4) << where;
             }
             EXPECT_EQ(e.frames.at(1, 5, 5), 9) << where;
           }},
          {1, 1, false, false, nullptr},
      },
      [&](Editor& e) {
        for (const auto& [x, y] : cellsOf4) e.frames.at(1, x, y) = e.frames.at(2, x, y) = 4;
        e.frames.at(1, 5, 5) = 9;
        redrawGrid(e);
        redrawThumbnail(e, 2);
      });
}

TEST(EditingLoop, ToolButtonsAtTheRecordedCentres) {
  auto tools = [](std::int16_t point, std::int16_t line) {
    return [point, line](const Editor& e, const std::string& where) {
      EXPECT_EQ(e.state.pointTool, point) << where;
      EXPECT_EQ(e.state.lineTool, line) << where;
      // The pixel 10 left of the point button and the one 10 right of the line button both lie on
      // the tool frames, colour 1 when selected and 15 when not.
      EXPECT_EQ(e.canvas.getPixel(380, 300), point ? 1 : 15) << where << ": point frame";
      EXPECT_EQ(e.canvas.getPixel(425, 300), line ? 1 : 15) << where << ": line frame";
    };
  };
  runSteps({
      {415, 300, true, false, tools(0, 1)},
      {400, 300, true, false, tools(0, 1)},  // the point button's frame line
      {399, 300, true, false, tools(1, 0)},
      {1, 1, false, false, nullptr},
  });
}

// ---- flips and mirrors

std::vector<int> pseudoRandomFrame(unsigned seed, int zeroPercent) {
  // Sized 31 by 31 so that x * 31 + y works with coordinates from 1; row and column 0 stay unused.
  // The generator relies on unsigned wrap-around, so a seed gives the same frame on every run.
  // Colours are 1 to 15: with zeroPercent 40, r = 52 gives 1 + 52 % 15 = 8.
  std::vector<int> cells(31 * 31);
  for (int x = 1; x <= 30; ++x) {
    for (int y = 1; y <= 30; ++y) {
      seed = seed * 1103515245u + 12345u;
      const unsigned r = (seed >> 16) & 0x7fff;
      cells[x * 31 + y] =
          static_cast<int>(r % 100) < zeroPercent ? 0 : 1 + static_cast<int>(r % 15);
    }
  }
  return cells;
}

TEST_F(Editing, FlipsMoveACornerAndTwiceGiveTheFrameBack) {
  bothCurrent(6, 1);
  given(6, 1, 1, 4);
  drawBoth();
  pointAt(363, 100);  // reaching past the grid: a redraw without hiding it leaves marks
  // A flip sends column x to 31 - x, or row y to 31 - y. The corner goes from (1,1) to (30,1),
  // back again, and then down to (1,30).
  flipLeftRight(editor);
  EXPECT_EQ(describe(setCells(editor, 6)), "(30,1)");
  expectScreenShowsFrames();
  flipLeftRight(editor);
  flipTopBottom(editor);
  EXPECT_EQ(describe(setCells(editor, 6)), "(1,30)");
  expectScreenShowsFrames();

  // The flips above changed the editor alone. Writing all 900 cells through given makes both sides
  // equal again.
  const std::vector<int> cells = pseudoRandomFrame(7, 40);
  for (int x = 1; x <= 30; ++x)
    for (int y = 1; y <= 30; ++y) given(6, x, y, cells[x * 31 + y]);
  drawBoth();
  for (void (*flip)(Editor&) : {flipLeftRight, flipTopBottom}) {
    flip(editor);
    expectScreenShowsFrames();
    // The store is compared with the original array and not with the expected frames, which keep
    // the unflipped picture for the check after the second flip.
    for (int x = 1; x <= 30; ++x)
      for (int y = 1; y <= 30; ++y)
        ASSERT_EQ(editor.frames.at(6, x, y),
                  flip == flipLeftRight ? cells[(31 - x) * 31 + y] : cells[x * 31 + 31 - y]);
    flip(editor);
    expectSameFrames();
    EXPECT_TRUE(screenMatches());
  }
}

TEST_F(Editing, MirrorsKeepTheRightOrLowerColourUnlessItIsZero) {
  struct Case {
    const char* name;
    void (*mirror)(Editor&);
    Cell first, partner;
    int firstColour, partnerColour, result;
  };
  // Partners add up to 31: columns 3 and 28, 15 and 16, rows 2 and 29. The right or lower colour
  // wins, 9 over 4, and only when it is 0 does the other one, 4, fill both cells.
  const Case cases[] = {
      {"left-right, partner set", mirrorLeftRight, {3, 5}, {28, 5}, 4, 9, 9},
      {"left-right, partner 0", mirrorLeftRight, {3, 5}, {28, 5}, 4, 0, 4},
      {"left-right, middle pair", mirrorLeftRight, {15, 1}, {16, 1}, 2, 0, 2},
      {"top-bottom, partner 0", mirrorTopBottom, {7, 2}, {7, 29}, 5, 0, 5},
      {"top-bottom, partner set", mirrorTopBottom, {7, 2}, {7, 29}, 5, 13, 13},
      {"top-bottom, only the lower one", mirrorTopBottom, {7, 15}, {7, 16}, 0, 6, 6},
      {"empty stays empty", mirrorLeftRight, {1, 1}, {30, 1}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    editor.frames = FrameStore{};
    s.currentFrame = 1;
    editor.frames.at(1, c.first.x, c.first.y) = static_cast<std::int16_t>(c.firstColour);
    editor.frames.at(1, c.partner.x, c.partner.y) = static_cast<std::int16_t>(c.partnerColour);
    c.mirror(editor);
    EXPECT_EQ(editor.frames.at(1, c.first.x, c.first.y), c.result);
    EXPECT_EQ(editor.frames.at(1, c.partner.x, c.partner.y), c.result);
    // Nothing besides the pair may be set, and an empty pair stays empty.
    EXPECT_EQ(setCells(editor, 1).size(), c.result ? 2u : 0u);
  }
}

TEST_F(Editing, MirrorsOfAFullFrameMatchTheSlowRuleOnGridAndStrip) {
  for (void (*mirror)(Editor&) : {mirrorLeftRight, mirrorTopBottom}) {
    const bool leftRight = mirror == mirrorLeftRight;
    SCOPED_TRACE(leftRight ? "left-right" : "top-bottom");
    // Half of the cells are 0 on average, so pairs with an empty right or lower cell come up
    // often, as do pairs with both colours set.
    const std::vector<int> cells = pseudoRandomFrame(leftRight ? 11 : 12, 50);
    bothCurrent(9, 1);
    for (int x = 1; x <= 30; ++x)
      for (int y = 1; y <= 30; ++y) given(9, x, y, cells[x * 31 + y]);
    drawBoth();
    pointAt(363, 183);  // reaching past the grid: a redraw without hiding it leaves marks
    mirror(editor);
    // Whichever side a cell is on, a pair ends with the right (lower) colour unless it is 0.
    for (int x = 1; x <= 30; ++x) {
      for (int y = 1; y <= 30; ++y) {
        // Both colours are read from the original array, so the result for one cell cannot
        // influence its partner. For x = 3 holding 4 with 0 at x = 28, rightOrLower is 0 and both
        // cells get 4.
        const int here = cells[x * 31 + y];
        const int partner = leftRight ? cells[(31 - x) * 31 + y] : cells[x * 31 + 31 - y];
        const bool firstOfPair = leftRight ? x <= 15 : y <= 15;
        const int rightOrLower = firstOfPair ? partner : here;
        const int leftOrUpper = firstOfPair ? here : partner;
        expected.frames.at(9, x, y) =
            static_cast<std::int16_t>(rightOrLower != 0 ? rightOrLower : leftOrUpper);
      }
    }
    expected.showGridAndThumbnail();
    expectSameFrames();
    EXPECT_TRUE(screenMatches());
    mirror(editor);  // a symmetric frame mirrors onto itself
    expectSameFrames();
  }
}

TEST_F(Editing, TransformButtonsRunTheirOperation) {
  struct Case {
    int x, y;
    bool first;  // handled with the first three transform buttons
    Cell moved;  // where the single cell (2, 3) ends
  };
  // The flip left-right button has a handler of its own, the other three share one. A single cell
  // at (2, 3) tells the operations apart: top-bottom ones fill (2, 28), left-right ones (29, 3).
  // Pixel x = 400 is 10 from the centre 390 and 15 from 415, so it hits neither column of buttons.
  const Case cases[] = {
      {415, 400, true, {2, 28}},   // flip top-bottom
      {415, 425, true, {2, 28}},   // mirror top-bottom: both cells
      {390, 425, true, {29, 3}},   // mirror left-right
      {390, 400, false, {29, 3}},  // flip left-right
      {400, 400, true, {2, 3}},    // on a frame line: nothing
      {400, 400, false, {2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "(" << c.x << ", " << c.y << ")");
    editor.frames = FrameStore{};
    s.currentFrame = 1;
    editor.frames.at(1, 2, 3) = 10;
    pointAt(c.x, c.y, true);
    if (c.first)
      handleFirstTransformButtons(editor);
    else
      handleFlipLeftRightButton(editor);
    EXPECT_EQ(editor.frames.at(1, c.moved.x, c.moved.y), 10);
  }
}

}  // namespace
}  // namespace vgasprite
