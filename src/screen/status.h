// Hover feedback of the menu row and the status texts printed at the end of every pass.
#pragma once

#include <string_view>

namespace vgasprite {

struct Editor;

// The label printed again in colour 1 at row 28 and the column, with the pointer hidden.
void highlightMenuEntry(Editor& editor, std::string_view labelCp437, int column);

// The last step of every pass: the menu labels, the information texts and the preview frame
// (pressed in while the preview plays), printed over the pointer without hiding it.
void refreshStatus(Editor& editor);

}  // namespace vgasprite
