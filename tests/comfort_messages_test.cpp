// Comfort mode's words on the screen: the name line of what the pointer is on, the messages that
// stay until the next action instead of a wait, the question before unsaved frames are dropped,
// the title's marks, the recovery offer, and the small mends (the help button after a cleared
// panel, undoing an anchor, the crosshair over the preview box).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/editor.h"
#include "core/layout.h"
#include "files/strip_file.h"
#include "platform/cp437.h"
#include "platform/font.h"
#include "script/script_host.h"
#include "session/loop.h"
#include "support/test_files.h"
#include "support/test_host.h"

namespace vgasprite {
namespace {

namespace fs = std::filesystem;

// The text drawn with the VGA font in white on black at a pixel position, as code page 437;
// a cell that shows no glyph reads as '#'.
std::string textAt(const std::string& dump, int x, int y, int columns) {
  std::string text;
  for (int c = 0; c < columns; ++c) {
    char found = '#';
    // Printable codes first: a blank cell reads as the blank, not as code 0.
    for (int n = 0; n < 255 && found == '#'; ++n) {
      const int code = n < 224 ? n + 32 : n - 223;
      bool same = true;
      for (int row = 0; row < 16 && same; ++row)
        for (int bit = 0; bit < 8 && same; ++bit) {
          const auto at = static_cast<std::size_t>((y + row) * 640 + x + c * 8 + bit);
          const bool lit = static_cast<unsigned char>(dump.at(at)) != 0;
          same = lit == ((kVgaFont[static_cast<std::size_t>(code)][static_cast<std::size_t>(row)] &
                          (0x80 >> bit)) != 0);
        }
      if (same) found = static_cast<char>(code);
    }
    text += found;
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The name line, as code page 437 (its arrows have no UTF-8 form of their own there).
std::string nameLine(const std::string& dump) {
  return textAt(dump, kNameLineX, kNameLineY, kNameLineColumns);
}

// The message area, rows 17..26 from column 60, one string per row, blank rows left out.
std::vector<std::string> messageRows(const std::string& dump) {
  std::vector<std::string> rows;
  for (int row = kMessageFirstRow; row <= kMessageLastRow; ++row) {
    std::string text = utf8FromCp437(textAt(dump, (kMessageColumn - 1) * 8, (row - 1) * 16, 20));
    if (!text.empty()) rows.push_back(text);
  }
  return rows;
}

std::string joined(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) text += (text.empty() ? "" : " ") + row;
  return text;
}

struct Outputs {
  ScriptRun run;
  std::string state, dump;
  int pixel(int x, int y) const { return static_cast<unsigned char>(dump.at(y * 640 + x)); }
  std::string stateOf(const std::string& name) const {
    const std::size_t at = state.find("\n" + name + " ");
    return at == std::string::npos ? "" : state.substr(at + 1, state.find('\n', at + 1) - at - 1);
  }
};

// A folder of the test's own: CTest runs the tests side by side.
fs::path folder() { return test::testFolder("comfort_messages"); }

Outputs run(const std::string& script, ScriptOptions options = {}) {
  fs::create_directories(folder());
  PassHandlers handlers;
  Outputs out;
  {
    const test::InFolder in(folder(), folder() / "state");
    out.run = runScriptText(script + "state out.state\ndump out.raw\n", handlers, options);
  }
  out.state = test::readWholeFile(folder() / "out.state");
  out.dump = test::readWholeFile(folder() / "out.raw");
  return out;
}

std::string at(int x, int y, const std::string& buttons = "") {
  return "mouse " + std::to_string(x) + " " + std::to_string(y) +
         (buttons.empty() ? "" : " " + buttons) + "\n";
}
std::string pass(int n = 2) { return "pass " + std::to_string(n) + "\n"; }
std::string click(int x, int y, const std::string& button = "left") {
  return at(x, y) + pass() + at(x, y, button) + pass() + at(x, y) + pass();
}
const std::string kEnglish = "mode comfort\nlang en\n";
const std::string kGerman = "mode comfort\nlang de\n";

TEST(NameLine, NamesWhatThePointerIsOn) {
  struct Case {
    const char* what;
    std::string setup;
    int x, y;
    const char* english;
    const char* german;
  };
  const std::string secondFrame = click(64, 400);
  std::string faster42;  // speed 8
  for (int i = 0; i < 42; ++i) faster42 += "key +\n" + pass(1);
  const Case cases[] = {
      {"flip", "", 390, 400, "Flip left-right: s", "Links-rechts wenden: s"},
      {"circle tool", "", 390, 350, "Circle: k", "Kreis: k"},
      {"undo", "", 402, 460, "Undo (Ctrl+Z undoes step by step)",
       "Rückgängig (Strg+Z: Schritt für Schritt)"},
      {"previous thumbnail", secondFrame, 32, 400, "Frame 1; copy the previous frame: y",
       "Bild 1; vorheriges Bild kopieren: y"},
      {"next thumbnail", secondFrame, 96, 400, "Frame 3; copy the next frame: x",
       "Bild 3; nächstes Bild kopieren: x"},
      {"speed readout", "", 405, 180, "Speed 50 (frames per second: 2)",
       "Tempo 50 (Bilder pro Sekunde: 2)"},
      {"speed readout after +", faster42 + at(450, 300) + pass(), 405, 180,
       "Speed 8 (frames per second: 12)", "Tempo 8 (Bilder pro Sekunde: 12)"},
      {"palette", "", 395, 80, "Colour 1 (right click: replace it)", "Farbe 1 (rechts: ersetzen)"},
      {"ball", "", 32, 375, "Marked frame 1: ← → move, ↓ ↑ copy",
       "Markiertes Bild 1: ← → bewegen, ↓ ↑ kopieren"},
      {"range slot", "", 96, 421, "Range: left click starts, right click ends",
       "Bereich: links Anfang, rechts Ende"},
      {"grid, pen", "", 100, 100, "Pen", "Stift"},
      {"grid, line tool", click(415, 300), 100, 100, "Line", "Linie"},
      {"quit", "", 265, 440, "Quit: Esc", "Beenden: Esc"},
      {"nothing", "", 450, 300, "", ""},
  };
  for (const Case& c : cases) {
    for (const bool english : {true, false}) {
      const Outputs out = run((english ? kEnglish : kGerman) + c.setup + at(c.x, c.y) + pass());
      EXPECT_EQ(nameLine(out.dump), cp437FromUtf8(english ? c.english : c.german)) << c.what;
    }
  }
}

TEST(NameLine, TheGridIsTheFillToolWhileItIsOn) {
  for (const auto& [language, expected] :
       {std::pair{Language::English, "Fill: f"}, std::pair{Language::German, "Füllen: f"}}) {
    test::TestHost host;
    Editor editor(host);
    setEditorMode(editor, EditorMode::Comfort);
    editor.settings.language = language;
    host.moveTo(100, 100);
    host.pressKey("f");  // the fill tool's key, as a user selects it
    host.passLimit = 3;
    runEditor(editor);
    EXPECT_EQ(nameLine(std::string(reinterpret_cast<const char*>(editor.canvas.pixels()),
                                   editor.canvas.pixelCount())),
              cp437FromUtf8(expected));
  }
}

TEST(NameLine, ClassicModeDrawsNone) {
  const Outputs out = run(at(390, 400) + pass());
  for (int y = kNameLineY; y < kNameLineY + 16; ++y)
    for (int x = kNameLineX; x < kNameLineX + 8 * kNameLineColumns; ++x)
      ASSERT_EQ(out.pixel(x, y), 0) << x << "," << y;
}

// A file that is no sprite file, opened as the command line opens it.
fs::path badFile() {
  fs::create_directories(folder());
  const fs::path bad = folder() / "bad.qba";
  test::writeWholeFile(bad, "abcdefg");
  return bad;
}

TEST(Messages, AFailedOpenStaysUntilTheNextActionAndDropsNothing) {
  ScriptOptions options;
  options.open = badFile();
  const Outputs shown = run(kEnglish + at(450, 300) + pass(300), options);
  EXPECT_EQ(joined(messageRows(shown.dump)),
            "Not loaded: bad.qba not a sprite file: it is 7 bytes long. Pick another file.");
  // The help button stays yellow although the open cleared the info panel.
  EXPECT_EQ(shown.pixel(604, 432), 14);
  // The click of the very next pass paints, and takes the message away.
  const Outputs clicked =
      run(kEnglish + pass(1) + at(100, 100, "left") + pass(1) + at(100, 100) + pass(), options);
  EXPECT_EQ(clicked.pixel(100, 100), 15);
  EXPECT_TRUE(messageRows(clicked.dump).empty());
  // In German too.
  const Outputs german = run(kGerman + pass(), options);
  EXPECT_EQ(joined(messageRows(german.dump)),
            "Nicht geladen: bad.qba keine Sprite-Datei: sie ist 7 Bytes lang. Eine andere Datei "
            "nehmen.");
}

TEST(Messages, AFailedOpenFromTheCommandLineIsAlsoToldOnStandardError) {
  ScriptOptions options;
  options.open = badFile();
  for (const std::string& mode : {std::string(kEnglish), std::string(kGerman), std::string()}) {
    testing::internal::CaptureStderr();
    (void)run(mode + pass(), options);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("vgasprite: Not loaded: bad.qba: not a sprite file: it is 7 bytes long."),
              std::string::npos)
        << err;
  }
  // Load's own failure is on the screen only.
  testing::internal::CaptureStderr();
  (void)run(kEnglish + at(98, 440) + pass() + at(98, 440, "left") + pass(1) + "type bad\n" +
            pass());
  EXPECT_EQ(testing::internal::GetCapturedStderr().find("Not loaded"), std::string::npos);
}

// An export that cannot write says so with its own title and cause, not those of the last load
// or save, in both languages.
TEST(Messages, AFailedExportNamesItsOwnCause) {
  fs::remove_all(folder());
  fs::create_directories(folder() / "ship.gif");
  const std::string save = click(172, 440) + "type ship\n" + at(450, 300) + pass();
  for (const auto& [language, expected] : {std::pair{kEnglish, "Not exported: ship.gif"},
                                           std::pair{kGerman, "Nicht exportiert: ship.gif"}}) {
    const Outputs out = run(language + save + "key ctrl+e\n" + pass());
    const std::string text = joined(messageRows(out.dump));
    EXPECT_EQ(text.rfind(expected, 0), 0) << text;
    EXPECT_GT(text.size(), std::string(expected).size() + 5) << "no cause: " << text;
  }
  fs::remove_all(folder());
}

TEST(Messages, AFailedSaveSaysWhatToDo) {
  const Outputs out =
      run(kEnglish + click(100, 100) + at(172, 440) + pass() + at(172, 440, "left") + pass(1) +
          "type nofolder/sprite\n" + at(450, 300) + pass());
  const std::string text = joined(messageRows(out.dump));
  EXPECT_EQ(text.rfind("Not saved: nofolder/sprite.qba its folder does not exist.", 0), 0) << text;
  EXPECT_EQ(out.pixel(604, 432), 14) << "the help button after a failed save";
  // After a save that works and a load that works the help button is there too.
  const Outputs saved = run(kEnglish + click(100, 100) + at(172, 440) + pass() +
                            at(172, 440, "left") + pass(1) + "type ok\n" + at(450, 300) + pass());
  EXPECT_EQ(saved.pixel(604, 432), 14) << "the help button after a save";
  const Outputs loaded = run(kEnglish + at(98, 440) + pass() + at(98, 440, "left") + pass(1) +
                             "type ok\n" + at(450, 300) + pass());
  EXPECT_EQ(loaded.pixel(100, 100), 15);
  EXPECT_EQ(loaded.pixel(604, 432), 14) << "the help button after a load";
}

TEST(Messages, ARefusedRangeSlotLosesNoStop) {
  const std::string playing = kEnglish + click(390, 250);
  // The slot clicked while the preview plays, then Stop in the very next passes.
  const Outputs out = run(playing + at(96, 421, "left") + pass(1) + at(96, 421) + pass(1) +
                          at(415, 250, "left") + pass(1) + at(415, 250) + pass(1));
  EXPECT_EQ(out.stateOf("animationRunning"), "animationRunning 0");
  EXPECT_EQ(out.stateOf("startFrame"), "startFrame 1");
  const Outputs refused = run(playing + at(96, 421, "left") + pass(1) + at(96, 421) + pass(1));
  EXPECT_EQ(joined(messageRows(refused.dump)),
            "The range is fixed while the preview plays. Click Stop first.");
}

// The editor on a test host: which pass it ended in, or 0 when it ran to the limit.
struct QuitRun {
  int endedAtPass = 0;
};

class QuitHost : public test::TestHost {
 public:
  std::vector<int> closeAt;
  std::vector<std::pair<bool, std::string>> titles;
  PassInput takeInput() override {
    PassInput input = test::TestHost::takeInput();
    input.closeAsked = std::find(closeAt.begin(), closeAt.end(), passes) != closeAt.end();
    return input;
  }
  void markTitle(bool unsaved, std::string_view note) override {
    titles.emplace_back(unsaved, std::string(note));
  }
};

// Paints a cell in pass 2, then each pass from 4 on gets the next action: a key, "quit" (a click
// on Quit), "close" (the close button) or "" (nothing).
int passesUntilEnd(EditorMode mode, bool paint, const std::vector<std::string>& actions) {
  QuitHost host;
  Editor editor(host);
  setEditorMode(editor, mode);
  editor.settings.language = Language::English;
  host.passLimit = 40;
  host.onTick = [&](test::TestHost& h, int pass) {
    h.moveTo(450, 300);
    if (pass == 2 && paint) h.moveTo(100, 100, true);
    const int i = pass - 4;
    if (i < 0 || i / 2 >= static_cast<int>(actions.size()) || i % 2) return;
    const std::string& action = actions[static_cast<std::size_t>(i / 2)];
    if (action == "quit")
      h.moveTo(265, 440, true);
    else if (action == "close")
      host.closeAt.push_back(pass);
    else if (!action.empty())
      h.pressKey(action);
  };
  runEditor(editor);
  return host.passes;
}

TEST(QuitQuestion, AsksOnceBeforeUnsavedFramesAreDropped) {
  const std::string esc = kEscKey;
  struct Case {
    const char* what;
    EditorMode mode;
    bool paint;
    std::vector<std::string> actions;
    int endsAt;  // the pass, 40 for not at all
  };
  const Case cases[] = {
      {"Esc, nothing unsaved", EditorMode::Comfort, false, {esc}, 4},
      {"Esc, classic mode", EditorMode::Classic, true, {esc}, 4},
      {"Esc twice", EditorMode::Comfort, true, {esc, esc}, 6},
      {"Esc, another key, Esc", EditorMode::Comfort, true, {esc, "a", esc}, 40},
      {"Esc, a key, Esc twice", EditorMode::Comfort, true, {esc, "a", esc, esc}, 10},
      {"Quit twice", EditorMode::Comfort, true, {"quit", "quit"}, 6},
      {"Quit, Esc: another request", EditorMode::Comfort, true, {"quit", esc}, 40},
      {"close twice", EditorMode::Comfort, true, {"close", "close"}, 6},
      {"close, classic mode", EditorMode::Classic, true, {"close"}, 4},
      {"close, a key, close", EditorMode::Comfort, true, {"close", "a", "close"}, 40},
  };
  for (const Case& c : cases)
    EXPECT_EQ(passesUntilEnd(c.mode, c.paint, c.actions), c.endsAt) << c.what;
}

TEST(QuitQuestion, IsShownInThePanel) {
  const Outputs out = run(kEnglish + click(100, 100) + "key esc\n" + pass());
  EXPECT_EQ(joined(messageRows(out.dump)),
            "The frames are not saved. Esc again quits. Any other key or click goes on.");
}

TEST(Title, MarksUnsavedFramesAndARecoveredCopy) {
  fs::create_directories(folder());
  const test::InFolder in(folder(), folder() / "state");
  fs::remove(folder() / "t.qba");
  QuitHost host;
  Editor editor(host);
  setEditorMode(editor, EditorMode::Comfort);
  editor.settings.language = Language::English;
  host.passLimit = 12;
  host.onTick = [&](test::TestHost& h, int pass) {
    h.moveTo(450, 300);
    if (pass == 2) h.moveTo(100, 100, true);
    if (pass == 6) {
      h.moveTo(172, 440, true);
      // The pass takes the first key; the prompt the name and Enter.
      for (const std::string& key : {std::string("q"), std::string("t"), kEnterKey})
        h.pressKey(key);
    }
  };
  runEditor(editor);
  ASSERT_TRUE(fs::exists(folder() / "t.qba"));
  EXPECT_EQ(host.titles, (std::vector<std::pair<bool, std::string>>{{true, ""}, {false, ""}}));

  // The copy --recover opens: its title says so until the next save or load.
  QuitHost recovering;
  Editor again(recovering);
  setEditorMode(again, EditorMode::Comfort);
  again.settings.language = Language::German;
  again.fileToOpen = folder() / "t.qba";
  again.recoveredFrom = Editor::Origin{folder(), "ship.qba"};
  recovering.passLimit = 4;
  runEditor(again);
  EXPECT_EQ(recovering.titles,
            (std::vector<std::pair<bool, std::string>>{{false, "wiederhergestellte Kopie"}}));
}

TEST(RecoveryOffer, EnterOpensTheCopyAnyOtherKeyGoesOn) {
  fs::create_directories(folder());
  const test::InFolder in(folder(), folder() / "state");
  // A copy whose frame 1 has one white cell.
  {
    const Outputs saved = run("mode comfort\n" + click(24, 24) + at(172, 440) + pass() +
                              at(172, 440, "left") + pass(1) + "type copy\n" + pass());
    ASSERT_TRUE(fs::exists(folder() / "copy.qba"));
  }
  for (const std::string& key : {std::string(kEnterKey), std::string("a")}) {
    test::TestHost host;
    Editor editor(host);
    setEditorMode(editor, EditorMode::Comfort);
    editor.settings.language = Language::English;
    editor.recoveryOffer = Editor::RecoveryOffer{
        folder() / "copy.qba", {"/home/user/sprites", "ship.qba"}, "2027-01-03 13:10:11"};
    host.passLimit = 6;
    std::string shown;
    host.onTick = [&](test::TestHost& h, int pass) {
      h.moveTo(450, 300);
      if (pass == 2) {
        shown = joined(messageRows(std::string(
            reinterpret_cast<const char*>(editor.canvas.pixels()), editor.canvas.pixelCount())));
        h.pressKey(key);
      }
    };
    runEditor(editor);
    EXPECT_EQ(shown,
              "Unsaved frames of 2027-01-03 13:10 are kept, from ship.qba in /home/user/sprites "
              "Enter opens them; any other key goes on.");
    EXPECT_EQ(editor.frames.at(1, 2, 2), key == kEnterKey ? 15 : 0) << key;
    if (key == kEnterKey) {
      EXPECT_EQ(editor.fileFolder, fs::path("/home/user/sprites"));
    }
  }
}

TEST(Anchor, UndoingTheAnchoringClickCancelsIt) {
  // Line tool, a left click anchors at (10, 10); Ctrl+Z; a right click at (20, 10) draws nothing.
  const std::string line = kEnglish + click(415, 300) + click(120, 120) + "key ctrl+z\n" + pass() +
                           click(240, 120, "right");
  const Outputs out = run(line);
  for (int x = 10; x <= 20; ++x) EXPECT_EQ(out.pixel(12 * x, 120), 0) << x;
  // Without the undo the line is drawn.
  const Outputs drawn =
      run(kEnglish + click(415, 300) + click(120, 120) + click(240, 120, "right"));
  EXPECT_EQ(drawn.pixel(12 * 15, 120), 15);
}

TEST(Pointer, TheCrosshairIsSolidOverThePreviewAndLeavesItAsItWas) {
  const Outputs away = run(kEnglish + at(450, 300) + pass());
  const Outputs over = run(kEnglish + at(415, 215) + pass());
  // White arms with a black edge, whatever the noise under them.
  for (int d : {-5, -3, -1, 1, 3, 5}) {
    EXPECT_EQ(over.pixel(415 + d, 215), 15);
    EXPECT_EQ(over.pixel(415, 215 + d), 15);
    EXPECT_EQ(over.pixel(415 + d, 214), 0);
    EXPECT_EQ(over.pixel(414, 215 + d), 0);
  }
  const Outputs back = run(kEnglish + at(415, 215) + pass() + at(450, 300) + pass());
  for (int y = kPreviewY1; y <= kPreviewY2; ++y)
    for (int x = kPreviewX1; x <= kPreviewX2; ++x)
      ASSERT_EQ(back.pixel(x, y), away.pixel(x, y)) << x << "," << y;
}

}  // namespace
}  // namespace vgasprite
