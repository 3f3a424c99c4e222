// The menu row: its hit zones and highlight, and the New, Load, Save and Quit commands.
#include "files/menu_row.h"

#include <utility>

#include "core/read_line.h"
#include "files/file_error_causes.h"
#include "files/file_list.h"
#include "files/strip_load_save.h"
#include "platform/cp437.h"
#include "platform/draw.h"
#include "screen/buttons.h"
#include "screen/grid.h"
#include "screen/pointer.h"
#include "screen/status.h"

namespace vgasprite {

namespace {

// The prompts at row 27, column 60; classic mode's are "Load: " and "Save: " in either language.
constexpr Phrase kLoadPrompt = Phrase{"Load: ", "Laden: "};
constexpr Phrase kSavePrompt = Phrase{"Save: ", "Speichern: "};
constexpr std::string_view kClassicLoadPrompt = "Load: ";
constexpr std::string_view kClassicSavePrompt = "Save: ";
// A recovery copy without its note, from row 17 in colour 4.
constexpr Phrase kFolderUnknown[] = {Phrase{"Folder unknown:", "Ordner unbekannt:"},
                                     Phrase{"Load and Save work", "Laden und Speichern"},
                                     Phrase{"in the start folder", "im Startordner"}};
// Comfort mode blanks the whole prompt line, up to the info panel's frame; classic mode as many
// cells as it always did.
constexpr int kPromptLineCells = 20;

std::string promptBlanks(const Editor& editor, int classicCells) {
  return std::string(editor.comfort() ? kPromptLineCells : classicCells, ' ');
}

void drawThumbnailOutlines(Canvas& canvas, int colour) {
  for (int f = 1; f <= kSpriteFrames; ++f) outlineThumbnail(canvas, f, colour);
}

std::string shownFileName(const Editor& editor) {
  return editor.state.fileName + std::string(kStripExtension);
}

// The name typed at a prompt; nothing when Esc or an empty Enter cancels the command, which
// then ends as a completed one does, without reading or writing a file.
std::optional<std::string> typedFileName(Editor& editor, std::string_view promptUtf8) {
  std::optional<std::string> typed = readCancellableLine(editor, cp437FromUtf8(promptUtf8));
  if (typed && typed->empty()) typed.reset();
  return typed;
}

enum class Command { Load, Quit, Save, New };

struct MenuEntry {
  const MenuLabel& label;
  Command command;
};

// In the order the pass tests them; the zones do not overlap.
constexpr MenuEntry kMenuEntries[] = {
    {kLoadLabel, Command::Load},
    {kQuitLabel, Command::Quit},
    {kSaveLabel, Command::Save},
    {kNewLabel, Command::New},
};

}  // namespace

void loadSprite(Editor& editor) {
  Canvas& canvas = editor.canvas;
  clearInfoPanel(canvas);
  drawThumbnailOutlines(canvas, 15);
  hidePointer(editor);
  showFileList(editor);
  canvas.setCursor(27, 60);
  const std::optional<std::string> typed =
      typedFileName(editor, editor.comfort() ? editor.say(kLoadPrompt) : kClassicLoadPrompt);
  canvas.setCursor(27, 60);
  canvas.printText(promptBlanks(editor, 13), LineBreak::Yes);
  if (typed) {
    editor.state.fileName = *typed;
    const StripLoadResult result = loadStripFile(editor);
    if (result.ok()) {
      editor.rememberStoredFrames();
      editor.spriteFile = typedFilePath(editor);
      editor.host.showFileName(typedFilePath(editor));
    } else
      showFileError(editor, "Nicht geladen:", shownFileName(editor), result.germanCause());
  }
  markCurrentThumbnail(editor);
  markedFrameBall(editor);
  showPointer(editor);
  clearInfoPanel(canvas);
}

namespace {

// A file's name as if it had been typed: without the extension, in code page 437.
std::string typedNameOf(const std::filesystem::path& file) {
  std::string name = file.filename().string();
  if (name.size() > kStripExtension.size()) {
    std::string extension = name.substr(name.size() - kStripExtension.size());
    for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (extension == kStripExtension) name.resize(name.size() - kStripExtension.size());
  }
  return cp437FromFileName(name);
}

}  // namespace

void openSpriteFile(Editor& editor, const std::filesystem::path& path) {
  std::error_code ec;
  const std::filesystem::path file = std::filesystem::absolute(path, ec).lexically_normal();
  const std::filesystem::path shown = ec ? path : file;
  editor.fileFolder = shown.parent_path();
  editor.state.fileName = typedNameOf(shown);

  // Load's steps, without the file list and the prompt.
  Canvas& canvas = editor.canvas;
  clearInfoPanel(canvas);
  drawThumbnailOutlines(canvas, 15);
  hidePointer(editor);
  const StripLoadResult result = loadStripFile(editor, shown);
  bool folderUnknown = false;
  if (result.ok() && editor.recoveredFrom) {
    // A recovery copy goes on where its session ended: in its folder, under its name. The copy
    // stays in the list, so only changes made from here on need a copy of their own. Without a
    // known folder Load and Save work in the folder the editor was started in, never in the
    // folder of the copies, which the rotation empties.
    const Editor::Origin origin = *std::exchange(editor.recoveredFrom, std::nullopt);
    editor.rememberStoredFrames();
    folderUnknown = origin.folder.empty();
    editor.fileFolder = origin.folder;
    editor.state.fileName = origin.fileName.empty() ? "" : typedNameOf(origin.fileName);
    const std::filesystem::path folder =
        folderUnknown ? std::filesystem::current_path(ec) : editor.fileFolder;
    editor.host.showFileName(origin.fileName.empty() ? folder : folder / origin.fileName);
    if (!origin.fileName.empty()) editor.spriteFile = folder / origin.fileName;
  } else if (result.ok()) {
    editor.rememberStoredFrames();
    editor.spriteFile = shown;
    editor.host.showFileName(shown);
  } else {
    showFileError(editor, "Nicht geladen:", cp437FromFileName(shown.filename().string()),
                  result.germanCause());
  }
  markCurrentThumbnail(editor);
  markedFrameBall(editor);
  showPointer(editor);
  clearInfoPanel(canvas);
  if (folderUnknown) {
    const int textColour = canvas.textColour();
    canvas.setTextColour(4);
    int row = 17;
    for (const Phrase line : kFolderUnknown) {
      canvas.setCursor(row++, 60);
      canvas.printText(cp437FromUtf8(editor.say(line)), LineBreak::Yes);
    }
    canvas.setTextColour(textColour);
  }
}

void saveSprite(Editor& editor, const WriteOptions& options) {
  Canvas& canvas = editor.canvas;
  drawThumbnailOutlines(canvas, 0);
  hidePointer(editor);
  clearInfoPanel(canvas);
  showFileList(editor);
  const std::string blanks = promptBlanks(editor, 14);
  canvas.setCursor(27, 60);
  canvas.printText(blanks, LineBreak::Yes);
  canvas.setCursor(27, 60);
  const std::optional<std::string> typed =
      typedFileName(editor, editor.comfort() ? editor.say(kSavePrompt) : kClassicSavePrompt);
  canvas.setCursor(27, 60);
  canvas.printText(blanks, LineBreak::Yes);
  drawBox(canvas, kStripX1, kStripY1, kStripX2, kStripY2, 0);
  if (typed) {
    editor.state.fileName = *typed;
    const FileResult result = saveStripFile(editor, options);
    if (result.ok()) {
      editor.rememberStoredFrames();
      editor.frameListener->framesSaved(editor);
      editor.spriteFile = typedFilePath(editor);
      editor.host.showFileName(typedFilePath(editor));
    } else {
      showFileError(editor, "Nicht gespeichert:", shownFileName(editor), germanCause(result));
    }
  }
  showPointer(editor);
  clearInfoPanel(canvas);
  // The outlines end as the full redraw leaves them: white, the current frame's red.
  markCurrentThumbnail(editor);
}

void newSprite(Editor& editor) {
  editor.frameListener->framesReplacing(editor);
  editor.canvas.clearScreen();
  showPointer(editor);
  forEachSpriteCell([&](int f, int x, int y) { editor.frames.at(f, x, y) = 0; });
  hidePointer(editor);
  editor.canvas.setTextColour(15);
  editor.state.markedFrame = 1;
  editor.state.currentFrame = 1;
}

void quitEditor(Editor& editor) { editor.endProgram(0); }

PassOutcome handleMenuRow(Editor& editor) {
  if (editor.fileToOpen) {
    const std::filesystem::path path = *editor.fileToOpen;
    editor.fileToOpen.reset();
    openSpriteFile(editor, path);
  } else if (const auto dropped = editor.host.takeDroppedFile()) {
    openSpriteFile(editor, *dropped);
  }
  const EditorState& s = editor.state;
  for (const MenuEntry& entry : kMenuEntries) {
    if (!pointerOverLabel(s, entry.label)) continue;
    highlightMenuEntry(editor, entry.label);
    // Comfort mode runs a command once per press, not again while the button stays held.
    if (s.leftButton != -1 || !pressBegins(editor, editor.press.left)) continue;
    switch (entry.command) {
      case Command::Load:
        loadSprite(editor);
        break;
      case Command::Quit:
        quitEditor(editor);
      case Command::Save:
        saveSprite(editor);
        break;
      case Command::New:
        newSprite(editor);
        return PassOutcome::RestartMainLoop;
    }
  }
  return PassOutcome::Continue;
}

}  // namespace vgasprite
