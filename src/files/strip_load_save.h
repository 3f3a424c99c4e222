// The strip file on the editor's screen: Save captures the strip and writes it, Load checks a
// file, pastes it and reads the frames back; a failure's message in the info panel.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/editor.h"
#include "files/strip_file.h"

namespace vgasprite {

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
// The same, to the file at `path` (comfort mode's quick save: the file last loaded or saved).
FileResult saveStripFile(Editor& editor, const std::filesystem::path& path,
                         const WriteOptions& options = {});

// Reads and checks the file before touching anything; then copies the payload into
// stripBuffer, pastes it on the cleared strip, makes frame 1 current and reads frames 1..10
// back from the screen, drawing frame 1's grid cells as they are read. A file that fails leaves
// the frames, stripBuffer and the screen as they were. Without a path: the typed file.
StripLoadResult loadStripFile(Editor& editor, const std::filesystem::path& path);
StripLoadResult loadStripFile(Editor& editor);

// A failed load or save in the info panel. Classic mode: the title, the file name and the cause
// in colour 4, a beep, two seconds or a key (which is used up), then the panel cleared. Comfort
// mode: the message of the last failure in the screen's language, kept until the next key or
// click, and a beep; no wait. Texts are UTF-8, the name code page 437.
void showFileError(Editor& editor, std::string_view titleUtf8, std::string_view nameCp437,
                   std::string_view causeUtf8);

// Comfort mode's form of a failure: its title, the name and its cause in the screen's language,
// kept in the panel until the next key or click, and a beep; the editor goes on at once.
void postFileFailure(Editor& editor, std::string_view nameCp437,
                     const Editor::FileFailure& failure);

}  // namespace vgasprite
