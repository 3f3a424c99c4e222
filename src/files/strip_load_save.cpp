// The strip file on the editor's screen: capture and write, check, paste and read back, and the
// message a failure leaves in the info panel.
#include "files/strip_load_save.h"

#include <algorithm>
#include <cstdio>

#include "files/file_error_causes.h"
#include "platform/cp437.h"
#include "platform/safe_file/state_folder.h"
#include "screen/buttons.h"
#include "screen/grid.h"

namespace vgasprite {

namespace {

constexpr int kPanelColumn = 60;
constexpr int kPanelWidth = 20;  // columns 60..79 lie inside the panel's frame
constexpr int kPanelLastRow = 26;
constexpr int kNameLines = 3;

constexpr Phrase kNotLoaded{"Not loaded:", "Nicht geladen:"};
constexpr Phrase kNotSaved{"Not saved:", "Nicht gespeichert:"};

void noteFailure(Editor& editor, Phrase title, const CauseText& cause) {
  editor.lastFileFailure = {title, cause.en, cause.de};
}

}  // namespace

std::string StripLoadResult::germanCause() const {
  if (!file.ok()) return vgasprite::germanCause(file);
  return vgasprite::germanCause(check.problem);
}

std::filesystem::path typedFilePath(const Editor& editor) {
  return editor.fileFolder / stripFilePath(editor.state.fileName);
}

FileResult saveStripFile(Editor& editor, const WriteOptions& options) {
  return saveStripFile(editor, typedFilePath(editor), options);
}

FileResult saveStripFile(Editor& editor, const std::filesystem::path& path,
                         const WriteOptions& options) {
  std::vector<std::uint8_t>& buffer = editor.state.stripBuffer;
  (void)captureStrip(editor.canvas, buffer);  // the strip lies on the screen, the buffer holds it
  // The state folder holds the recovery copies and backups, which their rotations remove: a
  // sprite saved there would be lost.
  std::string noState;
  if (const auto state = stateFolder(noState); state && isInsideFolder(path, *state)) {
    FileResult refused;
    refused.failedStep = FileStep::Target;
    refused.errorNumber = EPERM;
    refused.detail = "it lies in the state folder " + state->string();
    noteFailure(editor, kNotSaved,
                {"it would lie in the folder of the recovery copies, which is emptied. Save "
                 "somewhere else.",
                 "sie l\u00e4ge im Ordner der Wiederherstellungskopien, der geleert wird. "
                 "Woanders speichern."});
    return refused;
  }
  FileResult result = writeFile(path, stripFileFromBuffer(buffer), options);
  if (!result.ok()) noteFailure(editor, kNotSaved, comfortCause(result, FileAction::Save));
  return result;
}

StripLoadResult loadStripFile(Editor& editor) {
  return loadStripFile(editor, typedFilePath(editor));
}

StripLoadResult loadStripFile(Editor& editor, const std::filesystem::path& path) {
  StripLoadResult result;
  const ReadResult read = readStripFileBytes(path);
  result.file = read.status;
  if (!result.file.ok()) {
    noteFailure(editor, kNotLoaded, comfortCause(result.file, FileAction::Load));
    return result;
  }
  result.check = checkStripFile(read.bytes);
  if (!result.check.ok()) {
    noteFailure(editor, kNotLoaded, comfortCause(result.check.problem, read.bytes.size()));
    return result;
  }

  editor.frameListener->framesReplacing(editor);
  copyPayloadToStripBuffer(read.bytes, result.check, editor.state.stripBuffer);
  (void)pasteStrip(editor.canvas, editor.state.stripBuffer);  // its size was checked above
  editor.state.currentFrame = 1;
  // Frame 1 is now the current one: its grid cells are drawn as they are read.
  forEachSpriteCell([&](int f, int x, int y) {
    const int colour = readStripCell(editor.canvas, f, x, y);
    editor.frames.at(f, x, y) = static_cast<std::int16_t>(colour);
    if (f == 1) drawGridCell(editor, x, y, colour);
  });
  return result;
}

void postFileFailure(Editor& editor, std::string_view nameCp437,
                     const Editor::FileFailure& failure) {
  const std::string cause = editor.language() == Language::English ? failure.en : failure.de;
  std::vector<std::string> lines{cp437FromUtf8(editor.say(failure.title))};
  for (std::size_t at = 0; at < nameCp437.size() && lines.size() <= kNameLines; at += kPanelWidth)
    lines.emplace_back(nameCp437.substr(at, kPanelWidth));
  for (std::string& line : panelLines(cause)) lines.push_back(std::move(line));
  postMessage(editor, std::move(lines));
  editor.host.beep();
}

void showFileError(Editor& editor, std::string_view titleUtf8, std::string_view nameCp437,
                   std::string_view causeUtf8) {
  // The file named on the command line: also on standard error, in English as every line there.
  if (editor.fileFailureToStandardError) {
    const Editor::FileFailure& failure = editor.lastFileFailure;
    std::fprintf(stderr, "vgasprite: %s %s: %s\n", std::string(failure.title.en).c_str(),
                 utf8FromCp437(nameCp437).c_str(), failure.en.c_str());
  }
  if (editor.comfort()) {
    postFileFailure(editor, nameCp437, editor.lastFileFailure);
    return;
  }
  Canvas& canvas = editor.canvas;
  clearInfoPanel(canvas);
  std::vector<std::string> lines{cp437FromUtf8(titleUtf8)};
  // The name as typed, in whole panel lines; a very long one is cut.
  for (int i = 0; i < kNameLines && !nameCp437.empty(); ++i) {
    lines.emplace_back(nameCp437.substr(0, kPanelWidth));
    nameCp437.remove_prefix(std::min<std::size_t>(kPanelWidth, nameCp437.size()));
  }
  // At blanks into panel lines; a word longer than a line is cut.
  for (std::string& line : panelLines(causeUtf8, kPanelWidth)) lines.push_back(std::move(line));

  const int textColour = canvas.textColour();
  canvas.setTextColour(4);
  int row = 2;
  for (const std::string& line : lines) {
    if (row > kPanelLastRow) break;
    canvas.setCursor(row++, kPanelColumn);
    canvas.printText(line, LineBreak::Yes);
  }
  canvas.setTextColour(textColour);
  editor.host.beep();
  editor.host.waitSecondsOrKey(2);
  // A key pressed to dismiss the message must not also run a command (Esc would quit).
  editor.host.readKey();
  clearInfoPanel(canvas);
}

}  // namespace vgasprite
