// The script host: its commands, output formats, timing rules and errors.
#include "script/script_host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "convert/png_image.h"
#include "core/editor.h"
#include "core/read_line.h"
#include "platform/canvas.h"
#include "script/script_host_parser.h"
#include "session/loop.h"
#include "support/no_handlers.h"
#include "support/reference_screen.h"
#include "support/test_files.h"

namespace vgasprite {
namespace {

namespace fs = std::filesystem;
using test::NoHandlers;
using test::readWholeFile;
using test::writeWholeFile;

// A fresh, empty folder for the test's outputs.
fs::path outputFolder() { return test::emptyTestFolder("script_host"); }

// Runs the script with its paths relative to the folder.
ScriptRun runIn(const fs::path& folder, const std::string& script, PassHandlers& handlers) {
  // The guard needs a name: an unnamed temporary would be destroyed at the end of its own
  // statement, before the script runs. It lasts until the run has returned, so relative paths in
  // the script resolve inside the folder.
  const test::InFolder in(folder, folder);  // a recovery copy would land here
  return runScriptText(script, handlers);
}

// For tests that want the stock PassHandlers. Tests that replace a step of the pass use the
// overload above with handlers of their own.
ScriptRun runIn(const fs::path& folder, const std::string& script) {
  PassHandlers handlers;
  return runIn(folder, script, handlers);
}

// The line counts from 1 within the case's own script; the test puts one more command in front of
// it and adds 1.
struct ErrorCase {
  const char* script;
  int line;
  const char* message;  // a part of the message
};

TEST(ScriptErrors, AreReportedWithTheirLineBeforeAnythingRuns) {
  // Two kinds of bad text are kept apart: \xe2\x82\xac is valid UTF-8 for a character the code
  // page lacks, while \xff can't occur in UTF-8 at all. The coordinate limits are wider than the
  // screen: -40000 is refused, but a timing test below passes -30000 and gets a clamped position.
  const ErrorCase cases[] = {
      {"jump 3", 1, "unknown command 'jump'"},
      {"Pass", 1, "unknown command 'Pass'"},
      {"mouse 10", 1, "mouse needs X and Y"},
      {"mouse ten 10", 1, "bad number 'ten'"},
      {"mouse 10 1.5", 1, "bad number '1.5'"},
      {"mouse 40000 10", 1, "out of range"},
      {"mouse 10 -40000", 1, "out of range"},
      {"mouse 10 10 up", 1, "expected left, right, middle or alt, got 'up'"},
      {"mouse 10 10 left left", 1, "expected left, right, middle or alt"},
      {"mouse 10 10 middle middle", 1, "expected left, right, middle or alt, got 'middle'"},
      {"pass 0", 1, "out of range"},
      {"pass -2", 1, "out of range"},
      {"pass 99999999999999999999", 1, "out of range"},
      {"pass 2x", 1, "bad number '2x'"},
      {"pass 1 2", 1, "unexpected '2'"},
      {"key", 1, "key needs a key name"},
      {"key foo", 1, "unknown key 'foo'"},
      {"key \xe2\x82\xac", 1, "not a character of code page 437"},
      {"key a b", 1, "unexpected 'b'"},
      {"type ab\xff", 1, "not valid UTF-8"},
      {"type \xe2\x82\xac", 1, "not a character of code page 437"},
      {"dump", 1, "dump needs a PATH"},
      {"state   ", 1, "state needs a PATH"},
      {"pass\nnomouse", 2, "nomouse must be the first command"},
      {"# a comment\n\n   \n\tbogus", 4, "unknown command 'bogus'"},
      {"pass\r\nbogus\r\n", 2, "unknown command 'bogus'"},
  };
  for (const ErrorCase& c : cases) {
    const fs::path folder = outputFolder();
    const ScriptRun run = runIn(folder, std::string("dump early.raw\n") + c.script);
    EXPECT_EQ(run.status, 2) << c.script;
    const std::string prefix = "script:" + std::to_string(c.line + 1) + ": ";
    // With a start position of 0, rfind can match only at the beginning, which makes this a
    // "starts with" check.
    EXPECT_EQ(run.error.rfind(prefix, 0), 0u) << c.script << " gave: " << run.error;
    EXPECT_NE(run.error.find(c.message), std::string::npos) << c.script << " gave: " << run.error;
    // A script with \r\n line ends must not carry its carriage return into the quoted word of the
    // message.
    EXPECT_EQ(run.error.find('\r'), std::string::npos) << c.script;
    EXPECT_FALSE(fs::exists(folder / "early.raw")) << c.script << ": ran before the error";
  }
  // The loop can't cover a valid nomouse, because its leading dump takes the place of the first
  // command. Parsing alone is enough for these two.
  EXPECT_EQ(parseScript("nomouse now").error, "script:1: unexpected 'now' after nomouse");
  EXPECT_EQ(parseScript("nomouse\npass").error, "");
}

TEST(ScriptErrors, AnOutputThatCannotBeWrittenStopsTheRunAndLeavesNothing) {
  const fs::path folder = outputFolder();
  // A folder that already has the output's name makes the write fail even though its parent folder
  // exists.
  fs::create_directory(folder / "taken");
  // In each script the second line fails and the third would leave after.txt, so that file tells
  // whether the run continued.
  const struct {
    const char* script;
    const char* target;
  } cases[] = {
      {"pass\ndump missing/screen.raw\nstate after.txt", "missing/screen.raw"},
      {"pass\nframes taken\nstate after.txt", "taken"},
      {"pass\nscreenshot missing/shot.png\nstate after.txt", "missing/shot.png"},
  };
  // The cases share one folder on purpose: the checks after the loop then cover what all three
  // failures left behind.
  for (const auto& c : cases) {
    const ScriptRun run = runIn(folder, c.script);
    EXPECT_EQ(run.status, 2) << c.script;
    EXPECT_EQ(run.error.rfind("script:2: ", 0), 0u) << run.error;
    EXPECT_NE(run.error.find(c.target), std::string::npos) << run.error;
    EXPECT_FALSE(fs::exists(folder / "after.txt")) << "the run went on after " << c.script;
  }
  EXPECT_TRUE(fs::is_directory(folder / "taken"));
  EXPECT_TRUE(fs::is_empty(folder / "taken"));
  // The listing would also show a recovery folder. These scripts paint nothing, so there are no
  // unsaved frames to keep.
  EXPECT_EQ(test::fileNames(folder), std::vector<std::string>{"taken"})
      << "no temporary file stays behind";
}

// A failed command ends the editor as every other ending does: the unsaved frames are kept, and
// nothing after the failure runs, whether it came during the run or after the editor ended.
TEST(ScriptErrors, AFailedOutputEndsThroughTheEditorsOwnEnding) {
  // The click at 120, 120 changes the frames, which gives the ending something to recover. In the
  // second case Esc ends the editor in the second pass, and the dump fails among the commands that
  // still run after that.
  const struct {
    const char* name;
    const char* script;
  } cases[] = {
      {"during the run", "mouse 120 120 left\npass\ndump missing/screen.raw\nstate after.txt\n"},
      {"after Esc",
       "mouse 120 120 left\npass\nkey esc\npass\ndump missing/screen.raw\n"
       "state after.txt\n"},
  };
  for (const auto& c : cases) {
    // A new folder for each case, so that the copy kept by the first can't satisfy the check of
    // the second.
    const fs::path folder = outputFolder();
    const ScriptRun run = runIn(folder, c.script);
    EXPECT_EQ(run.status, 2) << c.name;
    EXPECT_NE(run.error.find("missing/screen.raw"), std::string::npos) << c.name << run.error;
    EXPECT_FALSE(fs::exists(folder / "after.txt")) << c.name;
    const fs::path kept = folder / "vgasprite" / "recovered";
    // This has to be an ASSERT: directory_iterator throws on a folder that doesn't exist.
    ASSERT_TRUE(fs::is_directory(kept)) << c.name << ": no recovery copy";
    bool copy = false;
    for (const auto& entry : fs::directory_iterator(kept))
      copy = copy || entry.path().extension() == ".qba";
    EXPECT_TRUE(copy) << c.name;
  }
}

TEST(ScriptErrors, AnUnreadableScriptFile) {
  const fs::path folder = outputFolder();
  ::testing::internal::CaptureStderr();
  const int status = runScript((folder / "no-such-script").string());
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 2);
  EXPECT_EQ(err.rfind("script:0: cannot read ", 0), 0u) << err;
  EXPECT_NE(err.find("No such file"), std::string::npos) << err;

  // Once the file can be read, a parse error names its real line, and the whole of stderr is that
  // one message with a newline.
  writeWholeFile(folder / "bad.txt", "pass\nmouse 1\n");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(runScript((folder / "bad.txt").string()), 2);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "script:2: mouse needs X and Y\n");
}

TEST(ScriptOutputs, DumpBeforeTheFirstPassIsTheStartUpScreen) {
  const fs::path folder = outputFolder();
  const ScriptRun run = runIn(folder, "dump start.raw\nstate start.txt\n");
  ASSERT_EQ(run.status, 0) << run.error;
  const std::string dump = readWholeFile(folder / "start.raw");
  const test::ReferenceScreen expected = test::referenceStartupScreen();
  // The size is asserted first because std::equal reads as many bytes from the dump as the
  // reference has; a shorter dump would be read past its end. A dump holds one byte per pixel, 640
  // * 480 = 307200.
  ASSERT_EQ(dump.size(), 640u * 480u);
  EXPECT_TRUE(std::equal(expected.pixels.begin(), expected.pixels.end(),
                         reinterpret_cast<const std::uint8_t*>(dump.data())));
  const std::string state = readWholeFile(folder / "start.txt");
  // The first four lines are pinned in their order; the other fields are looked up by name, so
  // their position is free.
  EXPECT_EQ(state.rfind("currentFrame 1\ncurrentColour 15\nstartFrame 1\nendFrame 10\n", 0), 0u);
  EXPECT_EQ(test::stateLine(state, "mouseX"), "mouseX 10");
  EXPECT_EQ(test::stateLine(state, "pointTool"), "pointTool 1");
}

TEST(ScriptOutputs, TheFirstPassOverAGridCell) {
  const fs::path folder = outputFolder();
  const ScriptRun run = runIn(folder, "mouse 183 178\npass\ndump first.raw\n");
  ASSERT_EQ(run.status, 0) << run.error;
  // The start-up screen with the pointer moved to cell (15, 15), the readout of that cell and
  // the information texts of the status refresh.
  test::ReferenceScreen expected = test::referenceStartupScreen();
  // Drawing with XOR twice at one place restores what was there, so the first call erases the
  // start-up pointer and the second draws it anew. The shape begins 6 pixels left of and above the
  // position: 10, 10 gives 4, 4 and 183, 178 gives 177, 172.
  expected.xorPointerAt(4, 4);
  expected.xorPointerAt(177, 172);
  expected.text(2, 60, "Koord.:  15  15 ", 15);
  expected.text(4, 60, "Frame:  1 ", 15);
  expected.text(6, 60, "Farbe:  15 ", 15);
  expected.text(8, 60, "Animation:", 15);
  expected.text(9, 60, "----------", 15);
  expected.text(10, 60, "Startframe:  1 ", 15);
  expected.text(11, 60, "Endframe:  10 ", 15);
  const std::string dump = readWholeFile(folder / "first.raw");
  ASSERT_EQ(dump.size(), expected.pixels.size());
  std::size_t differing = 0, first = 0;
  // Counting down leaves the lowest differing index in first, which the message turns into a
  // column (first % 640) and a row (first / 640).
  for (std::size_t i = dump.size(); i-- > 0;)
    if (static_cast<std::uint8_t>(dump[i]) != expected.pixels[i]) ++differing, first = i;
  EXPECT_EQ(differing, 0u) << "first at (" << first % 640 << ", " << first / 640 << ")";
}

TEST(ScriptOutputs, ScreenshotHasOnePixelPerCanvasPixelInThePaletteColours) {
  const fs::path folder = outputFolder();
  const ScriptRun run = runIn(folder, "screenshot start.png\n");
  ASSERT_EQ(run.status, 0) << run.error;
  RgbaImage image;
  ASSERT_TRUE(readPngRgba((folder / "start.png").string(), image));
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 480);
  const test::ReferenceScreen expected = test::referenceStartupScreen();
  // Pixel i of the canvas takes the four bytes from 4 * i in the image: red, green, blue and a
  // fixed alpha of 255. ASSERT stops at the first wrong pixel instead of reporting up to 307200 of
  // them.
  for (std::size_t i = 0; i < expected.pixels.size(); ++i) {
    const Rgb c = editorPalette()[expected.pixels[i]];
    ASSERT_EQ(std::vector<int>(image.rgba.begin() + 4 * i, image.rgba.begin() + 4 * i + 4),
              (std::vector<int>{c.r, c.g, c.b, 255}))
        << "pixel " << i % 640 << ", " << i / 640;
  }
}

TEST(ScriptOutputs, PlaybackScreenIsThreeHundredTwentyByTwoHundred) {
  const fs::path folder = outputFolder();
  // The mode changes inside the pass, so the screenshot and dump that follow must take their size
  // from the canvas at that moment, not from the start of the run.
  struct : NoHandlers {
    void scanGrid(Editor& e) override {
      e.canvas.setMode(DisplayMode::playbackMode);
      // The last pixel of the last row must come out as the last byte of the dump and the last
      // four bytes of the image. A wrong width or row order would move it.
      e.canvas.setPixel(319, 199, 12);
    }
  } handlers;
  const ScriptRun run = runIn(folder, "pass\nscreenshot play.png\ndump play.raw\n", handlers);
  ASSERT_EQ(run.status, 0) << run.error;
  RgbaImage image;
  ASSERT_TRUE(readPngRgba((folder / "play.png").string(), image));
  EXPECT_EQ(image.width, 320);
  EXPECT_EQ(image.height, 200);
  EXPECT_EQ(std::vector<int>(image.rgba.end() - 4, image.rgba.end()),
            (std::vector<int>{255, 85, 85, 255}));
  const std::string dump = readWholeFile(folder / "play.raw");
  ASSERT_EQ(dump.size(), 320u * 200u);
  EXPECT_EQ(dump.back(), 12);
}

TEST(ScriptOutputs, FramesAreTenBlocksOfThirtyHexRows) {
  const fs::path folder = outputFolder();
  struct : NoHandlers {
    void scanGrid(Editor& e) override {
      // Frame, x and y all count from 1, while a text column counts from 0: x 2 lands at row[1],
      // and the value 12 is written as the hex digit c.
      e.frames.at(3, 2, 1) = 12;  // frame 3, x 2, y 1
      e.frames.at(10, 30, 30) = 15;
      e.frames.at(11, 5, 5) = 9;  // the scratch frame is not written
    }
  } handlers;
  const ScriptRun run = runIn(folder, "pass\nframes frames.txt\n", handlers);
  ASSERT_EQ(run.status, 0) << run.error;
  std::string expected;
  const std::string blank(30, '0');
  // Built by hand as a heading and 30 rows of 30 digits per frame. Comparing the whole file also
  // proves that the scratch frame adds no eleventh block.
  for (int f = 1; f <= 10; ++f) {
    expected += "frame " + std::to_string(f) + "\n";
    for (int y = 1; y <= 30; ++y) {
      std::string row = blank;
      if (f == 3 && y == 1) row[1] = 'c';
      if (f == 10 && y == 30) row[29] = 'f';
      expected += row + "\n";
    }
  }
  EXPECT_EQ(readWholeFile(folder / "frames.txt"), expected);
}

// Counts passes in a field that the state shows, for the timing tests.
struct CountingPasses : NoHandlers {
  // A script can't look into the handler object, but it can write the state, so the count travels
  // in anchorX.
  void handleMarkerRow(Editor& e) override { ++e.state.anchorX; }
};

// The state before any pass shows 0, "pass 5" brings 5, and a pass without a number counts as one,
// giving 6. A batch that ran a tick early or late would show a different count.
TEST(ScriptTiming, PassRunsItsTicksAndEachBatchComesBetweenPasses) {
  const fs::path folder = outputFolder();
  CountingPasses handlers;
  const ScriptRun run =
      runIn(folder, "state s0.txt\npass 5\nstate s5.txt\npass\nstate s6.txt\n", handlers);
  ASSERT_EQ(run.status, 0) << run.error;
  EXPECT_EQ(test::stateLine(readWholeFile(folder / "s0.txt"), "anchorX"), "anchorX 0");
  EXPECT_EQ(test::stateLine(readWholeFile(folder / "s5.txt"), "anchorX"), "anchorX 5");
  EXPECT_EQ(test::stateLine(readWholeFile(folder / "s6.txt"), "anchorX"), "anchorX 6");
}

// After one pass the position lies within 6 to 630 across and 6 to 473 down, whatever the script
// asked for: 700, 500 becomes 630, 473. A pressed button reads -1, not 1.
TEST(ScriptTiming, TheDriverRangeAndTheClampApply) {
  const struct {
    const char* mouse;
    const char* x;
    const char* y;
    const char* left;
    const char* right;
  } cases[] = {
      {"", "mouseX 6", "mouseY 6", "leftButton 0", "rightButton 0"},
      {"mouse 700 500", "mouseX 630", "mouseY 473", "leftButton 0", "rightButton 0"},
      {"mouse -3 -30000", "mouseX 6", "mouseY 6", "leftButton 0", "rightButton 0"},
      {"mouse 600 40 left right", "mouseX 600", "mouseY 40", "leftButton -1", "rightButton -1"},
      {"mouse 600 40 right", "mouseX 600", "mouseY 40", "leftButton 0", "rightButton -1"},
  };
  for (const auto& c : cases) {
    const fs::path folder = outputFolder();
    // An empty mouse entry leaves a blank line, which the parser skips, so that case shows the
    // pointer nobody has moved.
    const ScriptRun run = runIn(folder, std::string(c.mouse) + "\npass\nstate s.txt\n");
    ASSERT_EQ(run.status, 0) << run.error;
    const std::string state = readWholeFile(folder / "s.txt");
    EXPECT_EQ(test::stateLine(state, "mouseX"), c.x) << c.mouse;
    EXPECT_EQ(test::stateLine(state, "mouseY"), c.y) << c.mouse;
    EXPECT_EQ(test::stateLine(state, "leftButton"), c.left) << c.mouse;
    EXPECT_EQ(test::stateLine(state, "rightButton"), c.right) << c.mouse;
  }
}

TEST(ScriptKeys, NamesAndCharactersGiveTheKeyStringsOfReadKey) {
  // Extended keys are a zero byte followed by a scan code. The member is a std::string filled from
  // a character list because a string literal would end at the zero byte.
  const struct {
    const char* name;
    std::string key;
  } cases[] = {
      {"y", "y"},
      {"Y", "Y"},
      {"+", "+"},
      {"#", "#"},
      {"\xc3\xa4", "\x84"},
      {"esc", "\x1b"},
      {"enter", "\r"},
      {"backspace", "\b"},
      {"tab", "\t"},
      {"space", " "},
      {"Esc", "\x1b"},
      {"left", {'\0', 75}},
      {"right", {'\0', 77}},
      {"up", {'\0', 72}},
      {"down", {'\0', 80}},
      {"home", {'\0', 71}},
      {"end", {'\0', 79}},
      {"pgup", {'\0', 73}},
      {"pgdn", {'\0', 81}},
      {"ins", {'\0', 82}},
      {"del", {'\0', 83}},
      {"f1", {'\0', 59}},
      {"f10", {'\0', 68}},
  };
  std::string script;
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    script += std::string("key ") + c.name + "\n";
    expected.push_back(c.key);
  }
  // The type command sends its characters one by one and then Enter, so a bare "type" sends only
  // Enter. That makes 23 named keys and 6 typed ones; at one key a pass, 40 passes leave room for
  // all 29.
  script += "type H\xc3\xa4 l\ntype\npass 40\n";
  for (const char* k : {"H", "\x84", " ", "l", "\r", "\r"}) expected.push_back(k);
  struct : NoHandlers {
    std::vector<std::string> seen;
    // Esc is only recorded, and Continue is returned for it too, so the run goes on to the keys
    // queued behind it.
    KeyOutcome runKeyCommands(Editor& e) override {
      seen.push_back(e.state.lastKey);
      return KeyOutcome::Continue;
    }
  } handlers;
  const ScriptRun run = runIn(outputFolder(), script, handlers);
  ASSERT_EQ(run.status, 0) << run.error;
  EXPECT_EQ(handlers.seen, expected);
}

TEST(ScriptTiming, ABlockingWaitRunsTheNextCommandsAndItsPassesTakeNoTicks) {
  const fs::path folder = outputFolder();
  struct : CountingPasses {
    void scanGrid(Editor& e) override {
      // The prompt opens while the left button is down and no name has been read. Once the wait
      // has stored "abc", the remaining passes go by without asking again.
      if (e.state.leftButton != -1 || !e.state.fileName.empty()) return;
      e.canvas.setCursor(27, 60);
      e.state.fileName = readLine(e, "Load: ");
    }
    // The guard in scanGrid depends on leftButton, so this handler has to copy the button from the
    // host into the state.
    void readPointer(Editor& e) override {
      const MouseStatus m = e.host.mouseStatus();
      e.state.leftButton = m.left;
    }
  } handlers;
  // The first of the three passes blocks in readLine, and the wait itself then takes commands from
  // the script. The Enter that ends "type abc" completes the line. If "pass 50" had granted ticks,
  // anchorX would read 53 at the end instead of 3.
  const ScriptRun run = runIn(folder,
                              "mouse 10 10 left\n"
                              "pass 3\n"
                              "dump prompt.raw\n"  // inside the wait
                              "pass 50\n"          // time goes by, no tick
                              "type abc\n"
                              "mouse 10 10\n"
                              "state after.txt\n",
                              handlers);
  ASSERT_EQ(run.status, 0) << run.error;
  const std::string state = readWholeFile(folder / "after.txt");
  EXPECT_EQ(test::stateLine(state, "fileName"), "fileName abc");
  EXPECT_EQ(test::stateLine(state, "anchorX"), "anchorX 3")
      << "the rest of pass 3 ran after the wait";
  test::ReferenceScreen expected;  // the start-up noise and the prompt
  const std::vector<std::uint8_t> noise = test::referenceNoise(1);
  // The noise values are used up column by column, 31 * 31 = 961 of them. Swapping the loops would
  // transpose the square and fail the comparison.
  for (int x = 400, n = 0; x <= 430; ++x)
    for (int y = 200; y <= 230; ++y) expected.set(x, y, noise[n++]);
  expected.text(27, 60, "Load: ", 15);
  const std::string dump = readWholeFile(folder / "prompt.raw");
  ASSERT_EQ(dump.size(), expected.pixels.size());
  EXPECT_TRUE(std::equal(expected.pixels.begin(), expected.pixels.end(),
                         reinterpret_cast<const std::uint8_t*>(dump.data())));
}

TEST(ScriptTiming, RunningOutOfCommandsEndsWithStatusZero) {
  PassHandlers editorHandlers;
  struct : NoHandlers {
    // The script supplies no Enter, so readLine can't finish by itself. Running out of commands
    // has to end the run from inside the wait rather than hang.
    void scanGrid(Editor& e) override { readLine(e, "Save: "); }
  } waiting;
  const struct {
    const char* name;
    const char* script;
    PassHandlers& handlers;
  } cases[] = {
      {"empty script", "", editorHandlers},
      {"only comments", "# nothing\n\n", editorHandlers},
      {"at the next tick", "mouse 100 100\npass 3\n", editorHandlers},
      {"in a blocking wait", "pass\n", waiting},
  };
  for (const auto& c : cases) {
    const ScriptRun run = runIn(outputFolder(), c.script, c.handlers);
    EXPECT_EQ(run.status, 0) << c.name;
    EXPECT_EQ(run.error, "") << c.name;
  }
}

TEST(ScriptTiming, WhenTheEditorEndsTheCommandsUpToTheNextPassStillRun) {
  const fs::path folder = outputFolder();
  // Esc is handled in the first pass. The state and frames commands after it still run, and the
  // next pass is the border beyond which the rest is dropped.
  const ScriptRun run = runIn(folder,
                              "key esc\npass\nstate last.txt\nframes last-frames.txt\n"
                              "pass\nstate never.txt\n");
  EXPECT_EQ(run.status, 0) << run.error;
  EXPECT_TRUE(fs::exists(folder / "last.txt"));
  EXPECT_TRUE(fs::exists(folder / "last-frames.txt"));
  EXPECT_FALSE(fs::exists(folder / "never.txt"));

  struct : NoHandlers {
    // The status given to endProgram must reach the caller unchanged, and the commands before the
    // next pass run for this ending as well.
    void scanGrid(Editor& e) override { e.endProgram(4); }
  } ending;
  const ScriptRun ended = runIn(folder, "pass\nstate four.txt\n", ending);
  EXPECT_EQ(ended.status, 4);
  EXPECT_TRUE(fs::exists(folder / "four.txt"));
}

TEST(ScriptTiming, NoMouseShowsTheMessageAndEnds) {
  const fs::path folder = outputFolder();
  // The editor ends before its first pass, so the dump shows the message on an otherwise blank
  // screen, without the start-up picture. The pass then cuts off the second dump.
  const ScriptRun run = runIn(folder, "nomouse\ndump end.raw\npass\ndump never.raw\n");
  EXPECT_EQ(run.status, 0) << run.error;
  test::ReferenceScreen expected;
  expected.text(1, 1, "Mouse not found", 15);
  const std::string dump = readWholeFile(folder / "end.raw");
  ASSERT_EQ(dump.size(), expected.pixels.size());
  EXPECT_TRUE(std::equal(expected.pixels.begin(), expected.pixels.end(),
                         reinterpret_cast<const std::uint8_t*>(dump.data())));
  EXPECT_FALSE(fs::exists(folder / "never.raw"));
}

// The program itself: options, and a script error as exit status 2.
std::string runBinary(const std::string& arguments, int& status) {
  // Errors are merged into the output, so one string can be checked for both.
  const test::ProgramRun run = test::runProgram(arguments, test::ProgramOptions().errorsInOutput());
  status = run.status;
  return run.out;
}

TEST(ScriptCommandLine, HelpVersionAndErrors) {
  // Without the variable there is no program to start, so the test is skipped rather than failed.
  if (std::getenv("VGASPRITE_BINARY") == nullptr) GTEST_SKIP() << "VGASPRITE_BINARY not set";
  // Starting from -1 keeps a status that was never set from looking like success.
  int status = -1;
  const std::string help = runBinary("--help", status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(help.find("--script FILE"), std::string::npos) << help;
  EXPECT_NE(help.find("--version"), std::string::npos) << help;
  EXPECT_EQ(runBinary("--version", status).rfind("vgasprite ", 0), 0u);
  EXPECT_EQ(status, 0);
  const fs::path folder = outputFolder();
  writeWholeFile(folder / "s.txt", "# fine\nmouse 1 2\nwobble\n");
  EXPECT_EQ(runBinary("--script '" + (folder / "s.txt").string() + "'", status),
            "script:3: unknown command 'wobble'\n");
  EXPECT_EQ(status, 2);
  // A dash reads the script from standard input. /dev/null makes it an empty script, which ends
  // with status 0 like the empty one above.
  const std::string piped = runBinary("--script - < /dev/null", status);
  EXPECT_EQ(status, 0) << piped;
}

}  // namespace
}  // namespace vgasprite
