// The note rows at the foot of the info panel.
#include "files/panel_note.h"

#include <algorithm>

#include "core/editor.h"
#include "platform/cp437.h"

namespace vgasprite {

namespace {

// Columns 60..79 and seven rows, ending just above the Load and Save prompt at row 27.
constexpr int kColumn = 60, kWidth = 20, kFirstRow = 20, kLastRow = 26;

}  // namespace

void showPanelNote(Editor& editor, std::string_view titleUtf8,
                   const std::vector<std::string>& namesCp437) {
  Canvas& canvas = editor.canvas;
  const int textColour = canvas.textColour();
  canvas.setTextColour(15);
  for (int row = kFirstRow; row <= kLastRow; ++row) {
    canvas.setCursor(row, kColumn);
    canvas.printText(std::string(kWidth, ' '), LineBreak::No);
  }
  std::vector<std::string> lines{cp437FromUtf8(titleUtf8)};
  for (std::string_view name : namesCp437) {
    // Cuts the name into pieces of 20: 45 characters give 20, 20 and 5. Only the view shrinks, not
    // the caller's string; an empty name adds no line.
    while (!name.empty()) {
      lines.emplace_back(name.substr(0, kWidth));
      name.remove_prefix(std::min<std::size_t>(kWidth, name.size()));
    }
  }
  int row = kFirstRow;
  for (const std::string& line : lines) {
    // The title takes one row, cut at 20 columns rather than wrapped, which leaves six for names;
    // further lines are dropped.
    if (row > kLastRow) break;
    canvas.setCursor(row++, kColumn);
    canvas.printText(line.substr(0, kWidth), LineBreak::No);
  }
  canvas.setTextColour(textColour);
}

}  // namespace vgasprite
