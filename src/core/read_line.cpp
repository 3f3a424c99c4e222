// The prompt line: echo at the text cursor, Backspace corrects, Enter ends, Esc may cancel.
#include "core/read_line.h"

#include "core/editor.h"
#include "platform/key_codes.h"

namespace vgasprite {

namespace {

enum class Escape { Ignored, Cancels };

std::optional<std::string> readLineUntil(Editor& editor, std::string_view promptCp437,
                                         Escape escape) {
  Canvas& canvas = editor.canvas;
  canvas.printText(promptCp437, LineBreak::No);
  std::string line;
  for (;;) {
    editor.host.waitForKey();
    const std::string key = editor.host.readKey();
    if (key.size() != 1) continue;  // nothing, or an extended key
    const auto code = static_cast<unsigned char>(key[0]);
    if (code == kEnterCode) return line;
    if (code == kEscCode && escape == Escape::Cancels) return std::nullopt;
    if (code == kBackspaceCode) {
      if (line.empty()) continue;
      line.pop_back();
      canvas.setCursor(canvas.cursorRow(), canvas.cursorColumn() - 1);
      canvas.printChar(' ');
      canvas.setCursor(canvas.cursorRow(), canvas.cursorColumn() - 1);
      continue;
    }
    if (code < 32 || code == 127) continue;
    line += static_cast<char>(code);
    canvas.printChar(code);
  }
}

}  // namespace

std::string readLine(Editor& editor, std::string_view promptCp437) {
  return *readLineUntil(editor, promptCp437, Escape::Ignored);
}

std::optional<std::string> readCancellableLine(Editor& editor, std::string_view promptCp437) {
  return readLineUntil(editor, promptCp437, Escape::Cancels);
}

}  // namespace vgasprite
