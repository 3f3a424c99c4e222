// Frame and range controls, the preview, the shift arrows and full-screen playback.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "animation/playback.h"
#include "animation/preview.h"
#include "animation/range_controls.h"
#include "animation/shift.h"
#include "core/editor.h"
#include "core/state_dump.h"
#include "platform/cp437.h"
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

// Checks the animation controls at three levels: single handlers called on a prepared editor,
// whole editor passes driven through a test host, and the real program run on a script. The
// AnimationTest fixture draws a known screen and moves the pointer by hand. LoopRun and
// PlaybackRun use the host's tick hook to feed input before a pass and to record what earlier
// passes left. Results are read from the canvas pixels as well as from the state, so the pointer
// is moved aside before pixels near it are compared.
constexpr WidgetCentre kPlay{390, 250}, kStop{415, 250}, kPause{440, 250};
constexpr WidgetCentre kFaster{445, 208}, kSlower{445, 222};
constexpr WidgetCentre kLeftArrow{170, 375}, kRightArrow{180, 375}, kUpArrow{375, 170},
    kDownArrow{375, 180};
constexpr WidgetCentre kAway{600, 300};  // over nothing that reacts

// Gives the handlers known centres, so that the hit tests can use exact offsets from them. LoopRun
// does not call this: there the editor itself has to place Play and Pause where kPlay and kPause
// point.
void setAnimationWidgets(EditorState& s) {
  s.widgets.playButton = kPlay;
  s.widgets.stopButton = kStop;
  s.widgets.pauseButton = kPause;
  s.widgets.fasterButton = kFaster;
  s.widgets.slowerButton = kSlower;
  s.widgets.leftArrow = kLeftArrow;
  s.widgets.rightArrow = kRightArrow;
  s.widgets.upArrow = kUpArrow;
  s.widgets.downArrow = kDownArrow;
}

// Frame cells count from 1 to kFrameSize in both directions, and colour 0 is the empty cell.
bool frameEmpty(const FrameStore& frames, int f) {
  for (int x = 1; x <= kFrameSize; ++x)
    for (int y = 1; y <= kFrameSize; ++y)
      if (frames.at(f, x, y) != 0) return false;
  return true;
}

// Both corners are included and the pixels come row by row, so 472..615 by 224..239 gives 144 * 16
// values. Comparing two regions as vectors therefore also compares their sizes.
std::vector<std::uint8_t> region(const Canvas& c, int x1, int y1, int x2, int y2) {
  std::vector<std::uint8_t> out;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) out.push_back(static_cast<std::uint8_t>(c.getPixel(x, y)));
  return out;
}

// The preview box shows cell (x, y) of the frame at (399 + x, 200 + y), with its top row and
// its right column black.
bool boxShows(const Editor& editor, int frame) {
  const Canvas& c = editor.canvas;
  // The box is 31 x 31 pixels, 400..430 by 200..230, while the frame's cells fill 400..429 by
  // 201..230. The spare top row and right column are checked here, the cells below.
  for (int i = 0; i <= 30; ++i)
    if (c.getPixel(400 + i, 200) != 0 || c.getPixel(430, 200 + i) != 0) return false;
  for (int x = 1; x <= kFrameSize; ++x)
    for (int y = 1; y <= kFrameSize; ++y)
      if (c.getPixel(399 + x, 200 + y) != editor.frames.at(frame, x, y)) return false;
  return true;
}

// Samples one pixel per cell in the large grid and the matching pixel of the thumbnail; for frame
// 4, cell (1, 1) is at (12, 12) and (113, 386). A failed ASSERT_EQ leaves just this helper, so the
// calling test carries on after it.
void expectScreenShowsCurrentFrame(const Editor& editor) {
  const int f = editor.state.currentFrame;
  for (int x = 1; x <= kFrameSize; ++x) {
    for (int y = 1; y <= kFrameSize; ++y) {
      ASSERT_EQ(editor.canvas.getPixel(12 * x, 12 * y), editor.frames.at(f, x, y));
      ASSERT_EQ(editor.canvas.getPixel(32 * f - 16 + x, 385 + y), editor.frames.at(f, x, y));
    }
  }
}

// Reads the middle of the slot, which is painted from 32 * f - 8 to 32 * f + 8 and from row 419 to
// 423.
int slotColour(const Canvas& c, int f) { return c.getPixel(32 * f, 421); }

// An editor with every frame patterned and drawn, the strip boxes and slots as the chrome
// draws them, and the pointer shown away from everything.
class AnimationTest : public ::testing::Test {
 protected:
  // The order matters: the frames are filled before they are drawn, and the pointer is shown last,
  // over the finished picture. Slots 1 and 10 get the start and end colours, which matches the
  // range the state begins with.
  AnimationTest() : editor(host) {
    EditorState& s = editor.state;
    setAnimationWidgets(s);
    for (int f = 1; f <= kSpriteFrames; ++f) fillPattern(editor.frames, f);
    buildPointerImage(editor);
    drawAllFrames(editor);
    for (int f = 1; f <= kSpriteFrames; ++f)
      editor.canvas.fillBox(32 * f - 8, 419, 32 * f + 8, 423, 8);
    editor.canvas.fillBox(32 * 1 - 8, 419, 32 * 1 + 8, 423, 1);
    editor.canvas.fillBox(32 * 10 - 8, 419, 32 * 10 + 8, 423, 14);
    markCurrentThumbnail(editor);
    markedFrameBall(editor);
    pointAt(kAway.x, kAway.y);
    showPointer(editor);
  }

  // Moves the pointer the way a pass does: hide, move, show.
  void pointAt(int x, int y, bool left = false, bool right = false) {
    hidePointer(editor);
    editor.state.mouseX = static_cast<std::int16_t>(x);
    editor.state.mouseY = static_cast<std::int16_t>(y);
    // A held button is -1 and a released one 0. Both are written on every call, so a call without
    // flags also releases what the previous call held.
    editor.state.leftButton = left ? -1 : 0;
    editor.state.rightButton = right ? -1 : 0;
    showPointer(editor);
  }

  // The start is tested first, so a slot that is both start and end would be expected in colour 1.
  // The end frame is a float in the state, hence the cast before comparing.
  void expectSlotsFollowTheRange() {
    for (int f = 1; f <= kSpriteFrames; ++f) {
      const int expected = f == editor.state.startFrame                     ? 1
                           : static_cast<float>(f) == editor.state.endFrame ? 14
                                                                            : 8;
      EXPECT_EQ(slotColour(editor.canvas, f), expected) << "slot " << f;
    }
  }

  // Members are built in this order: the editor needs a finished host, and the failure screen
  // needs the editor's canvas.
  TestHost host;
  Editor editor;
  test::ScreenOnFailure keep{editor.canvas};
};

// ---- marker row ----

TEST_F(AnimationTest, SlotHitZonesAreStrict) {
  struct Case {
    int x, y;
    bool hit;
  };
  // Slot 5 is centred on (160, 421).
  const Case cases[] = {
      {152, 421, false}, {153, 421, true}, {167, 421, true}, {168, 421, false},
      {160, 418, false}, {160, 419, true}, {160, 423, true}, {160, 424, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    // A hit changes the end to 5, so it is put back to 10 for each case; otherwise a miss that
    // follows a hit would read 5.
    editor.state.endFrame = 10.0f;
    pointAt(c.x, c.y, false, true);
    handleMarkerRow(editor);
    EXPECT_EQ(editor.state.endFrame, c.hit ? 5.0f : 10.0f);
    pointAt(kAway.x, kAway.y);
  }
}

// The end must stay above the start, and equality is refused too. With both buttons held the right
// one is handled first: on slot 7 with range 5 to 10 the end becomes 7, and the left is then
// refused because 7 is not below 7. On slot 3 the end is refused, as 3 is not above 5, and the
// start moves to 3.
TEST_F(AnimationTest, RangeMovesKeepStartBelowEnd) {
  struct Case {
    const char* name;
    int start, end, slot;
    bool left, right;
    int expectedStart, expectedEnd;
  };
  const Case cases[] = {
      {"left on slot 10 at start-up", 1, 10, 10, true, false, 1, 10},
      {"right on slot 1 at start-up", 1, 10, 1, false, true, 1, 10},
      {"left on slot 6 while the end is 3", 1, 3, 6, true, false, 1, 3},
      {"left on the end's slot", 1, 3, 3, true, false, 1, 3},
      {"right on the start's slot", 2, 5, 2, false, true, 2, 5},
      {"right before the start", 4, 8, 2, false, true, 4, 8},
      {"left inside the range", 1, 10, 4, true, false, 4, 10},
      {"right inside the range", 1, 10, 4, false, true, 1, 4},
      {"both: the right sets the end first", 1, 10, 5, true, true, 1, 5},
      {"both: the right refused, the left taken", 5, 10, 3, true, true, 3, 10},
      {"both: the left refused by the new end", 5, 10, 7, true, true, 5, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set up the slots as the chrome would draw them for the range.
    editor.state.startFrame = static_cast<std::int16_t>(c.start);
    editor.state.endFrame = static_cast<float>(c.end);
    // Setting the range in the state draws nothing, so the colours left by the previous case are
    // replaced here; expectSlotsFollowTheRange would otherwise judge old slots.
    for (int f = 1; f <= kSpriteFrames; ++f)
      editor.canvas.fillBox(32 * f - 8, 419, 32 * f + 8, 423,
                            f == c.start ? 1
                            : f == c.end ? 14
                                         : 8);
    pointAt(32 * c.slot, 421, c.left, c.right);
    handleMarkerRow(editor);
    EXPECT_EQ(editor.state.startFrame, c.expectedStart);
    EXPECT_EQ(editor.state.endFrame, static_cast<float>(c.expectedEnd));
    expectSlotsFollowTheRange();
    pointAt(kAway.x, kAway.y);
  }
}

// A range of 1 to 3 cannot move to 6 to 9 by its start, since 6 is not below 3 and that press is
// refused. Once the end is at 9 the same press is taken.
TEST_F(AnimationTest, MovingTheRangeRightTakesTheEndFirst) {
  editor.state.endFrame = 3.0f;
  pointAt(32 * 6, 421, true);
  handleMarkerRow(editor);
  EXPECT_EQ(editor.state.startFrame, 1);
  pointAt(32 * 9, 421, false, true);
  handleMarkerRow(editor);
  pointAt(32 * 6, 421, true);
  handleMarkerRow(editor);
  EXPECT_EQ(editor.state.startFrame, 6);
  EXPECT_EQ(editor.state.endFrame, 9.0f);
  expectSlotsFollowTheRange();
}

// Records the message row during the one-second wait.
class WaitRecordingHost : public TestHost {
 public:
  std::vector<double> waits;
  std::vector<std::uint8_t> messageDuringWait;
  void waitSecondsOrKey(double seconds) override {
    waits.push_back(seconds);
    // The handler wipes the message before it returns, so the wait is the moment to copy it. The
    // region is text row 15 from column 60: (60 - 1) * 8 = 472 and (15 - 1) * 16 = 224, wide
    // enough for the message's 18 characters of 8 pixels.
    messageDuringWait = region(*canvas, 472, 224, 615, 239);
  }
};

TEST(MarkerRowWhileRunning, BeepsAndShowsTheMessageForOneSecond) {
  WaitRecordingHost host;
  Editor editor(host);
  editor.state.animationRunning = 1;
  editor.state.mouseX = 32 * 5;
  editor.state.mouseY = 421;
  editor.state.rightButton = -1;
  editor.state.leftButton = -1;
  handleMarkerRow(editor);

  // Both buttons are down, yet one beep and one wait are expected: the refusal is made once for
  // the press, not once per button.
  EXPECT_EQ(host.beeps, 1);
  EXPECT_EQ(host.waits, std::vector<double>{1.0});
  // The expected picture is printed on a blank canvas with the same text calls, so no glyph pixels
  // have to be written down here.
  Canvas expected;
  expected.setTextColour(4);
  expected.setCursor(15, 60);
  expected.printText(cp437FromUtf8("Animation läuft!!!"), LineBreak::Yes);
  EXPECT_EQ(host.messageDuringWait, region(expected, 472, 224, 615, 239));
  // Afterwards the message area is black again, the text colour is back at 15 and the range has
  // not moved, although a button was held on slot 5.
  EXPECT_EQ(region(editor.canvas, 472, 224, 615, 239), std::vector<std::uint8_t>(144 * 16, 0));
  EXPECT_EQ(editor.canvas.textColour(), 15);
  EXPECT_EQ(editor.state.startFrame, 1);
  EXPECT_EQ(editor.state.endFrame, 10.0f);

  // Without a button, or beside the slots, nothing is said.
  editor.state.leftButton = editor.state.rightButton = 0;
  handleMarkerRow(editor);
  editor.state.leftButton = -1;
  editor.state.mouseY = 424;
  handleMarkerRow(editor);
  EXPECT_EQ(host.beeps, 1);
}

// ---- thumbnails ----

TEST_F(AnimationTest, ThumbnailHitAreaIsOnePixelSmallerLeftAndBelow) {
  struct Case {
    int x, y;
    bool hit;
  };
  // Thumbnail 3 covers x 81..110, y 386..415.
  const Case cases[] = {
      {81, 400, false}, {82, 400, true}, {110, 400, true}, {111, 400, false},
      {96, 385, false}, {96, 386, true}, {96, 414, true},  {96, 415, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    // The selection is put back to frame 1, so that a miss after a hit does not find frame 3 still
    // selected.
    editor.state.currentFrame = 1;
    pointAt(c.x, c.y, true);
    selectThumbnail(editor);
    EXPECT_EQ(editor.state.currentFrame, c.hit ? 3 : 1);
  }
}

TEST_F(AnimationTest, SelectingAThumbnailShowsItsFrameAndMarksIt) {
  editor.state.markedFrame = 6;
  pointAt(32 * 8, 400, true);
  selectThumbnail(editor);
  // The pointer is drawn into the same canvas and stands on thumbnail 8, so it has to leave before
  // the thumbnail's pixels are compared.
  pointAt(kAway.x, kAway.y);
  EXPECT_EQ(editor.state.currentFrame, 8);
  expectScreenShowsCurrentFrame(editor);
  // x = 240 is the column just left of the thumbnail, whose own pixels start at 241. The frame
  // around the new thumbnail must be colour 4, and the one around the old selection must have gone
  // back to 15.
  EXPECT_EQ(editor.canvas.getPixel(32 * 8 - 16, 390), 4);
  EXPECT_EQ(editor.canvas.getPixel(32 * 1 - 16, 390), 15);
  EXPECT_EQ(editor.canvas.getPixel(32 * 6, 375), 15) << "the ball over the marked frame";
}

TEST_F(AnimationTest, ClearingAnotherFrameLeavesTheGridAlone) {
  editor.state.currentFrame = 2;
  // Changing the current frame in the state does not redraw anything, so the grid is drawn for
  // frame 2 before its pixels are kept for the comparison.
  redrawGrid(editor);
  const FrameStore before = editor.frames;
  const auto grid = region(editor.canvas, 0, 0, 370, 370);
  pointAt(32 * 5, 400, false, true);
  clearThumbnail(editor);
  pointAt(kAway.x, kAway.y);
  EXPECT_TRUE(frameEmpty(editor.frames, 5));
  // Thumbnail 5 starts at 32 * 5 - 15 = 145 and is 30 x 30 pixels, hence the 900 zeros.
  EXPECT_EQ(region(editor.canvas, 145, 386, 174, 415), std::vector<std::uint8_t>(900, 0));
  EXPECT_EQ(region(editor.canvas, 0, 0, 370, 370), grid);
  for (int f = 1; f <= kSpriteFrames; ++f)
    if (f != 5) {
      EXPECT_TRUE(sameFrame(editor.frames, f, before, f));
    }
}

TEST_F(AnimationTest, ClearingTheCurrentFrameBlanksTheGrid) {
  pointAt(32 * 1, 400, false, true);
  clearThumbnail(editor);
  pointAt(kAway.x, kAway.y);
  EXPECT_TRUE(frameEmpty(editor.frames, 1));
  expectScreenShowsCurrentFrame(editor);
  // (78, 84) lies halfway between the centres of cells 6 and 7, on a grid line. Colour 8 there
  // shows that clearing the current frame empties the cells but keeps the lines.
  EXPECT_EQ(editor.canvas.getPixel(12 * 7 - 6, 12 * 7), 8);
}

// ---- speed buttons ----

TEST_F(AnimationTest, SpeedButtonsStopAtTwoAndNinetyNineAndPrintTheReadout) {
  struct Case {
    WidgetCentre at;
    int dx, dy;
    int speed, expected;
  };
  // Faster lowers the speed value and Slower raises it, within 2 to 99. A speed of 1, which the
  // "+" key can reach, is lifted to 2 by Faster. An offset of 4 pixels from the centre still hits,
  // 5 does not.
  const Case cases[] = {
      {kFaster, 0, 0, 50, 49}, {kFaster, 4, -4, 3, 2},  {kFaster, 0, 0, 2, 2},
      {kFaster, 0, 0, 1, 2},   {kSlower, 0, 0, 50, 51}, {kSlower, -4, 4, 98, 99},
      {kSlower, 0, 0, 99, 99}, {kFaster, 5, 0, 50, 50}, {kSlower, 0, 5, 50, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.speed) + " to " + std::to_string(c.expected));
    // The readout of the previous case is wiped, because a miss must leave this area blank.
    editor.canvas.fillBox(400, 176, 431, 191, 0);
    editor.state.speed = static_cast<std::int16_t>(c.speed);
    pointAt(c.at.x + c.dx, c.at.y + c.dy, true);
    handleSpeedButtons(editor);
    EXPECT_EQ(editor.state.speed, c.expected);
    // A button that is hit prints the readout, also when the speed stayed where it was.
    Canvas expected;
    // The readout shows 100 minus the speed, so 49 is printed as 51 and a larger number means
    // faster. Its first column is at (51 - 1) * 8 = 400 and its row starts at (12 - 1) * 16 = 176.
    if (std::abs(c.dx) < 5 && std::abs(c.dy) < 5) {
      expected.setCursor(12, 51);
      expected.printNumber(100 - c.expected, LineBreak::Yes);
    }
    EXPECT_EQ(region(editor.canvas, 400, 176, 431, 191), region(expected, 400, 176, 431, 191));
  }
}

// ---- preview ----

// Runs the editor: pass 1 as it comes, Play held in pass `playPass`, then the pointer away; a
// test-supplied hook sees the editor after every pass. Returns previewFrame after the Play pass
// and each pass after it.
struct LoopRun {
  TestHost host;
  Editor editor{host};
  std::function<void(Editor&, int pass)> beforePass;

  int run(int passes) {
    host.passLimit = passes;
    // The hook runs before the pass it is numbered for: input set in it is read by that pass,
    // while the state it sees is what the pass before left. The pass limit is what brings
    // runEditor back.
    host.onTick = [this](TestHost&, int pass) {
      if (beforePass) beforePass(editor, pass);
    };
    return runEditor(editor);
  }
};

void moveTo(TestHost& host, WidgetCentre at, bool left = false) { host.moveTo(at.x, at.y, left); }

TEST(PreviewInTheLoop, PlayHoldsEachFrameForSpeedTicks) {
  struct Case {
    const char* name;
    int speed, start, end;
    std::vector<std::pair<int, int>> checks;  // {passes after the Play pass, frame shown}
  };
  // The frame changes when the counter is a multiple of the speed. The Play pass brings it to 11,
  // so speeds 1 and 11 step at once, from frame 1 to 2. Speed 11 then waits for 22, eleven passes
  // later. With speed 2 the changes come at 12 and 14, and the second wraps from 10 back to 9.
  const Case cases[] = {
      // Counter 11 in the Play pass; 11..49 show the start, 50 the next frame.
      {"speed 50", 50, 2, 4, {{0, 2}, {38, 2}, {39, 3}, {88, 3}, {89, 4}, {138, 4}, {139, 2}}},
      {"speed 1", 1, 1, 3, {{0, 2}, {1, 3}, {2, 1}, {3, 2}}},
      {"speed 11", 11, 1, 10, {{0, 2}, {10, 2}, {11, 3}}},
      {"speed 2", 2, 9, 10, {{0, 9}, {1, 10}, {2, 10}, {3, 9}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopRun r;
    for (int f = 1; f <= kSpriteFrames; ++f) fillPattern(r.editor.frames, f);
    constexpr int kPlayPass = 2;
    std::vector<int> shown;
    std::vector<bool> boxRight;
    r.beforePass = [&](Editor& e, int pass) {
      if (pass == 1) {
        e.state.speed = static_cast<std::int16_t>(c.speed);
        e.state.startFrame = static_cast<std::int16_t>(c.start);
        e.state.endFrame = static_cast<float>(c.end);
      }
      // Pass 3 sees what the Play pass left, so shown[n] holds the frame n passes after Play, and
      // boxRight[n] whether the box really showed it.
      if (pass > kPlayPass) {
        shown.push_back(e.state.previewFrame);
        boxRight.push_back(boxShows(e, e.state.previewFrame));
      }
      if (pass == kPlayPass)
        moveTo(r.host, kPlay, true);
      else
        moveTo(r.host, kAway);
    };
    const int last = c.checks.back().first;
    r.run(kPlayPass + last + 1);
    shown.push_back(r.editor.state.previewFrame);
    boxRight.push_back(boxShows(r.editor, r.editor.state.previewFrame));
    for (const auto& [after, frame] : c.checks) {
      EXPECT_EQ(shown.at(after), frame) << after << " passes after Play";
      EXPECT_TRUE(boxRight.at(after)) << after << " passes after Play";
    }
  }
}

TEST(PreviewInTheLoop, PauseFreezesAndEachHeldPassStepsOnce) {
  LoopRun r;
  for (int f = 1; f <= kSpriteFrames; ++f) fillPattern(r.editor.frames, f);
  // What is held in each pass, from pass 2.
  const std::vector<WidgetCentre> held = {kPlay,  kAway,  kPause, kAway, kAway, kPause,
                                          kPause, kPause, kAway,  kPlay, kAway};
  // The first Pause stops the counter at 12. Once paused, every pass with Pause held adds one
  // tick, which gives 13, 14 and 15, and releasing it holds 15. The second Play starts over at 11
  // and also ends the pause.
  const std::vector<std::int64_t> expectedTicks = {11, 12, 12, 12, 12, 13, 14, 15, 15, 11, 12};
  std::vector<std::int64_t> ticks;
  std::vector<std::uint8_t> frozenBox;
  r.beforePass = [&](Editor& e, int pass) {
    if (pass == 1) e.state.speed = 1;
    if (pass >= 3) ticks.push_back(e.state.animationTick);
    // Taken after the pass that paused and compared two passes later. At speed 1 any tick would
    // change the frame, so an equal box shows that no tick was made.
    if (pass == 5) frozenBox = region(e.canvas, 400, 200, 430, 230);
    if (pass == 7) {
      EXPECT_EQ(region(e.canvas, 400, 200, 430, 230), frozenBox);
    }
    const std::size_t i = static_cast<std::size_t>(pass - 2);
    // In pass 1 the index has wrapped round to a huge number; the pass test in front keeps it from
    // being used.
    const WidgetCentre at = pass >= 2 && i < held.size() ? held[i] : kAway;
    r.host.moveTo(at.x, at.y, at.x != kAway.x);
  };
  r.run(static_cast<int>(held.size()) + 1);
  ticks.push_back(r.editor.state.animationTick);
  EXPECT_EQ(ticks, expectedTicks);
  EXPECT_EQ(r.editor.state.animationPaused, 0);
  EXPECT_EQ(r.editor.state.stepRequested, 0.0f);
}

TEST(PreviewInTheLoop, AKeyJustBeforePlayIsDropped) {
  for (const bool play : {true, false}) {
    SCOPED_TRACE(play ? "with Play" : "without Play");
    LoopRun r;
    r.beforePass = [&](Editor&, int pass) {
      if (pass == 2) {
        // The first key is read by the pass, the second is the one waiting when Play is hit.
        r.host.pressKey("a");
        r.host.pressKey("+");
      }
      if (pass == 2 && play)
        moveTo(r.host, kPlay, true);
      else
        moveTo(r.host, kAway);
    };
    r.run(5);
    // The speed begins at 50 and "+" lowers it by one. 49 means a later pass read the key, 50 that
    // Play threw it away while it was waiting.
    EXPECT_EQ(r.editor.state.speed, play ? 50 : 49);
    EXPECT_EQ(r.editor.state.animationRunning, play ? 1 : 0);
  }
}

TEST_F(AnimationTest, StopRefillsTheNoiseAndKeepsPause) {
  pointAt(kPlay.x, kPlay.y, true);
  handlePreviewButtons(editor);
  previewTick(editor);
  // Shows that the box held a frame before Stop, so the grey found below must have been put there
  // by Stop.
  EXPECT_TRUE(boxShows(editor, 1));
  pointAt(kPause.x, kPause.y, true);
  handlePreviewButtons(editor);
  pointAt(kStop.x, kStop.y, true);
  handlePreviewButtons(editor);
  EXPECT_EQ(editor.state.animationRunning, 0);
  EXPECT_EQ(editor.state.animationPaused, 1);
  EXPECT_EQ(editor.state.previewFrame, 0);
  // 10 is the counter's resting value: the first tick after Play makes it 11.
  EXPECT_EQ(editor.state.animationTick, 10);
  int grey = 0;
  for (const std::uint8_t p : region(editor.canvas, 400, 200, 430, 230))
    grey += p == 15 || p == 8 || p == 7 ? 1 : 0;
  // The noise is not compared pixel by pixel. Of the box's 31 * 31 = 961 pixels, more than half
  // must have one of the three noise colours.
  EXPECT_GT(grey, 500);
  previewTick(editor);  // does nothing while stopped
  EXPECT_EQ(editor.state.animationTick, 10);
}

TEST_F(AnimationTest, PauseWhileStoppedIsClearedByPlay) {
  pointAt(kPause.x, kPause.y, true);
  handlePreviewButtons(editor);
  EXPECT_EQ(editor.state.animationPaused, 1);
  EXPECT_EQ(editor.state.animationRunning, 0);
  // Pause can be set while nothing runs. Play has to clear it, or the preview would start frozen.
  pointAt(kPlay.x, kPlay.y, true);
  handlePreviewButtons(editor);
  EXPECT_EQ(editor.state.animationPaused, 0);
  EXPECT_EQ(editor.state.animationRunning, 1);
  EXPECT_EQ(editor.state.previewFrame, editor.state.startFrame);
}

TEST_F(AnimationTest, PaintingTheShownFrameReachesTheBoxAtTheNextTick) {
  pointAt(kPlay.x, kPlay.y, true);
  handlePreviewButtons(editor);
  pointAt(kAway.x, kAway.y);
  previewTick(editor);
  // The cell is changed in the frame, the thumbnail and the grid, but not in the preview box, so
  // the box is out of date until the next tick. That tick takes the counter from 11 to 12 and
  // changes no frame at speed 50, which shows that the box is redrawn even when the frame stays.
  // The pattern must not already hold 4 in this cell.
  editor.frames.at(1, 12, 20) = 4;
  plotThumbnailPixel(editor, 1, 12, 20, 4);
  drawGridCell(editor, 12, 20, 4);
  EXPECT_FALSE(boxShows(editor, 1));
  previewTick(editor);
  EXPECT_TRUE(boxShows(editor, 1));
}

TEST_F(AnimationTest, CounterKeepsAdvancingPastTwoToTheTwentyFourth) {
  EditorState& s = editor.state;
  // The running state is set directly because pressing Play would start the counter again from 10.
  s.animationRunning = 1;
  s.previewFrame = 1;
  // A 32-bit float cannot hold 2^24 + 1 = 16777217, so a counter kept in one would stick at
  // 16777216. Starting above that point, the first tick must reach 16777250 and change the frame,
  // and the next change must come exactly 50 ticks later.
  s.animationTick = 16777249;  // 16777250 is a multiple of 50
  previewTick(editor);
  EXPECT_EQ(s.previewFrame, 2);
  for (int i = 0; i < 49; ++i) previewTick(editor);
  EXPECT_EQ(s.previewFrame, 2);
  previewTick(editor);
  EXPECT_EQ(s.previewFrame, 3);
  EXPECT_EQ(s.animationTick, 16777300);
  EXPECT_TRUE(boxShows(editor, 3));
}

// ---- shift arrows ----

// The obvious reference: each cell takes the one a step against the direction, or 0.
FrameStore shiftedReference(const FrameStore& old, int f, ShiftDirection d) {
  // Starting from a copy keeps the other frames as they were. Cells are read from the old store,
  // not from the copy, so a value moved once is not picked up again by the next cell.
  FrameStore out = old;
  // The step points to the source cell, against the direction of the shift. For Left, column 1
  // takes column 2, while column 30 looks for column 31, which is outside, and becomes 0.
  const int dx = d == ShiftDirection::Left ? 1 : d == ShiftDirection::Right ? -1 : 0;
  const int dy = d == ShiftDirection::Up ? 1 : d == ShiftDirection::Down ? -1 : 0;
  for (int x = 1; x <= kFrameSize; ++x) {
    for (int y = 1; y <= kFrameSize; ++y) {
      const int sx = x + dx, sy = y + dy;
      const bool inside = sx >= 1 && sx <= kFrameSize && sy >= 1 && sy <= kFrameSize;
      out.at(f, x, y) = inside ? old.at(f, sx, sy) : 0;
    }
  }
  return out;
}

TEST_F(AnimationTest, ShiftsMatchTheReferenceAndRedrawTheFrame) {
  editor.state.currentFrame = 4;
  redrawGrid(editor);
  for (const ShiftDirection d :
       {ShiftDirection::Left, ShiftDirection::Right, ShiftDirection::Up, ShiftDirection::Down}) {
    SCOPED_TRACE(static_cast<int>(d));
    // The reference is worked out anew from the present frames, because the four shifts build on
    // one another. All frames are compared, so a shift that touched any frame but the current one
    // would fail.
    const FrameStore expected = shiftedReference(editor.frames, 4, d);
    shiftFrame(editor, d);
    for (int f = 1; f <= kSpriteFrames; ++f)
      EXPECT_TRUE(sameFrame(editor.frames, f, expected, f)) << "frame " << f;
    expectScreenShowsCurrentFrame(editor);
  }
}

TEST_F(AnimationTest, ShiftEdgeCases) {
  struct Case {
    const char* name;
    ShiftDirection direction;
    int x, y;
    int shifts;
  };
  const Case cases[] = {
      {"column 1 to the left", ShiftDirection::Left, 1, 17, 1},
      {"column 30 to the right", ShiftDirection::Right, 30, 4, 1},
      {"row 1 up", ShiftDirection::Up, 9, 1, 1},
      {"row 30 down", ShiftDirection::Down, 22, 30, 1},
      {"thirty times left", ShiftDirection::Left, 30, 30, 30},
      {"thirty times down", ShiftDirection::Down, 1, 1, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With a single coloured cell, an empty frame at the end proves that the cell fell off the
    // edge and did not come back on the other side. From column 30, 29 shifts to the left reach
    // column 1 and the thirtieth drops it. These writes bypass the canvas, so the screen check
    // also relies on shiftFrame redrawing the whole frame.
    for (int x = 1; x <= kFrameSize; ++x)
      for (int y = 1; y <= kFrameSize; ++y) editor.frames.at(1, x, y) = 0;
    editor.frames.at(1, c.x, c.y) = 12;
    for (int i = 0; i < c.shifts; ++i) shiftFrame(editor, c.direction);
    EXPECT_TRUE(frameEmpty(editor.frames, 1));
    expectScreenShowsCurrentFrame(editor);
  }
  // Thirty shifts empty even a full frame.
  fillPattern(editor.frames, 1);
  for (int i = 0; i < 30; ++i) shiftFrame(editor, ShiftDirection::Up);
  EXPECT_TRUE(frameEmpty(editor.frames, 1));
}

// The shift right drops column 30 and puts zeros into column 1. The shift left brings columns 1 to
// 29 back to their places and fills column 30 with zeros.
TEST_F(AnimationTest, RightThenLeftLosesColumnThirtyOnly) {
  const FrameStore before = editor.frames;
  shiftFrame(editor, ShiftDirection::Right);
  shiftFrame(editor, ShiftDirection::Left);
  for (int y = 1; y <= kFrameSize; ++y) {
    for (int x = 1; x <= 29; ++x) EXPECT_EQ(editor.frames.at(1, x, y), before.at(1, x, y));
    EXPECT_EQ(editor.frames.at(1, 30, y), 0);
  }
}

TEST_F(AnimationTest, ArrowHitZonesAreStrict) {
  struct Case {
    WidgetCentre at;
    int dx, dy;
    bool hit;
  };
  // Up to 3 pixels from the centre is a hit and 4 is not. The left and right arrows are 10 pixels
  // apart, so their zones, 167..173 and 177..183, do not touch.
  const Case cases[] = {
      {kLeftArrow, 4, 0, false},  {kLeftArrow, -4, 0, false}, {kLeftArrow, 0, 4, false},
      {kLeftArrow, 0, -4, false}, {kLeftArrow, 3, -3, true},  {kRightArrow, -3, 3, true},
      {kUpArrow, 0, -4, false},   {kUpArrow, 3, 3, true},     {kDownArrow, 0, 4, false},
      {kDownArrow, -3, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y) + " +" +
                 std::to_string(c.dx) + "," + std::to_string(c.dy));
    // The pattern is restored for each case, since repeated shifts would empty the frame bit by
    // bit and a hit could then change nothing.
    fillPattern(editor.frames, 1);
    const FrameStore before = editor.frames;
    pointAt(c.at.x + c.dx, c.at.y + c.dy, true);
    handleShiftButtons(editor);
    EXPECT_EQ(!sameFrame(editor.frames, 1, before, 1), c.hit);
  }
}

// ---- full-screen playback ----

TEST(MoveInterval, HalfTheSpeedWithHalvesToEven) {
  // 5 / 2 = 2.5 goes down to 2 and 7 / 2 = 3.5 goes up to 4, both to the even neighbour. Speed 1
  // would give 0.5 and round to 0, so the result is held at 1 or more.
  const std::pair<int, int> cases[] = {{1, 1}, {2, 1},   {3, 2},   {4, 2},  {5, 2},
                                       {7, 4}, {50, 25}, {51, 26}, {99, 50}};
  for (const auto& [speed, interval] : cases) EXPECT_EQ(moveInterval(speed), interval) << speed;
}

// Plays with the key pressed in tick `stopAt`; screens[t] is the screen after t ticks.
struct PlaybackRun {
  TestHost host;
  Editor editor{host};
  std::vector<std::vector<std::uint8_t>> screens;

  void play(int stopAt, int keys = 1) {
    // The limit lies ten ticks past the key, so a playback that ignored the key would still end
    // and fail its checks instead of hanging.
    host.passLimit = stopAt + 10;
    host.onTick = [&](TestHost& h, int tick) {
      // The hook for tick t runs before that tick draws, so it stores the screen after t - 1
      // ticks. The last screen is stored after runPlayback returns, because the tick that reads
      // the key still draws.
      screens.emplace_back(editor.canvas.pixels(),
                           editor.canvas.pixels() + editor.canvas.pixelCount());
      if (tick == stopAt)
        for (int i = 0; i < keys; ++i) h.pressKey("y");
    };
    runPlayback(editor);
    screens.emplace_back(editor.canvas.pixels(),
                         editor.canvas.pixels() + editor.canvas.pixelCount());
  }
  // Playback screens are 320 pixels wide. A tick that was not recorded makes at() throw instead of
  // reading past the end.
  int pixel(int tick, int x, int y) const { return screens.at(tick).at(y * 320 + x); }
};

// Column 30 gets a colour of its own because the walk to the left leaves that column behind as a
// trail.
void fillSolid(FrameStore& frames, int f, int colour, int column30) {
  for (int x = 1; x <= kFrameSize; ++x)
    for (int y = 1; y <= kFrameSize; ++y)
      frames.at(f, x, y) = static_cast<std::int16_t>(x == 30 ? column30 : colour);
}

TEST(Playback, FilmStripShowsEveryFrameWithGaps) {
  PlaybackRun r;
  for (int f = 1; f <= kSpriteFrames; ++f) fillPattern(r.editor.frames, f);
  r.play(1);
  EXPECT_EQ(r.editor.canvas.mode(), DisplayMode::playbackMode);
  EXPECT_EQ(r.editor.canvas.width(), 320);
  for (int f = 1; f <= kSpriteFrames; ++f) {
    for (int x = 1; x <= kFrameSize; ++x)
      for (int y = 1; y <= kFrameSize; ++y)
        ASSERT_EQ(r.pixel(0, 32 * f - 31 + x, 80 + y), r.editor.frames.at(f, x, y));
    for (int y = 70; y <= 120; ++y) {
      // Frame f fills columns 32 * f - 30 to 32 * f - 1, so the two columns in front of it are its
      // gap; for frame 1 these are 0 and 1.
      ASSERT_EQ(r.pixel(0, 32 * f - 32, y), 0);
      ASSERT_EQ(r.pixel(0, 32 * f - 31, y), 0);
    }
  }
  EXPECT_EQ(r.host.passes, 1);
}

TEST(Playback, SpeedTwoChangesFrameEverySecondTickAndMovesEveryTick) {
  PlaybackRun r;
  for (int f = 1; f <= 3; ++f) fillSolid(r.editor.frames, f, f, 0);
  r.editor.state.speed = 2;
  r.editor.state.startFrame = 1;
  r.editor.state.endFrame = 3.0f;
  r.play(8);
  // After tick t the block of the frame drawn in that tick has its left edge at 203 - t.
  const int framesDrawn[] = {0, 1, 1, 2, 2, 3, 3, 1, 1};
  for (int t = 1; t <= 8; ++t) {
    SCOPED_TRACE("tick " + std::to_string(t));
    const int left = 203 - t;
    EXPECT_EQ(r.pixel(t, left - 1, 15), 0);
    for (int x = 0; x < 29; ++x) EXPECT_EQ(r.pixel(t, left + x, 15), framesDrawn[t]);
    EXPECT_EQ(r.pixel(t, left + 29, 15), 0) << "column 30 is black";
    // Column 30 is black here, so each move covers the coloured column to the right of the new
    // block with black.
    EXPECT_EQ(r.pixel(t, left + 30, 15), 0) << "no trail";
    EXPECT_EQ(r.pixel(t, left, 31), 0);
  }
}

TEST(Playback, ColumnThirtyLeavesATrail) {
  PlaybackRun r;
  // The bodies are black and column 30 is coloured, so what remains on the screen is the trail
  // alone, one column per tick.
  fillSolid(r.editor.frames, 1, 0, 5);
  fillSolid(r.editor.frames, 2, 0, 6);
  r.editor.state.speed = 2;
  r.editor.state.endFrame = 2.0f;
  r.play(6);
  // Tick t drew column 30 of its frame at x 232 - t, and nothing later covered it.
  const int column30[] = {0, 5, 5, 6, 6, 5, 5};
  for (int t = 1; t <= 6; ++t)
    for (int y = 1; y <= 30; ++y) EXPECT_EQ(r.pixel(6, 232 - t, y), column30[t]) << t << "," << y;
  EXPECT_EQ(r.pixel(6, 232, 10), 0);
  EXPECT_EQ(r.pixel(6, 232 - 7, 10), 0) << "the block in front of the trail is black";
}

TEST(Playback, OneFrameRangeWalksUnchangedAndWrapsWithTheClearingBox) {
  PlaybackRun r;
  for (int f = 1; f <= kSpriteFrames; ++f) fillSolid(r.editor.frames, f, f, f);
  r.editor.state.speed = 2;
  r.editor.state.startFrame = 3;
  r.editor.state.endFrame = 3.0f;
  r.play(202);
  // With start and end both 3, stepping to the next frame has to give 3 again. The samples run
  // from tick 1 to tick 199, the last one before the clearing box comes into play.
  for (int t = 1; t <= 199; t += 22) EXPECT_EQ(r.pixel(t, 203 - t, 15), 3) << t;
  // Tick 199 leaves the block at x 4..33 and moves to 1; tick 200 draws it at 3..32, moves to 0
  // and clears (1, 1)-(50, 50).
  EXPECT_EQ(r.pixel(199, 4, 15), 3);
  for (int y = 1; y <= 50; ++y)
    for (int x = 1; x <= 50; ++x) ASSERT_EQ(r.pixel(200, x, y), 0) << x << "," << y;
  EXPECT_EQ(r.pixel(200, 51, 15), 3) << "the trail beyond the box stays";
  EXPECT_EQ(r.pixel(201, 202, 15), 3);
  EXPECT_EQ(r.pixel(202, 201, 15), 3);
  // The film strip is untouched by the walk.
  EXPECT_EQ(r.pixel(202, 32 * 3 - 30, 81), 3);
}

TEST(Playback, TheEndingKeyIsUsedUpAndASecondOneStaysQueued) {
  PlaybackRun r;
  r.play(3, 2);
  // Both keys are queued in tick 3: one ends the playback and the other must still be there for
  // the editor to read.
  EXPECT_EQ(r.host.keys.size(), 1u);
  EXPECT_EQ(r.host.passes, 3);
}

TEST(PlaybackInTheLoop, EditorStateAndFramesAreUnchangedAfterwards) {
  for (const bool secondKey : {false, true}) {
    SCOPED_TRACE(secondKey ? "a second key" : "one key");
    LoopRun r;
    for (int f = 1; f <= kSpriteFrames; ++f) fillPattern(r.editor.frames, f);
    std::string stateBefore;
    FrameStore framesBefore;
    int playbackTicks = 0;
    r.beforePass = [&](Editor& e, int pass) {
      r.host.moveTo(kAway.x, kAway.y);
      if (pass == 1) {
        e.state.currentFrame = 2;
        e.state.markedFrame = 7;
        e.state.startFrame = 3;
        e.state.endFrame = 6.0f;
        e.state.speed = 2;
        e.state.currentColour = 9;
      }
      if (pass == 3) {
        stateBefore = describeState(e);
        framesBefore = e.frames;
        r.host.pressKey("p");
      }
      // The hook runs for playback ticks as well as for editor passes, so the canvas mode tells
      // them apart. The key goes in during the fifth playback tick.
      if (e.canvas.mode() == DisplayMode::playbackMode && ++playbackTicks == 5) {
        r.host.pressKey("y");  // ends the playback; "y" would copy frame 1 into frame 2
        if (secondKey) r.host.pressKey("+");
      }
    };
    // Three editor passes, the third of which reads "p", then five playback ticks and four more
    // editor passes, enough for a second key to be read.
    r.run(3 + 5 + 4);
    EXPECT_EQ(playbackTicks, 5);
    EXPECT_EQ(r.editor.canvas.mode(), DisplayMode::editorMode);
    EXPECT_EQ(r.editor.canvas.width(), 640);
    EXPECT_EQ(r.editor.canvas.textColour(), 15);
    // The pointer range must again suit the 640 pixel wide editor screen, not the smaller playback
    // screen.
    EXPECT_EQ(r.host.rangeX2, 630);
    EXPECT_EQ(r.host.rangeY2, 478);
    for (int f = 1; f <= kSpriteFrames; ++f)
      EXPECT_TRUE(sameFrame(r.editor.frames, f, framesBefore, f));
    if (secondKey) {
      // The queued "+" reaches the editor after the playback and lowers the speed from 2 to 1. The
      // speed is then put back, so that the full state comparison below covers everything else.
      EXPECT_EQ(r.editor.state.speed, 1);
      r.editor.state.speed = 2;
    }
    EXPECT_EQ(describeState(r.editor), stateBefore);
  }
}

// ---- through the script host ----

namespace fs = std::filesystem;

using test::readWholeFile;
using test::readWholeFileBytes;

// Runs the program on the script in a folder of its own (outputs land there).
test::ProgramRun runScript(const std::string& name, const std::string& script, fs::path& dir) {
  // The folder is emptied first and holds the program's state too, so neither files nor settings
  // from an earlier run can affect the result. The caller gets the path back through dir, to find
  // the dumps.
  dir = test::emptyTestFolder("animation", name);
  test::writeWholeFile(dir / "script.txt", script);
  return test::runProgram("--script script.txt", test::ProgramOptions().in(dir).stateIn(dir));
}

TEST(AnimationScript, PlaybackDumpShowsStripWalkingFrameAndTrailThenTheEditorReturns) {
  // The script runs in a separate program, whose path comes from the environment; without it the
  // test is skipped and does not fail.
  if (!std::getenv("VGASPRITE_BINARY")) GTEST_SKIP() << "VGASPRITE_BINARY is not set";
  // Paints cells (1, 1) and (30, 10) of frame 1 white, plays for 30 ticks, ends with a key.
  const std::string script =
      "mouse 12 12 left\n"
      "pass\n"
      "mouse 360 120 left\n"
      "pass\n"
      "mouse 600 300\n"
      "pass\n"
      "state before.txt\n"
      "key p\n"
      "pass 31\n"
      "dump playing.raw\n"
      "key q\n"
      "pass 2\n"  // the playback tick that reads the key, then one editor pass
      "dump back.raw\n"
      "state after.txt\n";
  fs::path dir;
  const test::ProgramRun run = runScript("playback", script, dir);
  ASSERT_EQ(run.status, 0) << run.err;
  const auto playing = readWholeFileBytes(dir / "playing.raw");
  // One byte per pixel at 320 x 200 shows that the dump was taken during playback; the later dump
  // of 640 x 480 shows the editor's screen is back.
  ASSERT_EQ(playing.size(), 320u * 200u);
  const auto at = [&](int x, int y) { return static_cast<int>(playing[y * 320 + x]); };
  // The film strip puts cell (x, y) of frame 1 at (1 + x, 80 + y), so the two painted cells, (1,
  // 1) and (30, 10), appear at (2, 81) and (31, 90).
  EXPECT_EQ(at(2, 81), 15);
  EXPECT_EQ(at(31, 90), 15);
  EXPECT_EQ(at(3, 81), 0);
  // The pass that read "p" is followed by 30 playback ticks; speed 50 moves the frame every
  // 25th tick, so it stands at 201..230 with its column 30 trailing at 231.
  EXPECT_EQ(at(201, 1), 15);
  EXPECT_EQ(at(230, 10), 15);
  EXPECT_EQ(at(231, 10), 15);
  EXPECT_EQ(at(232, 10), 0);
  // Cell (1, 1) was drawn here until the block moved one pixel left; the black cell (2, 1) covers
  // it now. Column 30 has no such neighbour, which is why its old pixel at 231 stays.
  EXPECT_EQ(at(202, 1), 0);
  EXPECT_EQ(readWholeFileBytes(dir / "back.raw").size(), 640u * 480u);
  EXPECT_EQ(readWholeFile(dir / "after.txt"), readWholeFile(dir / "before.txt"));
}

}  // namespace
}  // namespace vgasprite
