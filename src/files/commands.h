// The commands of the menu row (New, Load, Save, Quit), the strip file on the editor's screen,
// the file list and the help pager.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/editor.h"
#include "files/strip_file.h"

namespace vgasprite {

// --- The strip file on the editor's screen ------------------------------------------------

struct [[nodiscard]] StripLoadResult {
  FileResult file;   // opening and reading
  StripCheck check;  // the content, once read
  bool ok() const { return file.ok() && check.ok(); }
  std::string germanCause() const;
};

// The file a typed `fileName` names: with ".qba" appended, relative to the editor's folder.
std::filesystem::path typedFilePath(const Editor& editor);

// Captures the strip into stripBuffer and writes the typed file atomically. The strip must
// show the thumbnails with their outlines in colour 0.
FileResult saveStripFile(Editor& editor, const WriteOptions& options = {});

// Reads and checks the file before touching anything; then copies the payload into
// stripBuffer, pastes it on the cleared strip, makes frame 1 current and reads frames 1..10
// back from the screen, drawing frame 1's grid cells as they are read. A file that fails leaves
// the frames, stripBuffer and the screen as they were. Without a path: the typed file.
StripLoadResult loadStripFile(Editor& editor, const std::filesystem::path& path);
StripLoadResult loadStripFile(Editor& editor);

// A failed load or save in the info panel: the title, the file name and the cause in colour 4,
// a beep, two seconds or a key (which is used up), then the panel cleared. Texts are UTF-8, the
// name code page 437.
void showFileError(Editor& editor, std::string_view titleUtf8, std::string_view nameCp437,
                   std::string_view causeUtf8);

// --- Menu row -----------------------------------------------------------------------------

void loadSprite(Editor& editor);
// Loads the file as Load loads a typed name, with the same checks and messages, but without the
// file list and the prompt; Load and Save then work in the file's folder. For a file named on
// the command line or dropped on the window.
void openSpriteFile(Editor& editor, const std::filesystem::path& path);
void saveSprite(Editor& editor, const WriteOptions& options = {});
// Clears the screen and frames 1..10; the caller restarts the outer loop.
void newSprite(Editor& editor);
[[noreturn]] void quitEditor(Editor& editor);
// Steps 11 to 14 of a pass: first a file waiting to be opened (from the command line, then one
// dropped on the window), then highlight and command of "Laden", "Ende", "Speichern", "Neu".
PassOutcome handleMenuRow(Editor& editor);

// --- File list ----------------------------------------------------------------------------

// The regular files of the folder named *.qba or *.QBA with a name before the dot, sorted by the
// bytes of the file name, without the extension (file system bytes).
std::vector<std::string> listStripFiles(const std::filesystem::path& folder);
// A file system name as code page 437: a character the code page lacks becomes "?".
std::string cp437FromFileName(std::string_view name);
// The title and the names of the editor's folder in the info panel.
void showFileList(Editor& editor);

// --- Help ---------------------------------------------------------------------------------

inline constexpr int kHelpPageLines = 29;

// Where the help text is looked for, in order: the current folder, the data folder next to the
// program, the installed copy, the source tree.
std::vector<std::filesystem::path> helpFileCandidates();
// The help text as screen lines: UTF-8 when valid, else code page 437; tabs to multiples of 8,
// each line cut at column 80.
std::vector<std::string> helpLines(std::string_view text);
// Shows the help text page by page; `lines` absent means the file was not found. Esc or "q"
// at a page leaves it at once.
void showHelpPages(Editor& editor, const std::optional<std::vector<std::string>>& lines);
void showHelp(Editor& editor);
PassOutcome handleHelpButton(Editor& editor);

}  // namespace vgasprite
