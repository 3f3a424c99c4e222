// The prompt line: echo at the text cursor, Backspace corrects, Enter ends, Esc may cancel.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vgasprite {

struct Editor;

// Prints the prompt at the cursor and reads a line with echo in the text colour; Enter ends it.
// Backspace removes the last typed character and blanks its cell; other control and extended
// keys are ignored. Returns code page 437 text.
std::string readLine(Editor& editor, std::string_view promptCp437);
// The same, but Esc ends it too and gives nothing: the line is cancelled.
std::optional<std::string> readCancellableLine(Editor& editor, std::string_view promptCp437);

}  // namespace vgasprite
