// The prompt line: echo at the text cursor, Backspace corrects, Enter ends, Esc may cancel.
#include "core/read_line.h"

#include <algorithm>

#include "core/editor.h"
#include "platform/key_codes.h"

namespace vgasprite {

namespace {

// Reads one line of text key by key, keeping the string and its echo on the canvas in step. Both
// public functions share one loop and differ only in whether Esc cancels.
enum class Escape { Ignored, Cancels };

// Comfort mode keeps the echo inside the cells up to this column, the information panel's
// edge: a longer line shows its end.
constexpr int kLastEchoColumn = 79;

void echoInsideTheLine(Canvas& canvas, int row, int column, const std::string& line) {
  const std::size_t room = static_cast<std::size_t>(std::max(kLastEchoColumn - column + 1, 1));
  std::string shown = line.size() > room ? line.substr(line.size() - room) : line;
  const std::size_t end = shown.size();
  shown.resize(room, ' ');
  canvas.setCursor(row, column);
  canvas.printText(shown, LineBreak::No);
  canvas.setCursor(row, column + static_cast<int>(std::min(end, room - 1)));
}

std::optional<std::string> readLineUntil(Editor& editor, std::string_view promptCp437,
                                         Escape escape) {
  Canvas& canvas = editor.canvas;
  canvas.printText(promptCp437, LineBreak::No);
  const int row = canvas.cursorRow(), column = canvas.cursorColumn();
  const bool keepInside = editor.comfort();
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
      if (keepInside) {
        echoInsideTheLine(canvas, row, column, line);
        continue;
      }
      canvas.setCursor(canvas.cursorRow(), canvas.cursorColumn() - 1);
      canvas.printChar(' ');
      canvas.setCursor(canvas.cursorRow(), canvas.cursorColumn() - 1);
      continue;
    }
    if (code < 32 || code == 127) continue;
    line += static_cast<char>(code);
    if (keepInside)
      echoInsideTheLine(canvas, row, column, line);
    else
      canvas.printChar(code);
  }
}

}  // namespace

std::string readLine(Editor& editor, std::string_view promptCp437) {
  // Dereferencing is valid because nullopt is returned only for Escape::Cancels.
  return *readLineUntil(editor, promptCp437, Escape::Ignored);
}

std::optional<std::string> readCancellableLine(Editor& editor, std::string_view promptCp437) {
  return readLineUntil(editor, promptCp437, Escape::Cancels);
}

}  // namespace vgasprite
