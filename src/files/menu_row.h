// The menu row: the New, Load, Save and Quit commands and the pass's step over the row.
#pragma once

#include <filesystem>

#include "core/editor.h"
#include "platform/safe_file/file_calls.h"

namespace vgasprite {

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

}  // namespace vgasprite
