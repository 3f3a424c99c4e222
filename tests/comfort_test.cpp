// Comfort mode through the script host, each convenience against its classic counterpart:
// buttons once per press with key-like repeat, the shape's end cell, gap-free strokes, the
// pointer and the highlight over texts, fresh readouts, and undo and redo of every change.
#include "core/comfort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/editor.h"
#include "platform/canvas.h"
#include "platform/pass_input.h"
#include "script/script_host.h"
#include "session/loop.h"
#include "support/test_files.h"
#include "support/test_host.h"

namespace vgasprite {
namespace {

namespace fs = std::filesystem;

using test::readWholeFile;

// What a script leaves at its end: the frames, the state and the screen.
struct Outputs {
  ScriptRun run;
  std::string frames, state, dump;

  int pixel(int x, int y) const { return static_cast<unsigned char>(dump.at(y * 640 + x)); }
  // Frame f's cell (x, y) as its hex digit.
  char cell(int f, int x, int y) const {
    const std::size_t frame = frames.find("frame " + std::to_string(f) + "\n");
    std::istringstream lines(frames.substr(frame));
    std::string line;
    std::getline(lines, line);
    for (int row = 1; row <= y; ++row) std::getline(lines, line);
    return line.at(static_cast<std::size_t>(x - 1));
  }
};

Outputs run(const std::string& script, bool skipIdlePasses = false,
            std::optional<fs::path> open = std::nullopt) {
  // The file to open was saved there by an earlier run of the test: then the folder stays.
  const fs::path folder = test::testFolder("comfort");
  if (!open) fs::remove_all(folder);
  fs::create_directories(folder);
  PassHandlers handlers;
  ScriptOptions options;
  options.skipIdlePasses = skipIdlePasses;
  options.open = open;
  Outputs out;
  {
    const test::InFolder in(folder, folder / "state");
    out.run = runScriptText(script + "frames out.frames\nstate out.state\ndump out.raw\n", handlers,
                            options);
  }
  out.frames = readWholeFile(folder / "out.frames");
  out.state = readWholeFile(folder / "out.state");
  out.dump = readWholeFile(folder / "out.raw");
  return out;
}

// The lines of two `frames` outputs that differ, for a failure message.
std::string frameDifferences(const Outputs& a, const Outputs& b) {
  std::istringstream la(a.frames), lb(b.frames);
  std::string out, frame, x, y;
  int shown = 0;
  while (std::getline(la, x) && std::getline(lb, y)) {
    if (x.rfind("frame", 0) == 0) frame = x;
    if (x != y && shown++ < 6) out += "\n" + frame + ": " + x + " vs " + y;
  }
  return out;
}

#define EXPECT_SAME_FRAMES(a, b, what) \
  EXPECT_TRUE((a).frames == (b).frames) << (what) << frameDifferences(a, b)

std::string comfort(const std::string& script) { return "mode comfort\n" + script; }

std::string at(int x, int y, const char* buttons = "") {
  return "mouse " + std::to_string(x) + " " + std::to_string(y) + " " + buttons + "\n";
}
std::string cellAt(int x, int y, const char* buttons = "") { return at(12 * x, 12 * y, buttons); }
std::string pass(int n = 1) { return "pass " + std::to_string(n) + "\n"; }
// A press of one pass and its release.
std::string click(int x, int y, const char* button = "left") {
  return at(x, y, button) + pass() + at(x, y) + pass();
}
std::string clickCell(int x, int y, const char* button = "left") {
  return click(12 * x, 12 * y, button);
}

// A few cells that every flip, mirror and shift moves somewhere else.
const std::string kPattern = clickCell(1, 1) + clickCell(3, 5) + clickCell(28, 2) +
                             clickCell(15, 30) + clickCell(30, 12) + at(600, 300) + pass();

struct ButtonCase {
  const char* name;
  std::string setup;
  int x, y;
  bool classicActsAgain;  // held for 30 passes, classic mode gives another result
};

TEST(ComfortButtons, HeldThirtyPassesActLikeOneClassicPass) {
  const std::string play = click(390, 250) + at(600, 300) + pass();
  const std::string snapshot = click(390, 300) + clickCell(10, 10) + clickCell(11, 10);
  const ButtonCase cases[] = {
      {"flip left-right", kPattern, 390, 400, true},
      {"flip top-bottom", kPattern, 415, 400, true},
      {"mirror left-right", kPattern, 390, 425, false},
      {"mirror top-bottom", kPattern, 415, 425, false},
      {"shift left", kPattern, 170, 375, true},
      {"shift right", kPattern, 180, 375, true},
      {"shift up", kPattern, 375, 170, true},
      {"shift down", kPattern, 375, 180, true},
      {"faster", "", 445, 208, true},
      {"slower", "", 445, 222, true},
      {"Undo button", kPattern + snapshot, 402, 460, false},
      {"Pause while running", play, 440, 250, true},
      {"Play", "", 390, 250, true},
      {"Stop while running", play, 415, 250, false},
  };
  for (const ButtonCase& c : cases) {
    const std::string after = at(c.x, c.y) + pass();
    // A one-pass click, then the rest of the thirty passes with the button up.
    const Outputs classicOnce =
        run(c.setup + at(c.x, c.y, "left") + pass(1) + at(c.x, c.y) + pass(29) + after);
    const Outputs classicHeld = run(c.setup + at(c.x, c.y, "left") + pass(30) + after);
    const Outputs comfortHeld = run(comfort(c.setup + at(c.x, c.y, "left") + pass(30) + after));
    EXPECT_SAME_FRAMES(comfortHeld, classicOnce, c.name);
    EXPECT_EQ(comfortHeld.state, classicOnce.state) << c.name;
    EXPECT_EQ(classicHeld.frames != classicOnce.frames || classicHeld.state != classicOnce.state,
              c.classicActsAgain)
        << c.name;
  }
}

TEST(ComfortButtons, ShiftArrowsAndSpeedButtonsRepeatLikeAKey) {
  // At the script host's 100 passes a second: the press, then after 50 passes, then every 10.
  struct RepeatCase {
    int passes;
    int actions;
  };
  const RepeatCase cases[] = {{1, 1}, {30, 1}, {50, 1}, {51, 2}, {60, 2}, {61, 3}, {101, 7}};
  for (const bool skip : {false, true}) {
    for (const RepeatCase& c : cases) {
      const std::string held = pass(c.passes) + at(600, 300) + pass();
      const Outputs faster = run(comfort(at(445, 208, "left") + held), skip);
      EXPECT_EQ(test::stateLine(faster.state, "speed"), "speed " + std::to_string(50 - c.actions))
          << c.passes << " passes";
      // Thirty shifts to the left leave nothing of a frame; each repeat moves one column.
      const Outputs shifted = run(comfort(clickCell(30, 4) + at(170, 375, "left") + held), skip);
      for (int x = 1; x <= 30; ++x)
        EXPECT_EQ(shifted.cell(1, x, 4), x == 30 - c.actions ? 'f' : '0')
            << c.passes << " passes, cell " << x;
    }
  }
  // A press that began elsewhere does not repeat on the arrow it is dragged onto.
  const Outputs dragged = run(comfort(at(600, 300, "left") + pass() + at(445, 208, "left") +
                                      pass(120) + at(600, 300) + pass()));
  EXPECT_EQ(test::stateLine(dragged.state, "speed"), "speed 50");
}

// The repeat is counted in passes at the host's rate: at 60 passes a second, after 30 passes
// and then every 6.
TEST(ComfortButtons, RepeatFollowsThePassRate) {
  test::TestHost host;
  Editor editor(host);
  editor.settings = {EditorMode::Comfort, 60.0};
  editor.state.widgets.fasterButton = {445, 208};
  editor.state.mouseX = 445;
  editor.state.mouseY = 208;
  editor.state.leftButton = -1;
  std::vector<int> acted;
  for (int pass = 0; pass < 50; ++pass) {
    notePointerRead(editor);
    if (leftButtonActs(editor, editor.state.widgets.fasterButton, HitZone{5, 5}, Repeat::Yes))
      acted.push_back(pass);
  }
  EXPECT_EQ(acted, (std::vector<int>{0, 30, 36, 42, 48}));
}

TEST(ComfortButtons, MenuEntriesRunOncePerPress) {
  // Held on "Neu": classic mode clears and redraws in every pass; the frames end empty in
  // both, but comfort mode's undo then has one step to take back, not one per pass.
  const std::string held = kPattern + at(45, 440, "left") + pass(10) + at(600, 300) + pass();
  const Outputs comfortUndone = run(comfort(held + "key ctrl+z\n" + pass()));
  const Outputs pattern = run(comfort(kPattern));
  EXPECT_SAME_FRAMES(comfortUndone, pattern, "");
  // A save held down asks once; classic mode asks again for the second name.
  const std::string save = kPattern + at(172, 440, "left") + pass() + "type one\n" + pass() +
                           "type two\n" + pass() + at(600, 300) + pass();
  run(comfort(save));
  const fs::path folder = test::testFolder("comfort");
  EXPECT_TRUE(fs::exists(folder / "one.qba"));
  EXPECT_FALSE(fs::exists(folder / "two.qba"));
  run(save);
  EXPECT_TRUE(fs::exists(folder / "two.qba"));
}

struct ShapeCase {
  const char* name;
  int toolX, toolY;
};

TEST(ComfortShapes, ARightButtonHeldAfterTheCompletionKeepsTheEndCell) {
  const ShapeCase cases[] = {{"line", 415, 300},       {"box", 390, 325},
                             {"filled box", 415, 325}, {"circle", 390, 350},
                             {"ellipse", 390, 375},    {"filled ellipse", 415, 375}};
  for (const ShapeCase& c : cases) {
    const std::string anchored = click(c.toolX, c.toolY) + clickCell(8, 8);
    const std::string release = cellAt(14, 12) + pass();
    const Outputs classicOnce = run(anchored + cellAt(14, 12, "right") + pass(1) + release);
    const Outputs classicHeld = run(anchored + cellAt(14, 12, "right") + pass(5) + release);
    const Outputs comfortHeld =
        run(comfort(anchored + cellAt(14, 12, "right") + pass(5) + release));
    EXPECT_SAME_FRAMES(comfortHeld, classicOnce, c.name);
    if (classicOnce.cell(1, 14, 12) != '0') {
      EXPECT_EQ(classicHeld.cell(1, 14, 12), '0') << c.name << ": classic erases the end cell";
    }
  }
  // Once the button is let go, it erases again.
  const std::string line = click(415, 300) + clickCell(8, 8) + clickCell(14, 12, "right");
  const Outputs erased = run(comfort(line + clickCell(14, 12, "right")));
  EXPECT_EQ(erased.cell(1, 14, 12), '0');
  EXPECT_EQ(run(comfort(line)).cell(1, 14, 12), 'f');
}

struct StrokeCase {
  const char* name;
  std::string setup;
  int x0, y0, x1, y1;  // screen pixels
  const char* buttons;
  int comfortCells, classicCells;  // cells of colour f at the end
};

int countCells(const Outputs& out, char colour) {
  int n = 0;
  for (int x = 1; x <= 30; ++x)
    for (int y = 1; y <= 30; ++y) n += out.cell(1, x, y) == colour;
  return n;
}

TEST(ComfortStrokes, EveryCellOnThePathBetweenTwoPassesIsPainted) {
  std::string row15;
  for (int x = 1; x <= 30; ++x) row15 += clickCell(x, 15);
  const StrokeCase cases[] = {
      {"across row 15 in one pass", "", 12, 180, 360, 180, "left", 30, 2},
      {"down column 4", "", 48, 12, 48, 360, "left", 30, 2},
      {"corner to corner", "", 12, 12, 360, 360, "left", 30, 2},
      {"erasing row 15", row15, 12, 180, 360, 180, "right", 0, 28},
      {"from beside the grid onto it", "", 600, 180, 180, 180, "left", 16, 1},
      {"along a border line", "", 18, 180, 18, 300, "left", 0, 0},
  };
  for (const StrokeCase& c : cases) {
    const std::string stroke = c.setup + at(c.x0, c.y0, c.buttons) + pass() +
                               at(c.x1, c.y1, c.buttons) + pass() + at(c.x1, c.y1) + pass();
    EXPECT_EQ(countCells(run(comfort(stroke)), 'f'), c.comfortCells) << c.name;
    EXPECT_EQ(countCells(run(stroke), 'f'), c.classicCells) << c.name;
  }
  // A steep stroke leaves a chain of cells in which each touches the one before.
  const Outputs steep = run(comfort(cellAt(5, 3, "left") + pass() + cellAt(9, 27, "left") + pass() +
                                    cellAt(9, 27) + pass()));
  int previousX = 0;
  for (int y = 3; y <= 27; ++y) {
    std::vector<int> xs;
    for (int x = 1; x <= 30; ++x)
      if (steep.cell(1, x, y) == 'f') xs.push_back(x);
    ASSERT_FALSE(xs.empty()) << "row " << y;
    if (previousX != 0) {
      EXPECT_LE(std::abs(xs.front() - previousX), 1) << "row " << y;
    }
    previousX = xs.back();
  }
  // Released between the two positions: two clicks, no stroke.
  EXPECT_EQ(countCells(run(comfort(clickCell(1, 15) + clickCell(30, 15))), 'f'), 2);
}

// The text as the editor prints it at the row and column, on black, in the colour.
Canvas printed(int row, int column, const std::string& text, int colour) {
  Canvas canvas;
  canvas.setTextColour(colour);
  canvas.setCursor(row, column);
  canvas.printText(text, LineBreak::No);
  return canvas;
}

// The crosshair's arms with (x, y) at its centre, XOR 15.
void drawArms(Canvas& canvas, int x, int y) {
  for (int d = 1; d <= 5; ++d) {
    for (const auto& [px, py] : {std::pair{x - d, y}, {x + d, y}, {x, y - d}, {x, y + d}})
      canvas.setPixel(px, py, canvas.getPixel(px, py) ^ 15);
  }
}

// The cells of text row `row`, columns first..last, as the screen shows them against the canvas.
std::string rowDifferences(const Outputs& out, const Canvas& expected, int row, int first,
                           int last) {
  std::ostringstream problems;
  int shown = 0;
  for (int y = 16 * (row - 1); y < 16 * row; ++y)
    for (int x = 8 * (first - 1); x < 8 * last; ++x)
      if (out.pixel(x, y) != expected.getPixel(x, y) && shown++ < 12)
        problems << "(" << x << "," << y << ": " << out.pixel(x, y) << " not "
                 << expected.getPixel(x, y) << ") ";
  return problems.str();
}

TEST(ComfortPointer, TheCrosshairAndTheHighlightStayOverTexts) {
  struct HoverCase {
    const char* name;
    int x, y, row, column;
    const char* text;
    int comfortColour;
  };
  const HoverCase cases[] = {
      {"Laden", 98, 440, 28, 11, "Laden", 1},
      {"Speichern", 172, 440, 28, 18, "Speichern", 1},
      {"the frame number", 484, 56, 4, 60, "Frame:  1 ", 15},
  };
  for (const HoverCase& c : cases) {
    const std::string rest = at(c.x, c.y) + pass(3);
    const int columns = static_cast<int>(std::string(c.text).size());
    Canvas comfortScreen = printed(c.row, c.column, c.text, c.comfortColour);
    drawArms(comfortScreen, c.x, c.y);
    EXPECT_EQ(
        rowDifferences(run(comfort(rest)), comfortScreen, c.row, c.column, c.column + columns - 1),
        "")
        << c.name;
    // Classic mode prints over the arms in white at the end of every pass.
    EXPECT_EQ(rowDifferences(run(rest), printed(c.row, c.column, c.text, 15), c.row, c.column,
                             c.column + columns - 1),
              "")
        << c.name;
  }
}

TEST(ComfortReadouts, ShowTheCurrentValuesOnly) {
  const std::string moved = cellAt(27, 19) + pass() + cellAt(7, 6) + pass() + at(600, 300) + pass();
  EXPECT_EQ(rowDifferences(run(comfort(moved)), printed(2, 60, "Koord.:  7  6   ", 15), 2, 60, 75),
            "");
  EXPECT_EQ(rowDifferences(run(moved), printed(2, 60, "Koord.:  7  6 9 ", 15), 2, 60, 75), "");
  // The speed keys: comfort mode shows the new speed after the next pass.
  struct SpeedCase {
    const char* key;
    const char* comfortText;
  };
  for (const SpeedCase& c : {SpeedCase{"+", " 51 "}, SpeedCase{"-", " 49 "}}) {
    const std::string keyed = at(600, 300) + pass() + "key " + c.key + "\n" + pass(2);
    EXPECT_EQ(rowDifferences(run(comfort(keyed)), printed(12, 51, c.comfortText, 15), 12, 51, 54),
              "")
        << c.key;
    EXPECT_EQ(rowDifferences(run(keyed), printed(12, 51, " 50 ", 15), 12, 51, 54), "") << c.key;
  }
}

struct UndoCase {
  const char* name;
  std::string setup;
  std::string change;
  int frameAfterUndo;
  int frameAfterRedo = 0;  // 0: frameAfterUndo, as for a step in one frame
};

TEST(ComfortUndo, TakesBackAndRedoesEveryKindOfChange) {
  const std::string saved = clickCell(2, 2) + clickCell(5, 9) + click(172, 440) + "type back\n" +
                            pass() + at(600, 300) + pass();
  const UndoCase cases[] = {
      {"Neu", kPattern, click(45, 440), 1},
      {"Laden", saved + kPattern, click(98, 440) + "type back\n" + pass(), 1},
      {"a shift", kPattern, click(180, 375), 1},
      {"a stroke", kPattern,
       cellAt(1, 20, "left") + pass() + cellAt(30, 20, "left") + pass() + cellAt(30, 25, "left") +
           pass() + cellAt(30, 25) + pass(),
       1},
      // The anchoring click and the completing one: one step for the whole shape.
      {"a line", kPattern + click(415, 300), clickCell(3, 3) + clickCell(20, 9, "right"), 1},
      {"a circle", kPattern + click(390, 350), clickCell(15, 15) + clickCell(10, 3, "right"), 1},
      {"a transform", kPattern, click(390, 400), 1},
      {"a cleared thumbnail", kPattern, click(32, 400, "right"), 1},
      {"a colour replacement", kPattern, click(395, 80) + click(435, 160, "right"), 1},
      {"a frame copy key", kPattern + click(64, 400), "key y\n" + pass(), 2},
      {"a change in another frame", click(64, 400), clickCell(7, 7) + click(160, 400), 2},
      // Steps over several frames show the frame that was current on their side: frame 3 or 4
      // before Neu or Laden, frame 1 after it.
      {"Neu from frame 3", kPattern + click(96, 400) + clickCell(4, 4), click(45, 440), 3, 1},
      {"Laden from frame 4", saved + kPattern + click(128, 400) + clickCell(6, 6),
       click(98, 440) + "type back\n" + pass(), 4, 1},
      {"a thumbnail cleared while another frame is current",
       kPattern + click(128, 400) + clickCell(6, 6) + click(64, 400), click(128, 400, "right"), 4},
  };
  for (const UndoCase& c : cases) {
    const std::string parked = at(600, 300) + pass();
    const Outputs before = run(comfort(c.setup + parked));
    const Outputs after = run(comfort(c.setup + c.change + parked));
    ASSERT_TRUE(before.frames != after.frames) << c.name << ": the change changes nothing";
    const Outputs undone = run(comfort(c.setup + c.change + parked + "key ctrl+z\n" + pass()));
    EXPECT_SAME_FRAMES(undone, before, c.name);
    EXPECT_EQ(test::stateLine(undone.state, "currentFrame"),
              "currentFrame " + std::to_string(c.frameAfterUndo))
        << c.name;
    for (const char* redo : {"ctrl+y", "ctrl+shift+z"}) {
      const Outputs redone = run(comfort(c.setup + c.change + parked + "key ctrl+z\n" + pass() +
                                         "key " + redo + "\n" + pass()));
      EXPECT_SAME_FRAMES(redone, after, std::string(c.name) + " " + redo);
      EXPECT_EQ(test::stateLine(redone.state, "currentFrame"),
                "currentFrame " +
                    std::to_string(c.frameAfterRedo != 0 ? c.frameAfterRedo : c.frameAfterUndo))
          << c.name << " " << redo;
    }
    // Classic mode has no command for the keys.
    const Outputs classic = run(c.setup + c.change + parked + "key ctrl+z\n" + pass());
    const Outputs classicPlain = run(c.setup + c.change + parked + "key a\n" + pass());
    EXPECT_SAME_FRAMES(classic, classicPlain, c.name);
  }
}

TEST(ComfortUndo, AStrokeFromPressToReleaseIsOneStep) {
  const std::string strokes = cellAt(1, 1, "left") + pass() + cellAt(10, 1, "left") + pass() +
                              cellAt(10, 10, "left") + pass() + cellAt(10, 10) + pass() +
                              cellAt(20, 20, "left") + pass() + cellAt(25, 20, "left") + pass(3) +
                              cellAt(25, 20) + pass();
  const Outputs first = run(comfort(strokes.substr(0, strokes.find("mouse 240"))));
  const Outputs once = run(comfort(strokes + "key ctrl+z\n" + pass()));
  EXPECT_SAME_FRAMES(once, first, "");
  const Outputs twice = run(comfort(strokes + "key ctrl+z\n" + pass() + "key ctrl+z\n" + pass()));
  EXPECT_EQ(countCells(twice, 'f'), 0);
  // Nothing left to undo: a third changes nothing; a new change drops what could be redone.
  const Outputs thrice =
      run(comfort(strokes + "key ctrl+z\n" + pass() + "key ctrl+z\n" + pass() + "key ctrl+z\n" +
                  pass() + clickCell(5, 5) + "key ctrl+y\n" + pass()));
  EXPECT_EQ(countCells(thrice, 'f'), 1);
}

TEST(ComfortUndo, KeepsAThousandSteps) {
  // 1001 steps on one cell, painted and erased in turn: the first paints it.
  std::string steps;
  for (int i = 0; i < 1001; ++i) steps += clickCell(1, 1, i % 2 == 0 ? "left" : "right");
  std::string undos;
  for (int i = 0; i < 1000; ++i) undos += "key ctrl+z\n" + pass();
  // A thousand undos go back to the state after the first step.
  EXPECT_EQ(run(comfort(steps + undos)).cell(1, 1, 1), 'f');
  EXPECT_EQ(run(comfort(steps + undos.substr(0, undos.size() / 2))).cell(1, 1, 1), 'f');
  EXPECT_EQ(run(comfort(steps + undos + "key ctrl+y\n" + pass())).cell(1, 1, 1), '0');
}

TEST(ComfortUndo, TheFileOpenedAtStartIsWhereTheHistoryBegins) {
  const Outputs saved = run(kPattern + click(172, 440) + "type start\n" + pass());
  const Outputs opened = run(comfort("key ctrl+z\n" + pass(2)), false, fs::path("start.qba"));
  EXPECT_SAME_FRAMES(opened, saved, "");
  const Outputs changed =
      run(comfort(click(390, 400) + "key ctrl+z\n" + pass()), false, fs::path("start.qba"));
  EXPECT_SAME_FRAMES(changed, saved, "");
}

TEST(ComfortUndo, TheUndoButtonKeepsItsOneLevel) {
  // Point tool (snapshot of the empty frame), paint, Undo button: the frame is empty again, in
  // both modes; Ctrl+Z then takes back the Undo button's restore.
  const std::string script = click(390, 300) + clickCell(4, 4) + clickCell(6, 6) + click(402, 460);
  EXPECT_EQ(countCells(run(script), 'f'), 0);
  EXPECT_EQ(countCells(run(comfort(script)), 'f'), 0);
  EXPECT_EQ(countCells(run(comfort(script + "key ctrl+z\n" + pass())), 'f'), 2);
}

// ---------------------------------------------------------------------------------------------
// The presses of the pass's input

PointerEvent press(int x, int y, PointerButton b = PointerButton::Left) {
  return {b, true, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
}
PointerEvent release(int x, int y, PointerButton b = PointerButton::Left) {
  return {b, false, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
}
PassInput input(int x, int y, bool leftDown, std::vector<PointerEvent> events = {},
                bool rightDown = false) {
  PassInput in;
  in.x = static_cast<std::int16_t>(x);
  in.y = static_cast<std::int16_t>(y);
  in.setDown(PointerButton::Left, leftDown);
  in.setDown(PointerButton::Right, rightDown);
  in.buttons = std::move(events);
  return in;
}

TEST(ComfortPresses, ComeFromTheDeliveredPressesAndReleases) {
  struct Seen {
    bool held, began;
    int x, y;  // where the pass sees the pointer
    int pressX, pressY;
  };
  struct Step {
    PassInput in;
    Seen left;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const std::vector<Case> cases = {
      {"a click within one pass is held for that pass, where it was made",
       {{input(300, 300, false, {press(60, 60), release(62, 60)}), {true, true, 60, 60, 60, 60}},
        {input(300, 300, false), {false, false, 300, 300, 60, 60}}}},
      {"a second click right after the first begins again",
       {{input(60, 60, false, {press(60, 60), release(60, 60)}), {true, true, 60, 60, 60, 60}},
        {input(80, 80, true, {press(80, 80)}), {true, true, 80, 80, 80, 80}}}},
      {"a press counts where it went down, the pointer moves on after it",
       {{input(200, 90, true, {press(390, 400)}), {true, true, 390, 400, 390, 400}},
        {input(200, 90, true), {true, false, 200, 90, 390, 400}},
        {input(200, 90, false, {release(200, 90)}), {false, false, 200, 90, 390, 400}}}},
      {"a press and release within a pass while held: a new press",
       {{input(10, 10, true, {press(10, 10)}), {true, true, 10, 10, 10, 10}},
        {input(30, 30, true, {release(20, 20), press(30, 30)}), {true, true, 30, 30, 30, 30}}}},
      {"a press while held (its release came during a wait) changes nothing",
       {{input(10, 10, true, {press(10, 10)}), {true, true, 10, 10, 10, 10}},
        {input(40, 40, true, {press(40, 40)}), {true, false, 40, 40, 10, 10}}}},
      {"a press seen only as a button down begins where the pointer is",
       {{input(50, 70, true), {true, true, 50, 70, 50, 70}}}},
      {"a release seen only as a button up ends the press",
       {{input(10, 10, true, {press(10, 10)}), {true, true, 10, 10, 10, 10}},
        {input(10, 10, false), {false, false, 10, 10, 10, 10}}}},
      {"a place beyond the pointer's limits is kept within them",
       {{input(640, 0, false, {press(0, 479), release(0, 479)}), {true, true, 6, 473, 6, 473}}}},
  };
  for (const Case& c : cases) {
    test::TestHost host;
    Editor editor(host);
    setEditorMode(editor, EditorMode::Comfort);
    int step = 0;
    for (const Step& st : c.steps) {
      ++step;
      takePassInput(editor, st.in);
      const ButtonPress& p = editor.press.left;
      const EditorState& s = editor.state;
      const std::string where = std::string(c.name) + ", pass " + std::to_string(step);
      EXPECT_EQ(p.held, st.left.held) << where;
      EXPECT_EQ(s.leftButton, st.left.held ? -1 : 0) << where;
      EXPECT_EQ(p.began, st.left.began) << where;
      EXPECT_EQ(s.mouseX, st.left.x) << where;
      EXPECT_EQ(s.mouseY, st.left.y) << where;
      EXPECT_EQ(p.pressX, st.left.pressX) << where;
      EXPECT_EQ(p.pressY, st.left.pressY) << where;
      EXPECT_FALSE(editor.press.right.held) << where;
    }
  }
  // Both buttons going down in one pass: the pass sees the pointer where the first went down.
  test::TestHost host;
  Editor editor(host);
  setEditorMode(editor, EditorMode::Comfort);
  takePassInput(editor, input(5, 5, true,
                              {press(30, 40, PointerButton::Right), press(90, 90),
                               release(30, 40, PointerButton::Right)}));
  EXPECT_EQ(editor.state.mouseX, 30);
  EXPECT_EQ(editor.state.mouseY, 40);
  EXPECT_EQ(editor.state.rightButton, -1);
  EXPECT_EQ(editor.press.left.pressX, 90);
  EXPECT_TRUE(editor.press.left.began && editor.press.right.began);
}

// A host that delivers the pass inputs it is given, one a pass; the editor ends after the last.
struct DeliveringHost : test::TestHost {
  std::vector<PassInput> inputs;
  explicit DeliveringHost(std::vector<PassInput> in) : inputs(std::move(in)) {
    passLimit = static_cast<int>(inputs.size());
  }
  PassInput takeInput() override {
    TestHost::takeInput();
    return inputs.at(static_cast<std::size_t>(passes - 1));
  }
};

TEST(ComfortPresses, AClickWithinOnePassActsOnceWhereItWasMade) {
  // A cell clicked and let go before the pass, the pointer already over the info panel; then
  // the flip button pressed and the pointer gone from it in the same pass, held three passes.
  DeliveringHost host(
      {input(600, 300, false), input(600, 300, false, {press(12, 12), release(12, 12)}),
       input(600, 300, true, {press(390, 400)}), input(600, 300, true), input(600, 300, true),
       input(600, 300, false, {release(600, 300)}), input(600, 300, false)});
  const fs::path folder = test::testFolder("comfort_events");
  fs::create_directories(folder);
  const test::InFolder in(folder, folder / "state");
  Editor editor(host);
  setEditorMode(editor, EditorMode::Comfort);
  EXPECT_EQ(runEditor(editor), 0);
  int painted = 0;
  for (int x = 1; x <= kFrameSize; ++x)
    for (int y = 1; y <= kFrameSize; ++y) painted += editor.frames.at(1, x, y) != 0;
  EXPECT_EQ(painted, 1);
  EXPECT_NE(editor.frames.at(1, 30, 1), 0) << "cell (1, 1) painted, then flipped once";
}

TEST(ComfortMode, ScriptsStartClassicAndSwitchBothWays) {
  // Held flip: classic flips in every pass, so an even number of passes gives the frame back.
  const std::string held = at(390, 400, "left") + pass(2) + at(600, 300) + pass();
  const Outputs pattern = run(kPattern);
  EXPECT_TRUE(run(kPattern + held).frames == pattern.frames);
  EXPECT_TRUE(run(comfort(kPattern + held)).frames != pattern.frames);
  EXPECT_TRUE(run(comfort(kPattern + "mode classic\n" + held)).frames == pattern.frames);
  struct ErrorCase {
    const char* script;
    const char* message;
  };
  for (const ErrorCase& c : {ErrorCase{"mode\n", "script:1: mode needs classic or comfort"},
                             ErrorCase{"mode fancy\n", "expected classic or comfort, got 'fancy'"},
                             ErrorCase{"mode comfort now\n", "unexpected 'now' after mode"},
                             ErrorCase{"lang\n", "script:1: lang needs en or de"},
                             ErrorCase{"lang fr\n", "expected en or de, got 'fr'"},
                             ErrorCase{"lang en de\n", "unexpected 'de' after lang"}}) {
    const ScriptRun bad = runScriptText(c.script);
    EXPECT_EQ(bad.status, kScriptErrorStatus) << c.script;
    EXPECT_NE(bad.error.find(c.message), std::string::npos) << bad.error;
  }
}

}  // namespace
}  // namespace vgasprite
