// Key commands and the frame copies and rewrites behind them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/editor.h"
#include "core/state_dump.h"
#include "keys/frame_copies.h"
#include "keys/key_commands.h"
#include "screen/grid.h"
#include "screen/pointer.h"
#include "session/loop.h"
#include "support/frame_patterns.h"
#include "support/screen_compare.h"
#include "support/test_files.h"
#include "support/test_host.h"

namespace vgasprite {
namespace {

using test::fillPattern;
using test::sameFrame;
using test::TestHost;

// Both corners are included and the pixels come row by row, so (400, 176) to (431, 191) gives 32 x
// 16 = 512 values. Two regions of the same size can be compared even when they lie in different
// places.
std::vector<std::uint8_t> region(const Canvas& c, int x1, int y1, int x2, int y2) {
  std::vector<std::uint8_t> out;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) out.push_back(static_cast<std::uint8_t>(c.getPixel(x, y)));
  return out;
}

// A copy, so drawing done afterwards does not change the picture kept for comparison.
std::vector<std::uint8_t> wholeScreen(const Canvas& c) {
  return {c.pixels(), c.pixels() + c.pixelCount()};
}

// Where the screen shows a frame's cell: the thumbnail pixel, and for the current frame the
// cell's inside on the grid.
void expectScreenShowsFrames(const Editor& editor) {
  // Thumbnail f covers x from 32f - 15 to 32f + 14 and y from 386 to 415; frame 4, for example,
  // begins at x = 113.
  for (int f = 1; f <= kSpriteFrames; ++f)
    for (int x = 1; x <= kFrameSize; ++x)
      for (int y = 1; y <= kFrameSize; ++y)
        ASSERT_EQ(editor.canvas.getPixel(32 * f - 16 + x, 385 + y), editor.frames.at(f, x, y))
            << "thumbnail " << f << " cell " << x << "," << y;
  // Cells are 12 pixels apart and (12x, 12y) is the centre of one, away from its outline, so the
  // pixel there has the cell's own colour.
  const int c = editor.state.currentFrame;
  for (int x = 1; x <= kFrameSize; ++x)
    for (int y = 1; y <= kFrameSize; ++y)
      ASSERT_EQ(editor.canvas.getPixel(12 * x, 12 * y), editor.frames.at(c, x, y))
          << "grid cell " << x << "," << y;
}

// An editor with patterned frames drawn on the screen, the ball drawn and the pointer shown
// away from the grid and the strip.
class KeysTest : public ::testing::Test {
 protected:
  // The frames are filled before they are drawn, and the pointer's image and position are set
  // before it is shown, so every test starts with a screen that agrees with the editor's data.
  KeysTest() : editor(host) {
    for (int f = 1; f <= kSpriteFrames; ++f) fillPattern(editor.frames, f);
    buildPointerImage(editor);
    drawAllFrames(editor);
    markCurrentThumbnail(editor);
    markedFrameBall(editor);
    editor.state.mouseX = 600;
    editor.state.mouseY = 300;
    showPointer(editor);
  }

  // Only the number and the grid change; the mark around the current thumbnail is not moved.
  void makeCurrent(int f) {
    editor.state.currentFrame = static_cast<std::int16_t>(f);
    redrawGrid(editor);
  }

  // Runs the key commands once, directly and without the loop or the host's key queue. Esc does
  // not return from here: it throws ProgramEnd.
  KeyOutcome press(const std::string& key) {
    editor.state.lastKey = key;
    return runKeyCommands(editor);
  }

  // The order of these members matters: the editor is constructed with the host, and `keep` with
  // the editor's canvas, so each must come after the one it uses.
  TestHost host;
  Editor editor;
  test::ScreenOnFailure keep{editor.canvas};
};

TEST_F(KeysTest, PreviousFrameCopiesIntoFrameTwoAndAgainChangesNothing) {
  makeCurrent(2);
  press("y");
  EXPECT_TRUE(sameFrame(editor.frames, 2, editor.frames, 1));
  expectScreenShowsFrames(editor);
  const auto screen = wholeScreen(editor.canvas);
  // Frame 2 already equals frame 1, so copying again must leave every pixel as it is.
  press("y");
  EXPECT_EQ(wholeScreen(editor.canvas), screen);
}

TEST_F(KeysTest, KeysThatChangeNothingLeaveScreenFramesAndStateAlone) {
  struct Case {
    const char* name;
    int currentFrame;
    std::string key;
  };
  // The capitals are here because commands answer to small letters only. F1 is two bytes, a zero
  // and then 59, built from a list because a plain literal would end at the zero. The arrow rows
  // use frame 1, where the marked frame starts, so source and target are the same.
  const Case cases[] = {
      {"y on frame 1", 1, "y"},
      {"x on frame 10", 10, "x"},
      {"a", 3, "a"},
      {"Y", 2, "Y"},
      {"X", 2, "X"},
      {"S", 2, "S"},
      {"V", 2, "V"},
      {"K", 2, "K"},
      {"P", 2, "P"},
      {"Enter", 2, "\r"},
      {"F1", 2, std::string{'\0', 59}},
      {"up arrow on the marked frame", 1, kUpArrowKey},
      {"down arrow on the marked frame", 1, kDownArrowKey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeCurrent(c.currentFrame);
    const FrameStore frames = editor.frames;
    const auto screen = wholeScreen(editor.canvas);
    // Set before the state is described, so that press() storing the same key again cannot show up
    // as a difference.
    editor.state.lastKey = c.key;
    const std::string stateBefore = describeState(editor);
    EXPECT_EQ(press(c.key), KeyOutcome::Continue);
    for (int f = 1; f <= kSpriteFrames; ++f) EXPECT_TRUE(sameFrame(editor.frames, f, frames, f));
    EXPECT_EQ(wholeScreen(editor.canvas), screen);
    EXPECT_EQ(describeState(editor), stateBefore);
  }
}

TEST_F(KeysTest, NextFrameCopiesFrameTenIntoNine) {
  // Frame 9 is the last one with a next frame; "x" on frame 10 is among the keys that change
  // nothing.
  makeCurrent(9);
  press("x");
  EXPECT_TRUE(sameFrame(editor.frames, 9, editor.frames, 10));
  expectScreenShowsFrames(editor);
}

TEST_F(KeysTest, DownArrowCopiesCurrentIntoMarkedFrameAndLeavesTheGrid) {
  makeCurrent(7);
  editor.state.markedFrame = 4;
  markedFrameBall(editor);
  // Covers the whole grid. The copy goes into frame 4 while the grid shows frame 7, so nothing in
  // here may be redrawn differently.
  const auto grid = region(editor.canvas, 0, 0, 370, 370);
  press(kDownArrowKey);
  EXPECT_TRUE(sameFrame(editor.frames, 4, editor.frames, 7));
  EXPECT_EQ(region(editor.canvas, 113, 386, 142, 415), region(editor.canvas, 209, 386, 238, 415))
      << "thumbnail 4 equals thumbnail 7";
  EXPECT_EQ(region(editor.canvas, 0, 0, 370, 370), grid);
  expectScreenShowsFrames(editor);

  const auto screen = wholeScreen(editor.canvas);
  // Copies back the other way. Frames 4 and 7 are equal by now, so neither the picture nor the
  // marked frame may change.
  press(kUpArrowKey);
  EXPECT_EQ(wholeScreen(editor.canvas), screen);
  EXPECT_EQ(editor.state.markedFrame, 4);
}

// A cell painted over its neighbours' rings shows its own ring on the shared edges; copying the
// current frame onto itself must not redraw the grid and give the edges back to the neighbours.
TEST_F(KeysTest, DownArrowOnTheMarkedFrameLeavesRingsPaintedOverNeighbours) {
  makeCurrent(3);
  editor.state.markedFrame = 3;
  markedFrameBall(editor);
  writeCell(editor, 3, 5, 5, 4);
  const auto screen = wholeScreen(editor.canvas);
  press(kDownArrowKey);
  EXPECT_EQ(wholeScreen(editor.canvas), screen);
}

TEST_F(KeysTest, UpArrowCopiesMarkedFrameIntoCurrent) {
  makeCurrent(7);
  editor.state.markedFrame = 4;
  press(kUpArrowKey);
  EXPECT_TRUE(sameFrame(editor.frames, 7, editor.frames, 4));
  expectScreenShowsFrames(editor);
}

TEST_F(KeysTest, MirrorKeySwapsColumnsAndTwiceIsTheIdentity) {
  makeCurrent(3);
  const FrameStore before = editor.frames;
  const auto screen = wholeScreen(editor.canvas);
  press("s");
  for (int y = 1; y <= kFrameSize; ++y) {
    // Column x goes to 31 - x, so 1 pairs with 30 and 15 with 16. The middle pair is checked in
    // both directions because a pass over all 30 columns would swap each pair twice and end where
    // it began.
    EXPECT_EQ(editor.frames.at(3, 30, y), before.at(3, 1, y));
    EXPECT_EQ(editor.frames.at(3, 16, y), before.at(3, 15, y));
    EXPECT_EQ(editor.frames.at(3, 15, y), before.at(3, 16, y));
  }
  expectScreenShowsFrames(editor);
  press("s");
  EXPECT_TRUE(sameFrame(editor.frames, 3, before, 3));
  EXPECT_EQ(wholeScreen(editor.canvas), screen);
}

TEST_F(KeysTest, MirrorKeyOnAnEmptyFrameLeavesBlackCellsWithGreyOutlines) {
  for (int x = 1; x <= kFrameSize; ++x)
    for (int y = 1; y <= kFrameSize; ++y) editor.frames.at(5, x, y) = 0;
  makeCurrent(5);
  press("s");
  for (int x = 1; x <= kFrameSize; ++x) {
    for (int y = 1; y <= kFrameSize; ++y) {
      EXPECT_EQ(editor.frames.at(5, x, y), 0);
      EXPECT_EQ(editor.canvas.getPixel(12 * x, 12 * y), 0);
      // Six pixels left of the centre is the cell's left edge, which must be grey 8 even though
      // the cell is empty.
      EXPECT_EQ(editor.canvas.getPixel(12 * x - 6, 12 * y), 8);
    }
  }
}

// The "v" pass moves each column to 30 - x and clears it, in place: columns 1..14 come back,
// 15..30 end empty and column 30 ends in the unused column 0.
TEST_F(KeysTest, ColumnPassKeepsColumnsOneToFourteen) {
  makeCurrent(6);
  const FrameStore before = editor.frames;
  // Taking the columns in rising order explains the result: column 3 moves to 27, over what was
  // there, and comes back when the pass reaches 27. Column 15 moves onto itself and is then
  // cleared, and the old contents of 16 to 29 are overwritten before their turn.
  press("v");
  for (int y = 1; y <= kFrameSize; ++y) {
    for (int x = 1; x <= 14; ++x) EXPECT_EQ(editor.frames.at(6, x, y), before.at(6, x, y));
    for (int x = 15; x <= 30; ++x) EXPECT_EQ(editor.frames.at(6, x, y), 0);
    EXPECT_EQ(editor.frames.at(6, 0, y), before.at(6, 30, y));
  }
  for (int f = 1; f <= kSpriteFrames; ++f)
    if (f != 6) {
      EXPECT_TRUE(sameFrame(editor.frames, f, before, f));
    }
  expectScreenShowsFrames(editor);
}

TEST_F(KeysTest, SpeedKeysClampToOneAndNinetyNineWithoutTouchingTheReadout) {
  struct Case {
    int speed;
    std::string key;
    int expected;
  };
  // "+" lowers the number and "-" raises it, so 50 becomes 49 and 51, and each key has no effect
  // at its own end of the range.
  const Case cases[] = {
      {1, "+", 1}, {2, "+", 1}, {99, "-", 99}, {98, "-", 99}, {50, "+", 49}, {50, "-", 51},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.speed) + c.key);
    editor.state.speed = static_cast<std::int16_t>(c.speed);
    const auto readout = region(editor.canvas, 400, 176, 431, 191);
    press(c.key);
    EXPECT_EQ(editor.state.speed, c.expected);
    EXPECT_EQ(region(editor.canvas, 400, 176, 431, 191), readout);
  }
}

// The 37 pixels of the ball: its ring in 8, then 7, a plus of 15 at the centre.
std::vector<std::uint8_t> ballAt(const Canvas& c, int frame) {
  // A box of 9 x 9 pixels around the ball's centre at (32 * frame, 375); for frame 1 it runs from
  // x = 28 to 36.
  return region(c, 32 * frame - 4, 371, 32 * frame + 4, 379);
}

TEST_F(KeysTest, ArrowsMoveTheBallAndStopAtBothEnds) {
  const auto ballPicture = ballAt(editor.canvas, 1);
  const auto empty = ballAt(editor.canvas, 2);
  // Makes sure that a ball and an empty place differ; otherwise the comparisons in the loop below
  // would prove nothing.
  EXPECT_NE(ballPicture, empty);
  EXPECT_EQ(editor.canvas.getPixel(32, 375), 15);
  EXPECT_EQ(editor.canvas.getPixel(35, 375), 8);

  struct Case {
    int from;
    std::string key;
    int to;
  };
  const Case cases[] = {
      {1, kLeftArrowKey, 1},   {1, kRightArrowKey, 2},   {4, kLeftArrowKey, 3},
      {9, kRightArrowKey, 10}, {10, kRightArrowKey, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    // Wipes the ball left by the row before. The box holds all ten places, which reach from x = 28
    // to 324, so exactly one ball is on the screen when the key is pressed.
    editor.canvas.fillBox(20, 370, 340, 380, 0);
    editor.state.markedFrame = static_cast<std::int16_t>(c.from);
    markedFrameBall(editor);
    press(c.key);
    EXPECT_EQ(editor.state.markedFrame, c.to);
    for (int f = 1; f <= kSpriteFrames; ++f)
      EXPECT_EQ(ballAt(editor.canvas, f), f == c.to ? ballPicture : empty) << "frame " << f;
  }
}

TEST_F(KeysTest, BallIsRedrawnInPlaceWithoutTouchingItsSurroundings) {
  editor.state.markedFrame = 5;
  // A coloured ground centred on the ball of frame 5, at (160, 375), so that any pixel drawn
  // beyond the ball's shape shows up.
  editor.canvas.fillBox(150, 365, 170, 385, 4);
  markedFrameBall(editor);
  const auto screen = wholeScreen(editor.canvas);
  // "a" has no command of its own, so all that can happen is the redrawing of the ball over
  // itself.
  press("a");
  EXPECT_EQ(wholeScreen(editor.canvas), screen);
  // The ball covers 37 pixels; everything around it keeps its colour.
  int ball = 0;
  for (int y = 365; y <= 385; ++y)
    for (int x = 150; x <= 170; ++x) ball += editor.canvas.getPixel(x, y) == 4 ? 0 : 1;
  EXPECT_EQ(ball, 37);
}

TEST_F(KeysTest, CircleKeyAddsTheCircleToolOnly) {
  // Both other tools get values other than 0, so that a command which reset them would be noticed.
  editor.state.lineTool = 2;
  editor.state.pointTool = 1;
  const auto screen = wholeScreen(editor.canvas);
  press("k");
  EXPECT_EQ(editor.state.circleTool, 1);
  EXPECT_EQ(editor.state.lineTool, 2);
  EXPECT_EQ(editor.state.pointTool, 1);
  EXPECT_EQ(wholeScreen(editor.canvas), screen);
}

TEST_F(KeysTest, PlaybackKeyLeavesAfterTheBallIsRedrawn) {
  editor.state.markedFrame = 12;  // out of range on purpose: the clamp runs before "p" returns
  EXPECT_EQ(press("p"), KeyOutcome::Playback);
  EXPECT_EQ(editor.state.markedFrame, 10);
  // 320 is 32 * 10, the centre of the ball at frame 10: it was drawn at the clamped place, not at
  // 12.
  EXPECT_EQ(editor.canvas.getPixel(320, 375), 15);
}

TEST_F(KeysTest, EscEndsTheProgramWithStatusZero) {
  try {
    press(kEscKey);
    // Reached only if no exception came; it keeps the test from passing when Esc is ignored.
    FAIL() << "Esc returned";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 0);
  }
}

// Through the loops: keys queued while polling reach the commands one per cycle.
TEST(KeysInTheLoop, KeysRunOnePerPollCycle) {
  TestHost host;
  Editor editor(host);
  fillPattern(editor.frames, 1);
  host.passLimit = 6;
  host.onTick = [&](TestHost& h, int pass) {
    // All three keys arrive in the same pass, yet each must be handled in a cycle of its own and
    // none lost before the limit of 6 passes ends the loop.
    if (pass == 2) {
      h.pressKey("+");
      h.pressKey("+");
      h.pressKey(kRightArrowKey);
    }
  };
  EXPECT_EQ(runEditor(editor), 0);
  // Two "+" keys take the speed from 50 to 48, and the right arrow moves the marked frame from 1
  // to 2.
  EXPECT_EQ(editor.state.speed, 48);
  EXPECT_EQ(editor.state.markedFrame, 2);
}

TEST(KeysInTheLoop, EscEndsRunEditorWithStatusZero) {
  TestHost host;
  Editor editor(host);
  host.passLimit = 100;
  // The key waits in the queue before the loop starts, so the first pass must already end the
  // program; the limit of 100 only stops a loop that misses it.
  host.pressKey(kEscKey);
  EXPECT_EQ(runEditor(editor), 0);
  EXPECT_EQ(host.passes, 1);
}

// Through the script host: frames and screen as written by its `frames` and `dump`.
namespace fs = std::filesystem;

using test::readWholeFile;

// The 30 hex rows of frame f in a `frames` file.
std::vector<std::string> frameRows(const std::string& frames, int f) {
  std::vector<std::string> rows;
  // The newline belongs to the search: without it, "frame 1" could also match the start of "frame
  // 10".
  const std::string header = "frame " + std::to_string(f) + "\n";
  std::size_t at = frames.find(header);
  // A missing frame gives no rows, and the .at() calls in the test then throw instead of reading
  // past the end.
  if (at == std::string::npos) return rows;
  at += header.size();
  for (int y = 0; y < kFrameSize && at < frames.size(); ++y) {
    const std::size_t end = frames.find('\n', at);
    rows.push_back(frames.substr(at, end - at));
    at = end + 1;
  }
  return rows;
}

TEST(KeysScript, PreviousFrameThenColumnPass) {
  if (!std::getenv("VGASPRITE_BINARY")) GTEST_SKIP() << "VGASPRITE_BINARY is not set";
  const fs::path dir = test::emptyTestFolder("keys");
  // Cells (1, 1), (14, 5) and (20, 5) of frame 1 painted white; frame 2 made current.
  test::writeWholeFile(dir / "script.txt",
                       "mouse 12 12 left\npass\n"
                       "mouse 168 60 left\npass\n"
                       "mouse 240 60 left\npass\n"
                       "mouse 64 400 left\npass\n"
                       "mouse 600 300\npass\n"
                       "key y\npass\nframes after-y.txt\n"
                       "key v\npass\nframes after-v.txt\ndump after-v.raw\n");
  const test::ProgramRun run =
      test::runProgram("--script script.txt", test::ProgramOptions().in(dir).stateIn(dir));
  ASSERT_EQ(run.status, 0) << run.err;

  const std::string afterY = readWholeFile(dir / "after-y.txt");
  EXPECT_EQ(frameRows(afterY, 2), frameRows(afterY, 1));
  // Row 5 has index 4, and cell x is character x - 1, so the white cells 14 and 20 are the
  // characters at 13 and 19.
  EXPECT_EQ(frameRows(afterY, 2).at(4), "0000000000000f00000f0000000000");
  const std::string afterV = readWholeFile(dir / "after-v.txt");
  EXPECT_EQ(frameRows(afterV, 1), frameRows(afterY, 1));
  EXPECT_EQ(frameRows(afterV, 2).at(0), "f00000000000000000000000000000");
  // Column 14 is the last that "v" keeps, so its cell survives while the one in column 20 is
  // cleared.
  EXPECT_EQ(frameRows(afterV, 2).at(4), "0000000000000f0000000000000000");

  const std::string screen = readWholeFile(dir / "after-v.raw");
  // The dump has one byte for each pixel. Checking its size first keeps the indexing below within
  // the string.
  ASSERT_EQ(screen.size(), 640u * 480u);
  const auto at = [&](int x, int y) {
    // The cast to unsigned char keeps bytes from 0x80 up from turning negative where char is
    // signed.
    return static_cast<int>(static_cast<unsigned char>(screen[y * 640 + x]));
  };
  EXPECT_EQ(at(12 * 14, 12 * 5), 15) << "grid cell (14, 5)";
  EXPECT_EQ(at(12 * 20, 12 * 5), 0) << "grid cell (20, 5)";
  EXPECT_EQ(at(64 - 16 + 14, 385 + 5), 15) << "thumbnail 2, cell (14, 5)";
  EXPECT_EQ(at(64 - 16 + 20, 385 + 5), 0) << "thumbnail 2, cell (20, 5)";
  // Frame 1 still has its cell in column 20, so "v" changed the current frame alone.
  EXPECT_EQ(at(32 - 16 + 20, 385 + 5), 15) << "thumbnail 1, cell (20, 5)";
}

}  // namespace
}  // namespace vgasprite
