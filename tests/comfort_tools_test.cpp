// Comfort mode's tools through the script host: the fill (f), the colour pick (middle button,
// Alt with the left), the onion skin (o), the live shape, quick save (Ctrl+S, Ctrl+Shift+S),
// frame copy and paste (Ctrl+C, Ctrl+V) and the export (Ctrl+E); classic mode has none of them.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/editor.h"
#include "files/export_key.h"
#include "platform/null_host.h"
#include "script/script_host.h"
#include "session/loop.h"
#include "support/test_files.h"

namespace vgasprite {
namespace {

namespace fs = std::filesystem;

using test::readWholeFile;

const std::string kComfort = "mode comfort\nlang en\npass\n";

std::string at(int x, int y, const std::string& buttons = "") {
  return "mouse " + std::to_string(x) + " " + std::to_string(y) +
         (buttons.empty() ? "" : " " + buttons) + "\n";
}
std::string pass(int n = 1) { return "pass " + std::to_string(n) + "\n"; }
std::string key(const std::string& name) { return "key " + name + "\npass\n"; }
// A press and its release on the same pixel, one pass each.
std::string click(int x, int y, const std::string& button = "left") {
  return at(x, y, button) + pass() + at(x, y) + pass();
}
std::string clickCell(int x, int y, const std::string& button = "left") {
  return click(12 * x, 12 * y, button);
}
// The palette swatch of colour k (1..15).
std::string pickFromPalette(int k) {
  return click(395 + 20 * ((k - 1) / 5), 80 + 20 * ((k - 1) % 5));
}
// Frame f made current by a click on its thumbnail.
std::string selectFrame(int f) { return click(32 * f, 400); }

struct Outputs {
  ScriptRun run;
  std::string frames, state, dump;
  fs::path folder;

  int pixel(int x, int y) const { return static_cast<unsigned char>(dump.at(y * 640 + x)); }
  // The centre pixel of grid cell (x, y): its colour as the grid shows it.
  int shownCell(int x, int y) const { return pixel(12 * x, 12 * y); }
  char cell(int f, int x, int y) const {
    const std::size_t frame = frames.find("frame " + std::to_string(f) + "\n");
    std::istringstream lines(frames.substr(frame));
    std::string line;
    std::getline(lines, line);
    for (int row = 1; row <= y; ++row) std::getline(lines, line);
    return line.at(static_cast<std::size_t>(x - 1));
  }
  std::string stateValue(const std::string& name) const {
    std::istringstream lines(state);
    std::string line;
    while (std::getline(lines, line))
      if (line.rfind(name + " ", 0) == 0) return line.substr(name.size() + 1);
    return "?";
  }
};

// Runs the script in a fresh folder (or in `keep`'s, left as it is) and records the frames,
// the state and the screen at its end.
Outputs run(const std::string& script, const std::string& name = "tools",
            std::optional<fs::path> open = std::nullopt) {
  Outputs out;
  out.folder = test::testFolder("comfort_tools", name);
  if (!open) fs::remove_all(out.folder);
  fs::create_directories(out.folder);
  PassHandlers handlers;
  ScriptOptions options;
  options.open = open;
  {
    const test::InFolder in(out.folder, out.folder / "state");
    out.run = runScriptText(script + "frames out.frames\nstate out.state\ndump out.raw\n", handlers,
                            options);
  }
  out.frames = readWholeFile(out.folder / "out.frames");
  out.state = readWholeFile(out.folder / "out.state");
  out.dump = readWholeFile(out.folder / "out.raw");
  return out;
}

// The first pixels where two screens differ, for a failure message.
std::string screenDifferences(const Outputs& a, const Outputs& b) {
  std::string out;
  int shown = 0;
  for (std::size_t i = 0; i < a.dump.size() && i < b.dump.size() && shown < 8; ++i) {
    if (a.dump[i] == b.dump[i]) continue;
    out += " (" + std::to_string(i % 640) + "," + std::to_string(i / 640) +
           "): " + std::to_string(static_cast<unsigned char>(a.dump[i])) + " vs " +
           std::to_string(static_cast<unsigned char>(b.dump[i]));
    ++shown;
  }
  return out;
}

#define EXPECT_SAME_SCREEN(a, b) EXPECT_TRUE((a).dump == (b).dump) << screenDifferences(a, b)

// --- Fill ----------------------------------------------------------------------------------

// A wall of colour 15 down column 5 (rows 1..15) and column 6 (rows 16..30): the two sides
// touch only corner to corner at (5, 15)-(6, 16), which a 4-connected fill does not cross.
std::string wall() {
  return at(60, 12, "left") + pass() + at(60, 180, "left") + pass() + at(60, 180) + pass() +
         at(72, 192, "left") + pass() + at(72, 360, "left") + pass() + at(72, 360) + pass();
}

char expectedAfterLeftFill(int x, int y, char fill) {
  const int wallX = y <= 15 ? 5 : 6;
  if (x == wallX) return 'f';
  return x < wallX ? fill : '0';
}

TEST(ComfortFill, FillsTheFourConnectedRegionOfTheClickedCell) {
  struct Case {
    std::string name, action;
    char leftSide;       // what the region left of the wall holds afterwards
    bool paintsOneCell;  // the fill tool has ended: the click on (2, 2) paints that cell alone
  };
  const std::string red = pickFromPalette(4);
  const std::vector<Case> cases = {
      {"left click: the current colour", red + key("f") + clickCell(2, 2), '4', false},
      {"a click in the region's far corner", red + key("f") + clickCell(5, 30), '4', false},
      {"right click: colour 0", red + key("f") + clickCell(2, 2) + clickCell(3, 20, "right"), '0',
       false},
      {"the point tool's button ends the fill tool",
       red + key("f") + click(390, 300) + clickCell(2, 2), '0', true},
      {"the circle key ends it", red + key("f") + key("k") + clickCell(2, 2), '0', true},
      {"the full redraw after playback ends it",
       red + key("f") + key("p") + key("space") + pass(3) + clickCell(2, 2), '0', true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outputs out = run(kComfort + wall() + c.action);
    ASSERT_EQ(out.run.status, 0) << out.run.error;
    for (int x = 1; x <= 30; ++x)
      for (int y = 1; y <= 30; ++y) {
        const char expected =
            c.paintsOneCell && x == 2 && y == 2 ? '4' : expectedAfterLeftFill(x, y, c.leftSide);
        ASSERT_EQ(out.cell(1, x, y), expected) << "cell " << x << "," << y;
        ASSERT_EQ(out.cell(2, x, y), '0');
      }
  }
}

TEST(ComfortFill, IsOneUndoStepAndSelectsNoToolButton) {
  const Outputs filled = run(kComfort + wall() + pickFromPalette(4) + key("f") + clickCell(2, 2));
  EXPECT_EQ(filled.stateValue("pointTool"), "0");
  // No tool frame is blue: the point button's frame line is white.
  EXPECT_EQ(filled.pixel(380, 290), 15);
  const Outputs undone =
      run(kComfort + wall() + pickFromPalette(4) + key("f") + clickCell(2, 2) + key("ctrl+z"));
  const Outputs wallOnly = run(kComfort + wall());
  EXPECT_EQ(undone.frames, wallOnly.frames);
}

// --- Colour pick ---------------------------------------------------------------------------

TEST(ComfortPick, TheMiddleButtonOrAltLeftTakesTheCellsColour) {
  const std::string painted = kComfort + pickFromPalette(4) + clickCell(3, 3) + pickFromPalette(9);
  struct Case {
    std::string name, action, colour;
  };
  const std::vector<Case> cases = {
      {"middle on a red cell", clickCell(3, 3, "middle"), "4"},
      {"Alt with the left button", clickCell(3, 3, "left alt"), "4"},
      {"middle on an empty cell keeps the colour", clickCell(8, 8, "middle"), "9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outputs before = run(painted);
    const Outputs out = run(painted + c.action);
    EXPECT_EQ(out.stateValue("currentColour"), c.colour);
    EXPECT_EQ(out.frames, before.frames) << "a pick paints nothing";
    // The swatch shows the current colour.
    EXPECT_EQ(out.pixel(415, 25), std::stoi(c.colour));
  }
}

// --- Onion skin ----------------------------------------------------------------------------

TEST(ComfortOnionSkin, MarksThePreviousFramesCellsOnTheGridOnly) {
  const std::string twoFrames = kComfort + clickCell(3, 3) + selectFrame(2) + clickCell(5, 5);
  const Outputs plain = run(twoFrames);
  const Outputs onion = run(twoFrames + key("o"));
  ASSERT_EQ(onion.run.status, 0) << onion.run.error;
  EXPECT_EQ(onion.frames, plain.frames);
  // Cell (3, 3) is 0 in frame 2 and 15 in frame 1: a checker in its middle, the outline as 0's.
  EXPECT_EQ(plain.shownCell(3, 3), 0);
  EXPECT_EQ(onion.shownCell(3, 3), 15);
  EXPECT_EQ(onion.pixel(37, 36), 0);
  EXPECT_EQ(onion.pixel(38, 36), 15);
  EXPECT_EQ(onion.pixel(36 - 6, 36), 8);
  // A cell painted in frame 2 shows its own colour; the thumbnails are the frames.
  EXPECT_EQ(onion.shownCell(5, 5), 15);
  EXPECT_EQ(onion.pixel(32 * 2 - 16 + 3, 385 + 3), 0);
  // Frame 1 has no previous frame; o again takes the marks away.
  EXPECT_SAME_SCREEN(run(twoFrames + key("o") + selectFrame(1)), run(twoFrames + selectFrame(1)));
  EXPECT_SAME_SCREEN(run(twoFrames + key("o") + key("o")), run(twoFrames + pass(2)));
  // Painting over a mark shows the paint; erasing it again shows the mark.
  const Outputs repainted = run(twoFrames + key("o") + clickCell(3, 3) + clickCell(3, 3, "right"));
  EXPECT_EQ(repainted.shownCell(3, 3), 15);
  EXPECT_EQ(repainted.cell(2, 3, 3), '0');
}

// --- Live shape ----------------------------------------------------------------------------

TEST(ComfortLiveShape, ShowsWhatTheCompletingClickWritesWithoutWritingIt) {
  struct Tool {
    std::string name;
    int buttonX, buttonY;
  };
  const Tool tools[] = {
      {"line", 415, 300},           {"box", 390, 325},           {"filled box", 415, 325},
      {"circle", 390, 350},         {"filled circle", 415, 350}, {"ellipse", 390, 375},
      {"filled ellipse", 415, 375},
  };
  for (const Tool& tool : tools) {
    SCOPED_TRACE(tool.name);
    // Anchored at (10, 10); the pointer rests on (14, 13), then on (6, 4).
    const std::string anchored = kComfort + click(tool.buttonX, tool.buttonY) + clickCell(10, 10);
    const std::string hovered = anchored + at(12 * 14, 12 * 13) + pass();
    const Outputs live = run(hovered);
    const Outputs completed =
        run(hovered + clickCell(14, 13, "right") + at(12 * 14, 12 * 13) + pass());
    const Outputs before = run(anchored + at(12 * 25, 12 * 25) + pass());
    EXPECT_EQ(live.frames, before.frames) << "the live shape writes no frame";
    int shownCells = 0;
    for (int x = 1; x <= 30; ++x)
      for (int y = 1; y <= 30; ++y) shownCells += live.shownCell(x, y) != before.shownCell(x, y);
    EXPECT_GT(shownCells, 2) << "the shape is on the grid";
    for (int x = 1; x <= 30; ++x)
      for (int y = 1; y <= 30; ++y)
        ASSERT_EQ(live.shownCell(x, y), completed.shownCell(x, y)) << "cell " << x << "," << y;
    // Esc drops the anchor: the grid shows the frame again and the editor goes on.
    const Outputs dropped = run(hovered + key("esc") + pass());
    EXPECT_EQ(dropped.run.status, 0);
    EXPECT_EQ(dropped.frames, before.frames);
    for (int x = 1; x <= 30; ++x)
      for (int y = 1; y <= 30; ++y) {
        const int frameColour = before.cell(1, x, y) == 'f' ? 15 : 0;
        ASSERT_EQ(dropped.shownCell(x, y), frameColour) << "cell " << x << "," << y;
      }
  }
}

TEST(ComfortLiveShape, FollowsThePointerAndALeftClickAnchorsAnew) {
  const std::string anchored = kComfort + click(415, 300) + clickCell(2, 2);
  const Outputs first = run(anchored + at(12 * 10, 24) + pass());
  EXPECT_EQ(first.shownCell(10, 2), 15);
  const Outputs moved = run(anchored + at(12 * 10, 24) + pass() + at(24, 12 * 10) + pass());
  EXPECT_EQ(moved.shownCell(10, 2), 0);
  EXPECT_EQ(moved.shownCell(2, 10), 15);
  // A second left click anchors at (20, 20); the right click then draws from there.
  const Outputs again = run(anchored + clickCell(20, 20) + clickCell(20, 25, "right"));
  EXPECT_EQ(again.cell(1, 20, 22), 'f');
  EXPECT_EQ(again.cell(1, 2, 10), '0');
  EXPECT_EQ(again.stateValue("lineTool"), "1");
}

// --- Quick save, copy and paste ------------------------------------------------------------

TEST(ComfortQuickSave, CtrlSWritesTheFileLastSavedAsSaveWrites) {
  const std::string saved = kComfort + clickCell(2, 2) + click(172, 440) + "type ship\n" + pass();
  // Save once, paint more, then Ctrl+S: the file holds what Save would have written.
  const Outputs quick = run(saved + clickCell(7, 9) + key("ctrl+s"), "quick");
  const std::string quickBytes = readWholeFile(quick.folder / "ship.qba");
  const Outputs full =
      run(saved + clickCell(7, 9) + click(172, 440) + "type ship\n" + pass(), "full");
  EXPECT_EQ(quickBytes, readWholeFile(full.folder / "ship.qba"));
  EXPECT_EQ(quick.frames, full.frames);
  // Without a file Ctrl+S asks for a name as Save does; Ctrl+Shift+S always asks.
  const Outputs asked =
      run(kComfort + clickCell(2, 2) + key("ctrl+s") + "type boat\n" + pass(), "asked");
  EXPECT_TRUE(fs::exists(asked.folder / "boat.qba"));
  const Outputs other = run(saved + key("ctrl+shift+s") + "type other\n" + pass(), "other");
  EXPECT_TRUE(fs::exists(other.folder / "other.qba"));
  EXPECT_EQ(readWholeFile(other.folder / "other.qba"), readWholeFile(other.folder / "ship.qba"));
}

TEST(ComfortCopyPaste, CtrlVPastesTheCopiedFrameAsOneUndoStep) {
  const std::string copied = kComfort + clickCell(2, 2) + clickCell(4, 7) + key("ctrl+c") +
                             selectFrame(3) + clickCell(9, 9);
  const Outputs pasted = run(copied + key("ctrl+v"));
  for (int x = 1; x <= 30; ++x)
    for (int y = 1; y <= 30; ++y) ASSERT_EQ(pasted.cell(3, x, y), pasted.cell(1, x, y));
  EXPECT_EQ(pasted.shownCell(9, 9), 0);
  const Outputs undone = run(copied + key("ctrl+v") + key("ctrl+z"));
  EXPECT_EQ(undone.frames, run(copied).frames);
  // Nothing copied: Ctrl+V changes nothing.
  EXPECT_EQ(run(kComfort + clickCell(2, 2) + key("ctrl+v")).frames,
            run(kComfort + clickCell(2, 2)).frames);
}

// --- Export --------------------------------------------------------------------------------

struct DecodedGif {
  GifFileType* gif = nullptr;
  ~DecodedGif() {
    int error = 0;
    if (gif) DGifCloseFile(gif, &error);
  }
};

TEST(ComfortExport, CtrlEWritesTheRangeAtThePreviewsPaceBesideTheFile) {
  // Speed 53 ('-' three times): each frame 53 passes, 0.53 s at 100 passes a second.
  const std::string script = kComfort + clickCell(2, 2) + selectFrame(2) + clickCell(3, 3) +
                             click(172, 440) + "type ship\n" + pass() + key("-") + key("-") +
                             key("-") + key("ctrl+e");
  const Outputs out = run(script, "export");
  ASSERT_EQ(out.run.status, 0) << out.run.error;
  ASSERT_TRUE(fs::exists(out.folder / "ship.png"));
  int error = 0;
  DecodedGif decoded{DGifOpenFileName((out.folder / "ship.gif").c_str(), &error)};
  ASSERT_NE(decoded.gif, nullptr) << GifErrorString(error);
  ASSERT_EQ(DGifSlurp(decoded.gif), GIF_OK);
  ASSERT_EQ(decoded.gif->ImageCount, 10);
  for (int i = 0; i < decoded.gif->ImageCount; ++i) {
    GraphicsControlBlock control;
    ASSERT_EQ(DGifSavedExtensionToGCB(decoded.gif, i, &control), GIF_OK);
    EXPECT_EQ(control.DelayTime, 53);
  }
  const GifByteType* first = decoded.gif->SavedImages[0].RasterBits;
  const GifByteType* second = decoded.gif->SavedImages[1].RasterBits;
  EXPECT_EQ(first[1 * 30 + 1], 15);
  EXPECT_EQ(first[2 * 30 + 2], 0);
  EXPECT_EQ(second[2 * 30 + 2], 15);
}

TEST(ComfortExport, TheRangeAndSpeedChooseTheFramesAndTheDelay) {
  NullHost host;
  Editor editor(host);
  editor.settings.mode = EditorMode::Comfort;
  editor.frames.at(4, 1, 2) = 9;
  struct Case {
    int start;
    float end;
    int speed;
    double passesPerSecond;
    std::size_t frames;
    int delay;
  };
  const Case cases[] = {
      {1, 10.0f, 50, 100.0, 10, 50}, {3, 5.0f, 50, 100.0, 3, 50}, {4, 4.0f, 1, 100.0, 1, 1},
      {2, 9.0f, 99, 50.0, 8, 198},   {7, 3.0f, 20, 100.0, 1, 20},
  };
  for (const Case& c : cases) {
    editor.state.startFrame = static_cast<std::int16_t>(c.start);
    editor.state.endFrame = c.end;
    editor.state.speed = static_cast<std::int16_t>(c.speed);
    editor.settings.passesPerSecond = c.passesPerSecond;
    const SpriteExport sprite = spriteExportOf(editor, "dir/ship");
    EXPECT_EQ(sprite.frames.size(), c.frames) << "start " << c.start;
    EXPECT_EQ(sprite.delay, c.delay) << "speed " << c.speed;
    EXPECT_EQ(sprite.gifPath, fs::path("dir/ship.gif"));
    EXPECT_EQ(sprite.pngPath, fs::path("dir/ship.png"));
    EXPECT_EQ(sprite.strip.size(), 300u * 30u);
    EXPECT_EQ(sprite.strip[1 * 300 + 3 * 30 + 0], 9);  // frame 4, cell (1, 2)
  }
}

// --- Classic mode --------------------------------------------------------------------------

TEST(ClassicMode, IgnoresEveryComfortToolKeyAndTheMiddleButton) {
  const std::string painted =
      clickCell(2, 2) + click(415, 300) + clickCell(5, 5) + at(12 * 9, 12 * 9) + pass();
  const std::string comfortKeys = key("f") + key("o") + key("ctrl+s") + key("ctrl+shift+s") +
                                  key("ctrl+c") + key("ctrl+v") + key("ctrl+e");
  // The same pointer moves, with and without the middle button.
  const std::string moves = clickCell(2, 2, "") + clickCell(8, 8, "");
  const std::string middle = clickCell(2, 2, "middle") + clickCell(8, 8, "middle");
  const Outputs plain = run(painted + moves + key("y"), "classic_plain");
  const Outputs with = run(painted + comfortKeys + middle + key("y"), "classic_with");
  EXPECT_EQ(with.frames, plain.frames);
  EXPECT_EQ(with.state, plain.state);
  EXPECT_SAME_SCREEN(with, plain);
  for (const char* written : {".qba", ".gif", ".png"}) {
    for (const auto& entry : fs::directory_iterator(with.folder))
      EXPECT_NE(entry.path().extension(), written) << entry.path();
  }
  // Alt with the left button paints in classic mode, as a left click.
  EXPECT_EQ(run(clickCell(6, 6, "left alt"), "classic_alt").frames,
            run(clickCell(6, 6), "classic_left").frames);
}

}  // namespace
}  // namespace vgasprite
