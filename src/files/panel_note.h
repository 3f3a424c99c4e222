// A short note in the info panel: what a comfort command wrote, or why it could not.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vgasprite {

struct Editor;

// Blanks the panel's rows 20..26 and prints the title (UTF-8) and then each name (code page
// 437), a name over as many lines of 20 columns as it needs, in colour 15. The note stays until
// the panel is cleared (Load, Save, the file list).
void showPanelNote(Editor& editor, std::string_view titleUtf8,
                   const std::vector<std::string>& namesCp437);

}  // namespace vgasprite
