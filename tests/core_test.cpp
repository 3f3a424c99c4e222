// Start-up, the loops and the order of one pass, the prompt line, and the state as text.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/editor.h"
#include "core/read_line.h"
#include "core/state_dump.h"
#include "platform/key_codes.h"
#include "screen/chrome.h"
#include "screen/preview_noise.h"
#include "session/loop.h"
#include "support/reference_screen.h"
#include "support/screen_compare.h"
#include "support/test_host.h"

namespace vgasprite {
namespace {

using test::TestHost;

// Records the host calls that matter for start-up and ending, besides TestHost's input.
struct RecordingHost : TestHost {
  // Calls in the order they came, with arguments spelled into the text, so a test compares a whole
  // sequence with one vector. Each override logs before it calls TestHost, so the takeInput at
  // which the pass limit ends the run is in the list too.
  std::vector<std::string> calls;
  std::int16_t mouseReset() override {
    calls.push_back("mouseReset");
    return TestHost::mouseReset();
  }
  void mouseSetRange(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) override {
    calls.push_back("mouseSetRange " + std::to_string(x1) + " " + std::to_string(y1) + " " +
                    std::to_string(x2) + " " + std::to_string(y2));
    TestHost::mouseSetRange(x1, y1, x2, y2);
  }
  PassInput takeInput() override {
    calls.push_back("takeInput");
    return TestHost::takeInput();
  }
  // Logged and not passed on to TestHost; the tests read just its place among the other calls.
  void present() override { calls.push_back("present"); }
  std::string readKey() override {
    calls.push_back("readKey");
    return TestHost::readKey();
  }
  void editorEnded(int status) override {
    calls.push_back("editorEnded " + std::to_string(status));
  }
};

TEST(StartUp, StateRightAfterStartUp) {
  TestHost host;
  // A limit of 0 ends the run at the first takeInput, before a step of the first pass, so the
  // state below is what start-up alone leaves.
  host.passLimit = 0;
  Editor editor(host);
  EXPECT_EQ(runEditor(editor), 0);
  // The whole text is compared, so a field that is added, renamed or moved in describeState has to
  // change here as well.
  EXPECT_EQ(describeState(editor),
            "currentFrame 1\ncurrentColour 15\nstartFrame 1\nendFrame 10\nspeed 50\n"
            "markedFrame 1\nanimationRunning 0\nanimationPaused 0\nstepRequested 0\n"
            "previewFrame 0\nanimationTick 0\nundoFrame 12\nundoSourceFrame 0\n"
            "scratchFrame 11\npointTool 1\nlineTool 0\nboxTool 0\nfilledBoxTool 0\n"
            "circleTool 0\nfilledCircleTool 0\nellipseTool 0\nfilledEllipseTool 0\n"
            "mouseX 10\nmouseY 10\nleftButton 0\nrightButton 0\nlastKey \nanchorX 0\n"
            "anchorY 0\nanchorColour 0\nshapeCompleted 0\ntoolButtonHit 0\n"
            "stripCentreY 400\nfileName \n");
  // The range goes past the frames 1 to 10 to take in the scratch frame 11 and the undo frame 12,
  // and x and y run from 0 to 31 to take in the border round the 30 by 30 cells.
  for (int f = 0; f <= 12; ++f)
    for (int x = 0; x <= 31; ++x)
      for (int y = 0; y <= 31; ++y) ASSERT_EQ(editor.frames.at(f, x, y), 0);
}

TEST(StartUp, ResetsTheDriverTwiceThenSetsItsRange) {
  RecordingHost host;
  host.passLimit = 0;
  Editor editor(host);
  EXPECT_EQ(runEditor(editor), 0);
  // Exact equality also proves what did not happen: no readKey and no present comes before the
  // first input.
  EXPECT_EQ(host.calls,
            (std::vector<std::string>{"mouseReset", "mouseReset", "mouseSetRange 0 0 630 478",
                                      "takeInput", "editorEnded 0"}));
}

TEST(StartUp, WithoutAMouseOnlyTheMessageIsShown) {
  RecordingHost host;
  host.driverPresent = false;
  // The limit leaves room for five passes, so a call list without takeInput shows that the missing
  // driver ended the run and not the limit.
  host.passLimit = 5;
  Editor editor(host);
  test::ScreenOnFailure keep(editor.canvas);
  EXPECT_EQ(runEditor(editor), 0);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"mouseReset", "editorEnded 0"}));
  // The full screen is compared, so a stray part of the editor's display would fail the test as
  // surely as a wrong message.
  test::ReferenceScreen expected;
  expected.text(1, 1, "Mouse not found", 15);
  EXPECT_TRUE(test::screenMatches(editor.canvas, expected.pixels));
  EXPECT_NE(describeState(editor).find("\nstripCentreY 0\n"), std::string::npos)
      << "no redraw, so no strip centre recorded";
}

TEST(StartUp, NoiseFollowsTheRandomSequence) {
  TestHost host;
  Editor editor(host);
  fillPreviewNoise(editor);
  const std::vector<std::uint8_t> expected = test::referenceNoise(1);
  int n = 0;
  // The random values are used column by column: x is the outer loop and y the inner one, 31 * 31
  // = 961 values. Swapping the loops would compare each pixel with another pixel's value.
  for (int x = 400; x <= 430; ++x)
    for (int y = 200; y <= 230; ++y) ASSERT_EQ(editor.canvas.getPixel(x, y), expected[n++]);
  // One pixel left of the square and one below it are still 0, so the noise stays inside 400..430
  // by 200..230 on those sides.
  EXPECT_EQ(editor.canvas.getPixel(399, 200), 0);
  EXPECT_EQ(editor.canvas.getPixel(400, 231), 0);
}

// Handlers that only write their names into their log, to see the order of a pass.
struct LoggingHandlers : PassHandlers {
  std::vector<std::string> log;
  // Becomes animationRunning at each fullRedraw. It has to be set before runEditor, because the
  // first redraw comes before the first pass.
  bool previewRunsAfterRedraw = false;

  void fullRedraw(Editor& e) override {
    log.push_back("fullRedraw");
    e.state.animationRunning = previewRunsAfterRedraw ? 1 : 0;
  }
  void handleMarkerRow(Editor& e) override {
    // A held button is -1 in the state. This step runs before readPointer, so the value it sees is
    // still the one from the pass before.
    log.push_back(e.state.leftButton == -1 ? "markerRow(left held before)" : "markerRow");
  }
  // Copies the host's mouse into the state, as the loop picks the button steps by these fields and
  // the two restart checks below read mouseX.
  void readPointer(Editor& e) override {
    log.push_back("readPointer");
    const MouseStatus m = e.host.mouseStatus();
    e.state.leftButton = m.left;
    e.state.rightButton = m.right;
    e.state.mouseX = m.x;
    e.state.mouseY = m.y;
  }
  void scanGrid(Editor&) override { log.push_back("scanGrid"); }
  void replaceColour(Editor&) override { log.push_back("replaceColour"); }
  void handleUndoButton(Editor&) override { log.push_back("undoButton"); }
  void handleSpeedButtons(Editor&) override { log.push_back("speedButtons"); }
  PassOutcome handleHelpButton(Editor& e) override {
    log.push_back("helpButton");
    // Column 612 stands for a hit on the button; a test that wants an ordinary pass keeps the
    // pointer off it.
    return e.state.mouseX == 612 ? PassOutcome::RestartMainLoop : PassOutcome::Continue;
  }
  void handleFirstTransformButtons(Editor&) override { log.push_back("transforms"); }
  void handleToolButtons(Editor&) override { log.push_back("toolButtons"); }
  void handleFlipLeftRightButton(Editor&) override { log.push_back("flipLeftRight"); }
  void pickColour(Editor&) override { log.push_back("pickColour"); }
  void handlePreviewButtons(Editor&) override { log.push_back("previewButtons"); }
  void handleShiftButtons(Editor&) override { log.push_back("shiftButtons"); }
  void selectThumbnail(Editor&) override { log.push_back("selectThumbnail"); }
  void clearThumbnail(Editor&) override { log.push_back("clearThumbnail"); }
  void previewTick(Editor&) override { log.push_back("previewTick"); }
  PassOutcome handleMenuRow(Editor& e) override {
    log.push_back("menuRow");
    // Same device as in handleHelpButton, with column 45 as the hit.
    return e.state.mouseX == 45 ? PassOutcome::RestartMainLoop : PassOutcome::Continue;
  }
  void refreshStatus(Editor&) override { log.push_back("refreshStatus"); }
  // The key goes into the log entry, so a test can tell which key arrived and how often. Just "p"
  // asks for playback.
  KeyOutcome runKeyCommands(Editor& e) override {
    log.push_back("keyCommands " + e.state.lastKey);
    return e.state.lastKey == "p" ? KeyOutcome::Playback : KeyOutcome::Continue;
  }
  void runPlayback(Editor& e) override {
    log.push_back("runPlayback");
    // Leaves the canvas in another mode and text colour on purpose, so a test can see that the
    // loop puts both back.
    e.canvas.setMode(DisplayMode::playbackMode);
    e.canvas.setTextColour(3);
  }
};

struct PassOrderCase {
  const char* name;
  bool left, right, running;
  std::vector<std::string> pass;  // after the input and the key read
};

TEST(Pass, StepsRunInTheirOrderAndOnlyForTheirButtons) {
  const std::vector<std::string> leftBlock = {
      "undoButton",    "speedButtons", "helpButton",     "transforms",   "toolButtons",
      "flipLeftRight", "pickColour",   "previewButtons", "shiftButtons", "selectThumbnail"};
  // Takes its first list by value, so head, leftBlock and tail stay unchanged from case to case.
  auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::vector<std::string> head = {"readPointer", "scanGrid"};
  const std::vector<std::string> tail = {"menuRow", "refreshStatus"};
  // The right button has two steps on either side of the left block: replaceColour before it,
  // clearThumbnail after it. With both buttons and the preview running, a pass has 2 + 1 + 10 + 1
  // + 1 + 2 = 17 steps after the marker row.
  const PassOrderCase cases[] = {
      {"no button", false, false, false, with(head, tail)},
      {"left button", true, false, false, with(with(head, leftBlock), tail)},
      {"right button", false, true, false,
       with(with(with(head, {"replaceColour"}), {"clearThumbnail"}), tail)},
      {"both buttons, preview running", true, true, true,
       with(with(with(with(head, {"replaceColour"}), leftBlock), {"clearThumbnail", "previewTick"}),
            tail)},
  };
  for (const PassOrderCase& c : cases) {
    LoggingHandlers handlers;
    // Its list opens with the three start-up calls, two mouseReset and one mouseSetRange, so the
    // first pass starts at index 3.
    RecordingHost host;
    host.passLimit = 1;
    // Column 300 is neither 612 nor 45, so no handler asks for a restart and the pass runs to its
    // end.
    host.moveTo(300, 300, c.left, c.right);
    Editor editor(host);
    handlers.previewRunsAfterRedraw = c.running;
    runEditor(editor, handlers);
    std::vector<std::string> expected = {"fullRedraw", "markerRow"};
    expected.insert(expected.end(), c.pass.begin(), c.pass.end());
    EXPECT_EQ(handlers.log, expected) << c.name;
    // The host delivers the input before everything, the key read comes between steps 1 and 3,
    // and the canvas is shown after the last step, before the next pass's input.
    EXPECT_EQ(std::vector<std::string>(host.calls.begin() + 3, host.calls.begin() + 5),
              (std::vector<std::string>{"takeInput", "readKey"}))
        << c.name;
    // The second takeInput reaches the limit of 1 and ends the run, so the present before it
    // belongs to the one full pass.
    EXPECT_EQ(std::vector<std::string>(host.calls.end() - 3, host.calls.end()),
              (std::vector<std::string>{"present", "takeInput", "editorEnded 0"}))
        << c.name;
    EXPECT_EQ(host.calls.back(), "editorEnded 0") << c.name;
  }
}

TEST(Pass, WhatAKeyDrewIsShownBeforeTheNextPassTakesItsInput) {
  RecordingHost host;
  host.passLimit = 1;
  host.pressKey(kRightArrowKey);  // moves the marked frame's ball
  Editor editor(host);
  // Runs without LoggingHandlers, whose runKeyCommands draws nothing; the key has to reach the
  // editor's own commands.
  runEditor(editor);
  // The pass reads the key and shows what it drew; the key commands draw and show again.
  EXPECT_EQ(std::vector<std::string>(host.calls.end() - 4, host.calls.end()),
            (std::vector<std::string>{"present", "present", "takeInput", "editorEnded 0"}));
}

TEST(Pass, MarkerRowSeesTheButtonsOfThePassBefore) {
  LoggingHandlers handlers;
  TestHost host;
  host.passLimit = 2;
  // The left button is down in pass 1 and up in pass 2. The second marker row still finds -1,
  // since readPointer has not yet run in that pass.
  host.onTick = [](TestHost& h, int pass) { h.moveTo(300, 300, pass == 1, false); };
  Editor editor(host);
  runEditor(editor, handlers);
  std::vector<std::string> markers;
  for (const std::string& step : handlers.log)
    if (step.rfind("markerRow", 0) == 0) markers.push_back(step);
  EXPECT_EQ(markers, (std::vector<std::string>{"markerRow", "markerRow(left held before)"}));
}

TEST(Pass, RestartsLeaveThePassAndRedrawTheScreen) {
  const struct {
    const char* name;
    int x;
    std::string lastStep;
  } cases[] = {{"help button", 612, "helpButton"}, {"Neu", 45, "menuRow"}};
  for (const auto& c : cases) {
    LoggingHandlers handlers;
    TestHost host;
    host.passLimit = 1;
    // The left button must be down for the help button, which belongs to the left block; the menu
    // row runs with or without it.
    host.moveTo(c.x, 440, true, false);
    Editor editor(host);
    runEditor(editor, handlers);
    const std::vector<std::string>& log = handlers.log;
    ASSERT_GE(log.size(), 2u) << c.name;
    // The step that asked for the restart is followed at once by the redraw, with no later step of
    // the pass between them.
    EXPECT_EQ(log[log.size() - 2], c.lastStep) << c.name;
    EXPECT_EQ(log.back(), "fullRedraw") << c.name;
    EXPECT_EQ(std::count(log.begin(), log.end(), "refreshStatus"), 0) << c.name;
  }
}

TEST(KeyLoop, AKeyFinishesThePassThenRunsTheKeyCommandsOnce) {
  LoggingHandlers handlers;
  TestHost host;
  // The second pass has no key queued. It is there to show that the first pass's key does not run
  // again.
  host.passLimit = 2;
  host.pressKey("a");
  Editor editor(host);
  runEditor(editor, handlers);
  const std::vector<std::string>& log = handlers.log;
  const auto refresh = std::find(log.begin(), log.end(), "refreshStatus");
  ASSERT_NE(refresh, log.end());
  EXPECT_EQ(*(refresh + 1), "keyCommands a");
  EXPECT_EQ(std::count(log.begin(), log.end(), "keyCommands a"), 1);
  EXPECT_EQ(editor.state.lastKey, "") << "cleared for the next pass";
}

TEST(KeyLoop, PlaybackReturnsToTheEditorModeAndRedraws) {
  LoggingHandlers handlers;
  RecordingHost host;
  host.passLimit = 1;
  host.pressKey("p");
  Editor editor(host);
  runEditor(editor, handlers);
  const std::vector<std::string>& log = handlers.log;
  const auto playback = std::find(log.begin(), log.end(), "runPlayback");
  ASSERT_NE(playback, log.end());
  EXPECT_EQ(*(playback + 1), "fullRedraw");
  EXPECT_EQ(editor.canvas.mode(), DisplayMode::editorMode);
  EXPECT_EQ(editor.canvas.textColour(), 15);
  // Once at start-up and once more after playback, so the pointer's range is set anew on the way
  // back to the editor.
  EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "mouseSetRange 0 0 630 478"), 2);
}

TEST(Ending, EscEndsWithStatusZero) {
  RecordingHost host;
  host.passLimit = 10;
  host.pressKey("\x1b");
  Editor editor(host);
  EXPECT_EQ(runEditor(editor), 0);
  // The limit would also end the run, but after ten passes; a count of 1 shows that Esc did it.
  EXPECT_EQ(host.passes, 1);
  EXPECT_EQ(host.calls.back(), "editorEnded 0");
}

TEST(Ending, TheStatusOfEndProgramReachesTheHost) {
  struct EndingInTheGridScan : LoggingHandlers {
    // Logs nothing itself, so the last entry in the log is the step before it, provided endProgram
    // leaves the pass at once.
    void scanGrid(Editor& e) override { e.endProgram(3); }
  } handlers;
  RecordingHost host;
  host.passLimit = 10;
  Editor editor(host);
  EXPECT_EQ(runEditor(editor, handlers), 3);
  EXPECT_EQ(handlers.log.back(), "readPointer") << "nothing after the grid scan ran";
  EXPECT_EQ(host.calls.back(), "editorEnded 3");
}

TEST(HitTest, IsAStrictBoxAroundTheCentre) {
  const WidgetCentre point = kWidgetLayout.pointButton;  // (390, 300)
  // Both distances must be below 10: 399 is 9 away and inside, 400 is 10 away and outside. The
  // corner (399, 309) counts as inside, which a circle of radius 10 would leave out.
  const struct {
    int x, y;
    bool inside;
  } cases[] = {{399, 300, true},  {400, 300, false}, {381, 300, true},
               {380, 300, false}, {390, 309, true},  {390, 310, false},
               {399, 309, true},  {399, 291, true},  {390, 290, false}};
  for (const auto& c : cases) {
    EditorState s;
    s.mouseX = static_cast<std::int16_t>(c.x);
    s.mouseY = static_cast<std::int16_t>(c.y);
    EXPECT_EQ(pointerOver(s, point, 10, 10), c.inside) << c.x << ", " << c.y;
  }
}

TEST(ReadLine, EchoesInTheTextColourAndCorrectsWithBackspace) {
  TestHost host;
  // Traced: a and b are typed, backspace takes b away, tab is ignored, c and the byte 0x84 are
  // added, Esc is ignored. That leaves "ac\x84".
  for (const char* key : {"a", "b", "\b", "\t", "c", "\x84", "\x1b"}) host.pressKey(key);
  // A two-byte key is not text and adds nothing. It is built from a character list because a
  // string made from a literal would stop at its leading zero byte.
  host.pressKey(std::string{'\0', 77});
  host.pressKey("\r");
  host.pressKey("z");
  Editor editor(host);
  // Colour and cursor are set first because readLine writes its prompt and the echo with whatever
  // the canvas holds.
  editor.canvas.setTextColour(14);
  editor.canvas.setCursor(27, 60);
  EXPECT_EQ(readLine(editor, "Load: "), "ac\x84");
  EXPECT_EQ(host.keys.size(), 1u) << "the key after Enter stays queued";
  // The erased b must leave no pixels behind, since the entire screen is compared.
  test::ReferenceScreen expected;
  expected.text(27, 60, "Load: ac\x84", 14);
  EXPECT_TRUE(test::screenMatches(editor.canvas, expected.pixels));
}

TEST(ReadLine, BackspaceOnAnEmptyLineDoesNothing) {
  TestHost host;
  // Two backspaces come before any text; neither may eat into the prompt or spoil the x that
  // follows.
  for (const char* key : {"\b", "\b", "x", "\r"}) host.pressKey(key);
  Editor editor(host);
  editor.canvas.setCursor(27, 60);
  EXPECT_EQ(readLine(editor, "Save: "), "x");
  test::ReferenceScreen expected;
  expected.text(27, 60, "Save: x", 15);
  EXPECT_TRUE(test::screenMatches(editor.canvas, expected.pixels));
}

TEST(StateText, KeysAsCodesAndNamesAsUtf8) {
  TestHost host;
  Editor editor(host);
  editor.state.lastKey = std::string{'\0', 77};
  // The byte 0x84 is expected back as the two UTF-8 bytes C3 A4. A hex escape runs on through
  // every hex digit after it, so a name with a letter from a to f in place of r would need a split
  // literal.
  editor.state.fileName = "b\x84r";
  // These two fields are floats, and whole values must print without a decimal part: 3.0f as 3.
  editor.state.endFrame = 3.0f;
  editor.state.stepRequested = 1.0f;
  const std::string text = describeState(editor);
  // The newlines on both sides make each search match a whole line, so "endFrame 3.0" or a longer
  // field name ending in the same word would not pass.
  EXPECT_NE(text.find("\nlastKey 0,77\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nfileName b\xc3\xa4r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nendFrame 3\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nstepRequested 1\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace vgasprite
