// Comfort mode's two languages through the script host: the screen read back cell by cell with
// the font, so that a test names the words it sees; each English text within the cells its German
// counterpart or blank space held (nothing else on the screen moves); classic mode German
// whatever the language says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/comfort.h"
#include "core/editor.h"
#include "files/help_pager.h"
#include "platform/cp437.h"
#include "platform/font.h"
#include "script/script_host.h"
#include "session/loop.h"
#include "support/reference_screen.h"
#include "support/screen_compare.h"
#include "support/test_files.h"
#include "support/test_host.h"

namespace vgasprite {
namespace {

namespace fs = std::filesystem;

constexpr int kColumns = 80, kRows = 30, kWidth = 640;

struct Screen {
  std::string dump;  // 640 x 480 colour indices

  int pixel(int x, int y) const { return static_cast<unsigned char>(dump.at(y * kWidth + x)); }

  // The character printed in the cell (1-based row and column): a letter, digit, sign or blank
  // in any colour on black, or '#' where the cell holds anything else (a drawing, a button).
  char cell(int row, int column) const {
    std::array<unsigned char, 16> rows{};
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 8; ++x)
        if (pixel(8 * (column - 1) + x, 16 * (row - 1) + y) != 0)
          rows[y] = static_cast<unsigned char>(rows[y] | (0x80 >> x));
    for (int code = 32; code < 256; ++code) {
      const bool german = code == 0x84 || code == 0x94 || code == 0x81 || code == 0x8E ||
                          code == 0x99 || code == 0x9A || code == 0xE1;
      if ((code < 127 || german) && kVgaFont[code] == rows) return static_cast<char>(code);
    }
    return '#';
  }
  // The row's 80 cells as text.
  std::string text(int row) const {
    std::string line;
    for (int column = 1; column <= kColumns; ++column) line += cell(row, column);
    return line;
  }
  // Comfort mode's name line, blanked: it lies between two text rows, so the cells do not read it
  // (its own tests do).
  Screen withoutNameLine() const {
    Screen blanked = *this;
    for (int y = kNameLineY; y < kNameLineY + 16; ++y)
      for (int x = kNameLineX; x < kNameLineX + 8 * kNameLineColumns; ++x)
        blanked.dump.at(y * kWidth + x) = 0;
    return blanked;
  }
  std::string allText() const {
    std::string all;
    for (int row = 1; row <= kRows; ++row) all += text(row) + "\n";
    return all;
  }
};

// Runs the script in a fresh folder with the files named, and gives the screen its `dump` left.
Screen run(const std::string& script, const std::vector<std::string>& files = {},
           const ScriptOptions& options = {}) {
  const fs::path folder = test::emptyTestFolder("language");
  for (const std::string& name : files) test::writeWholeFile(folder / name, std::string_view());
  {
    const test::InFolder in(folder, folder / "state");
    const ScriptRun result = runScriptText(script, options);
    EXPECT_EQ(result.status, 0) << result.error;
  }
  return Screen{test::readWholeFile(folder / "out.raw")};
}

// Up to the first pass's status texts, the pointer parked on an empty part of the grid.
std::string startUp(const std::string& lang) {
  return "mode comfort\nlang " + lang + "\nmouse 100 100\npass 3\ndump out.raw\n";
}

// What a user of one language must not see in the other: the German words of the screen.
const std::set<std::string> kGermanWords = {
    "Neu",   "Laden",    "Speichern", "Ende",  "Farbe",  "Startframe", "Endframe", "Koord",
    "Mehr",  "Dateien",  "QBA",       "Hilfe", "Datei",  "Bild",       "Maus",     "Keine",
    "nicht", "gefunden", "wurde",     "Die",   "Ordner", "HILFE"};

std::vector<std::string> wordsOf(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : text + " ") {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalpha(byte) || byte >= 0x80) {
      word += c;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  return words;
}

std::vector<std::string> germanWordsOn(const Screen& screen) {
  std::vector<std::string> found;
  for (const std::string& word : wordsOf(screen.allText()))
    if (kGermanWords.count(word) || word.find('\x84') != std::string::npos ||
        word.find('\x94') != std::string::npos || word.find('\x81') != std::string::npos)
      found.push_back(word);
  return found;
}

bool showsAt(const Screen& screen, int row, int column, const std::string& cp437) {
  return screen.text(row).substr(static_cast<std::size_t>(column - 1), cp437.size()) == cp437;
}

struct Text {
  int row, column;
  std::string en, de;  // code page 437
};

TEST(Languages, StartUpScreenInEachLanguage) {
  const Screen en = run(startUp("en")), de = run(startUp("de"));
  const std::vector<Text> texts = {
      {28, 5, "New", "Neu"},
      {28, 11, "Load ", "Laden"},
      {28, 18, "  Save   ", "Speichern"},
      {28, 32, "Quit", "Ende"},
      {2, 60, "Cell:  8  8   ", "Koord.:  8  8 "},
      {4, 60, "Frame:  1 ", "Frame:  1 "},
      {6, 60, "Colour:  15 ", "Farbe:  15 "},
      {8, 60, "Animation:", "Animation:"},
      {9, 60, "----------", "----------"},
      {10, 60, "Start frame:  1 ", "Startframe:  1 "},
      {11, 60, "End frame:  10 ", "Endframe:  10 "},
      {12, 51, " 50 ", " 50 "},
  };
  for (const Text& t : texts) {
    EXPECT_TRUE(showsAt(en, t.row, t.column, t.en)) << t.en << " | " << en.text(t.row);
    EXPECT_TRUE(showsAt(de, t.row, t.column, t.de)) << t.de << " | " << de.text(t.row);
  }
  EXPECT_EQ(germanWordsOn(en), std::vector<std::string>{}) << en.allText();
  EXPECT_EQ(germanWordsOn(de), (std::vector<std::string>{"Koord", "Farbe", "Startframe", "Endframe",
                                                         "Neu", "Laden", "Speichern", "Ende"}))
      << de.allText();
}

// Each English text takes only cells that hold text or blanks on the German screen: it covers no
// drawing, frame or button, and every pixel outside those cells is the same in both.
TEST(Languages, EnglishTextsStayInTheTextCells) {
  struct Case {
    const char* name;
    std::string script;
    std::vector<std::string> files;
    int pointerX = 0, pointerY = 0;  // the crosshair over a text hides part of its cells
  };
  const std::string load = "mouse 98 440 left\npass\nmouse 98 440\nkey s\nkey h\npass\n";
  const std::string save = "mouse 172 440 left\npass\nmouse 172 440\nkey s\npass\n";
  const std::string help = "mouse 612 440 left\npass\nmouse 612 440\npass\n";
  const std::vector<Case> cases = {
      {"start-up", "mouse 100 100\npass 3\n", {}},
      {"menu hovered", "mouse 172 440\npass 3\n", {}, 172, 440},
      {"load prompt", load, {"ship.qba", "a.qba"}},
      {"save prompt", save, {"ship.qba"}},
      {"help", help, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The help's pages have no name line; their last row lies where it would be.
    const auto screen = [&](const char* lang) {
      const Screen shown = run(
          std::string("mode comfort\nlang ") + lang + "\n" + c.script + "dump out.raw\n", c.files);
      return std::string(c.name) == "help" ? shown : shown.withoutNameLine();
    };
    const Screen en = screen("en"), de = screen("de");
    int differing = 0;
    std::set<std::pair<int, int>> reported;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (en.pixel(x, y) == de.pixel(x, y)) continue;
        ++differing;
        const int row = y / 16 + 1, column = x / 8 + 1;
        const int left = 8 * (column - 1), top = 16 * (row - 1);
        if (c.pointerX != 0 && left <= c.pointerX + 6 && left + 7 >= c.pointerX - 6 &&
            top <= c.pointerY + 6 && top + 15 >= c.pointerY - 6)
          continue;
        if ((en.cell(row, column) == '#' || de.cell(row, column) == '#') &&
            reported.insert({row, column}).second)
          ADD_FAILURE() << "row " << row << ", column " << column
                        << " holds no text: " << en.text(row) << " | " << de.text(row);
      }
    }
    EXPECT_GT(differing, 0) << "the two languages look the same";
  }
}

TEST(Languages, PromptsAndFileListInEachLanguage) {
  const std::vector<std::string> files = {"ship.qba", "hero.qba"};
  const std::string load = "mouse 98 440 left\npass\nmouse 98 440\nkey s\nkey h\npass\n";
  const std::string save = "mouse 172 440 left\npass\nmouse 172 440\nkey s\nkey h\npass\n";
  for (const auto& [lang, script, heading, prompt] :
       std::vector<std::array<std::string, 4>>{{"en", load, "Sprite files", "Load: sh"},
                                               {"de", load, "QBA-Dateien", "Laden: sh"},
                                               {"en", save, "Sprite files", "Save: sh"},
                                               {"de", save, "QBA-Dateien", "Speichern: sh"}}) {
    SCOPED_TRACE(lang + " " + prompt);
    // The first pass prints the menu row in the language; the lang command came after the
    // start-up screen's full redraw.
    const Screen screen = run(
        "mode comfort\nlang " + lang + "\nmouse 0 0\npass 3\n" + script + "dump out.raw\n", files);
    EXPECT_TRUE(showsAt(screen, 2, 60, heading)) << screen.text(2);
    EXPECT_TRUE(showsAt(screen, 4, 60, "hero")) << screen.text(4);
    EXPECT_TRUE(showsAt(screen, 5, 60, "ship")) << screen.text(5);
    EXPECT_TRUE(showsAt(screen, 27, 60, prompt)) << screen.text(27);
    if (lang == "en") {
      EXPECT_EQ(germanWordsOn(screen), std::vector<std::string>{});
    }
  }
}

// A name longer than the prompt line shows its end, up to column 79: the panel's frame in
// column 80 stays, in both languages.
TEST(Languages, LongNamesStayInsideThePanel) {
  for (const std::string lang : {"en", "de"}) {
    SCOPED_TRACE(lang);
    std::string keys;
    for (char c = 'a'; c <= 'z'; ++c) keys += std::string("key ") + c + "\n";
    const std::string open = "mode comfort\nlang " + lang + "\nmouse 172 440 left\npass\n" +
                             "mouse 172 440\nkey x\npass\n";
    const Screen before = run(open + "dump out.raw\n");
    const Screen after = run(open + keys + "pass\ndump out.raw\n");
    for (int y = 16 * 26; y < 16 * 27; ++y)
      for (int x = 632; x < kWidth; ++x) ASSERT_EQ(after.pixel(x, y), before.pixel(x, y));
    const std::string line = after.text(27);
    EXPECT_EQ(line.substr(78, 1), "z") << line;
    EXPECT_NE(line.find(lang == "en" ? "Save: " : "Speichern: "), std::string::npos) << line;
    // Backspace brings back what the line had no room for.
    std::string back;
    for (int i = 0; i < 20; ++i) back += "key backspace\n";
    const Screen shorter = run(open + keys + back + "pass\ndump out.raw\n");
    EXPECT_NE(shorter.text(27).find(lang == "en" ? "Save: xabcdef " : "Speichern: xabcdef "),
              std::string::npos)
        << shorter.text(27);
  }
}

TEST(Languages, EachModeAndLanguageHasItsHelp) {
  struct Case {
    std::string setup, first, more;
  };
  const std::string help = "mouse 612 440 left\npass\nmouse 612 440\npass\ndump out.raw\n";
  for (const Case& c : std::vector<Case>{
           {"mode comfort\nlang en\n", "VGASPRITE - HELP (comfort mode)", "-- More --"},
           {"mode comfort\nlang de\n", "VGASPRITE - HILFE (Komfortmodus)", "-- Mehr --"},
           {"", "VGASPRITE - HILFE", "-- Mehr --"},
           {"lang en\n", "VGASPRITE - HILFE", "-- Mehr --"}}) {
    SCOPED_TRACE(c.setup);
    const Screen screen = run(c.setup + help);
    EXPECT_TRUE(showsAt(screen, 1, 1, c.first + "   ")) << screen.text(1);
    EXPECT_TRUE(showsAt(screen, 30, 1, c.more)) << screen.text(30);
  }
}

// The shipped help texts: every character on the screen's code page, every line within 79
// columns, and each page read whole.
TEST(Languages, ShippedHelpTextsFitTheScreen) {
  for (const std::string_view name :
       {kClassicHelpFile, kComfortEnglishHelpFile, kComfortGermanHelpFile}) {
    SCOPED_TRACE(std::string(name));
    const std::string text = test::readWholeFile(fs::path(VGASPRITE_SOURCE_DIR) / "data" / name);
    ASSERT_FALSE(text.empty());
    ASSERT_TRUE(isValidUtf8(text));
    for (std::string_view rest = text; !rest.empty();) {
      const auto decoded = decodeUtf8(rest);
      ASSERT_TRUE(decoded);
      EXPECT_TRUE(cp437FromCodePoint(decoded->codePoint))
          << "U+" << std::hex << static_cast<std::uint32_t>(decoded->codePoint);
      rest.remove_prefix(decoded->length);
    }
    for (const std::string& line : helpLines(text)) EXPECT_LT(line.size(), 80u) << line;
  }
  EXPECT_EQ(helpFileCandidates(kComfortEnglishHelpFile).front().filename(), "comfort-en.hlp");
  EXPECT_NE(helpFileCandidates(kComfortEnglishHelpFile).front(), fs::path("comfort-en.hlp"))
      << "comfort mode's help is not read from the current folder";
}

// The English help names every key command of the key handlers.
TEST(Languages, ComfortHelpNamesEveryKey) {
  for (const auto& [name, keys] : std::map<std::string, std::vector<std::string>>{
           {"comfort-en.hlp",
            {"  y ",          "  x ",     "  s ",         "  v ",   "  k ",        "  p ",
             "  f ",          "  o ",     "  + ",         "  - ",   "right arrow", "left arrow",
             "down arrow",    "up arrow", "Esc",          "Ctrl+Z", "Ctrl+Y",      "Ctrl+Shift+Z",
             "Alt+Enter",     "Ctrl+S",   "Ctrl+Shift+S", "Ctrl+C", "Ctrl+V",      "Ctrl+E",
             "Middle button", "Alt+left"}},
           {"comfort-de.hlp",
            {"  y ",
             "  x ",
             "  s ",
             "  v ",
             "  k ",
             "  p ",
             "  f ",
             "  o ",
             "  + ",
             "  - ",
             "Pfeil rechts",
             "Pfeil links",
             "Pfeil runter",
             "Pfeil hoch",
             "Esc",
             "Strg+Z",
             "Strg+Y",
             "Strg+Umschalt+Z",
             "Alt+Enter",
             "Strg+S",
             "Strg+Umschalt+S",
             "Strg+C",
             "Strg+V",
             "Strg+E",
             "Mittlere Maustaste",
             "Alt+linke"}}}) {
    const std::string text = test::readWholeFile(fs::path(VGASPRITE_SOURCE_DIR) / "data" / name);
    for (const std::string& key : keys) EXPECT_NE(text.find(key), std::string::npos) << name << key;
  }
}

// Classic mode speaks German whatever --lang or a lang command says: its outputs stay the same.
TEST(Languages, ClassicModeIgnoresTheLanguage) {
  const std::string actions =
      "mouse 100 100\npass 3\nmouse 172 440\npass 2\nmouse 98 440 left\npass\nmouse 98 440\n"
      "key a\npass\ndump out.raw\n";
  const Screen german = run(actions, {"ship.qba"});
  ScriptOptions english;
  english.language = Language::English;
  EXPECT_TRUE(run(actions, {"ship.qba"}, english).dump == german.dump) << "--lang en";
  EXPECT_TRUE(run("lang en\n" + actions, {"ship.qba"}).dump == german.dump) << "lang en";
  EXPECT_TRUE(run("mode comfort\nlang en\nmode classic\n" + actions, {"ship.qba"}).dump ==
              german.dump)
      << "lang en in comfort mode, then classic";
  EXPECT_TRUE(showsAt(german, 2, 60, "QBA-Dateien"));
  EXPECT_TRUE(showsAt(german, 27, 60, "Load: a"));
}

// The German comfort screen is classic mode's at start-up: the same words at the same places.
TEST(Languages, GermanComfortStartUpIsClassicsScreen) {
  const Screen comfort = run(startUp("de")).withoutNameLine();
  const Screen classic = run("mouse 100 100\npass 3\ndump out.raw\n");
  EXPECT_EQ(comfort.allText(), classic.allText());
}

// --lang en on the command line gives the English screen from the first full redraw on.
TEST(Languages, CommandLineLanguageFromTheStart) {
  ScriptOptions english;
  english.language = Language::English;
  const Screen screen = run("mode comfort\nmouse 100 100\npass 3\ndump out.raw\n", {}, english);
  EXPECT_TRUE(showsAt(screen, 28, 18, "  Save   ")) << screen.text(28);
  EXPECT_EQ(germanWordsOn(screen), std::vector<std::string>{});
}

// A recovery copy whose note is lost: the info panel says where Load and Save work now.
TEST(Languages, FolderUnknownInEachLanguage) {
  const fs::path folder = test::emptyTestFolder("language");
  const test::InFolder in(folder, folder / "state");
  ASSERT_EQ(runScriptText("mouse 172 440 left\npass\nmouse 172 440\ntype copy\npass\n").status, 0);
  for (const auto& [language, lines] : std::vector<std::pair<Language, std::vector<std::string>>>{
           {Language::English, {"Folder unknown:", "Load and Save work", "in the start folder"}},
           {Language::German, {"Ordner unbekannt:", "Laden und Speichern", "im Startordner"}}}) {
    ScriptOptions options;
    options.language = language;
    options.open = folder / "copy.qba";
    options.recoveredFrom = Editor::Origin{};
    ASSERT_EQ(runScriptText("mode comfort\npass 2\ndump out.raw\n", options).status, 0);
    const Screen screen{test::readWholeFile(folder / "out.raw")};
    for (std::size_t i = 0; i < lines.size(); ++i)
      EXPECT_TRUE(showsAt(screen, 17 + static_cast<int>(i), 60, lines[i]))
          << screen.text(17 + static_cast<int>(i));
  }
}

// Without a mouse the one line says so in the screen's language; classic mode's is English, as it
// always was.
TEST(Languages, MouseNotFoundInEachLanguage) {
  struct Case {
    EditorMode mode;
    Language language;
    const char* text;
  };
  for (const Case& c : {Case{EditorMode::Comfort, Language::English, "Mouse not found"},
                        Case{EditorMode::Comfort, Language::German, "Keine Maus gefunden"},
                        Case{EditorMode::Classic, Language::English, "Mouse not found"},
                        Case{EditorMode::Classic, Language::German, "Mouse not found"}}) {
    SCOPED_TRACE(c.text);
    test::TestHost host;
    host.driverPresent = false;
    Editor editor(host);
    setEditorMode(editor, c.mode);
    editor.settings.language = c.language;
    EXPECT_EQ(runEditor(editor), 0);
    test::ReferenceScreen expected;
    expected.text(1, 1, c.text, 15);
    EXPECT_TRUE(test::screenMatches(editor.canvas, expected.pixels));
  }
}

}  // namespace
}  // namespace vgasprite
