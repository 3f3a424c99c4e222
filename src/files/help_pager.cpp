// The help button and the help screen: the help text shown page by page by the editor itself.
#include "files/help_pager.h"

#include <system_error>

#include "platform/cp437.h"
#include "platform/key_codes.h"
#include "platform/safe_file/input_file.h"

namespace vgasprite {

namespace {

constexpr std::size_t kHelpFileLimit = 4 << 20;  // far more than any help text
constexpr std::size_t kScreenColumns = 80;
// The row just below a full page: text fills rows 1..29 (kHelpPageLines), so the prompt overwrites
// no line.
constexpr int kMoreRow = 30;
// At row 30 while more pages follow.
constexpr Phrase kMore = Phrase{"-- More --", "-- Mehr --"};
// The page shown when the help text was found nowhere, around its file name.
constexpr Phrase kMissingBefore = Phrase{"The help file \"", "Die Hilfedatei \""};
constexpr Phrase kMissingAfter = Phrase{"\" was not found.", "\" wurde nicht gefunden."};

std::string waitAndTakeKey(Editor& editor) {
  editor.host.waitForKey();
  return editor.host.readKey();
}

// Esc and "q" leave the help at any page, as the usual pagers do.
bool leavesHelp(std::string_view key) { return key == kEscKey || key == "q" || key == "Q"; }

}  // namespace

std::string_view helpFileName(const Editor& editor) {
  if (!editor.comfort()) return kClassicHelpFile;
  return editor.language() == Language::English ? kComfortEnglishHelpFile : kComfortGermanHelpFile;
}

// Builds paths only and does not test whether they exist; showHelp tries them in this order. The
// bare name added for the classic file is relative, so it resolves against the current folder.
std::vector<std::filesystem::path> helpFileCandidates(std::string_view name) {
  std::vector<std::filesystem::path> candidates;
  if (name == kClassicHelpFile) candidates.emplace_back(name);
  std::error_code ec;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
  // A program at /opt/x/bin/prog gives /opt/x/bin/../share/vgasprite/ plus the name. When the link
  // cannot be read, this candidate is left out and the fixed folders still follow.
  if (!ec) candidates.push_back(program.parent_path() / ".." / "share" / "vgasprite" / name);
  candidates.push_back(std::filesystem::path(VGASPRITE_INSTALLED_DATA_DIR) / name);
  // A run from the build tree.
  candidates.push_back(std::filesystem::path(VGASPRITE_SOURCE_DATA_DIR) / name);
  return candidates;
}

std::vector<std::string> helpLines(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a byte order mark
  // Converted before the split, because the tab stops and the cut at 80 count bytes: in code page
  // 437 one byte is one screen column, in UTF-8 it need not be.
  const std::string screenText = isValidUtf8(text) ? cp437FromUtf8(text) : std::string(text);
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < screenText.size()) {
    std::size_t end = screenText.find('\n', at);
    if (end == std::string::npos) end = screenText.size();
    std::string_view raw(screenText.data() + at, end - at);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    std::string line;
    for (const char ch : raw) {
      // A tab adds 1 to 8 spaces: after 3 characters 8 - 3 = 5, after 8 characters a full 8.
      if (ch == '\t')
        line.append(8 - line.size() % 8, ' ');
      else
        line += ch;
      if (line.size() >= kScreenColumns) break;
    }
    line.resize(std::min(line.size(), kScreenColumns));
    lines.push_back(std::move(line));
    // Steps over the newline, so a final one adds no empty line: "a\n\nb\n" gives "a", "" and "b".
    // Empty text gives no lines at all.
    at = end + 1;
  }
  return lines;
}

void showHelpPages(Editor& editor, const std::optional<std::vector<std::string>>& lines) {
  Canvas& canvas = editor.canvas;
  canvas.clearScreen();
  canvas.setTextColour(15);
  const std::vector<std::string> missing{cp437FromUtf8(std::string(editor.say(kMissingBefore)) +
                                                       std::string(helpFileName(editor)) +
                                                       std::string(editor.say(kMissingAfter)))};
  const std::vector<std::string>& text = lines ? *lines : missing;
  // The loop ends only from inside. With 60 lines the pages start at 0, 29 and 58, and 58 + 29 >=
  // 60 makes the third the last. Exactly 29 lines, or none, make a single page without the prompt.
  for (std::size_t start = 0;; start += kHelpPageLines) {
    for (std::size_t i = start; i < text.size() && i < start + kHelpPageLines; ++i) {
      canvas.setCursor(static_cast<int>(i - start) + 1, 1);
      canvas.printText(text[i], LineBreak::No);
    }
    if (start + kHelpPageLines >= text.size()) break;
    canvas.setCursor(kMoreRow, 1);
    canvas.printText(editor.say(kMore), LineBreak::No);
    const bool leave = leavesHelp(waitAndTakeKey(editor));
    // Cleared before the key is acted on, so leaving early and turning the page both start from an
    // empty screen.
    canvas.clearScreen();
    if (leave) return;
  }
  // The last page waits too, or it would vanish at once; here any key ends the help.
  waitAndTakeKey(editor);
  canvas.clearScreen();
}

// The first candidate that reads without error wins, even an empty one. If none does, `lines`
// stays absent and the pager shows the missing-file page.
void showHelp(Editor& editor) {
  std::optional<std::vector<std::string>> lines;
  for (const auto& candidate : helpFileCandidates(helpFileName(editor))) {
    const ReadResult read = readFileBytes(candidate, kHelpFileLimit);
    if (!read.status.ok()) continue;
    lines = helpLines(
        std::string_view(reinterpret_cast<const char*>(read.bytes.data()), read.bytes.size()));
    break;
  }
  showHelpPages(editor, lines);
}

PassOutcome handleHelpButton(Editor& editor) {
  if (!leftButtonActs(editor, editor.state.widgets.helpButton, kHitZones.helpButton))
    return PassOutcome::Continue;
  showHelp(editor);
  // The pager has cleared the editor's screen, so the pass cannot simply continue.
  return PassOutcome::RestartMainLoop;
}

}  // namespace vgasprite
