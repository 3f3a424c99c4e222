// Comfort mode's Ctrl+S and Ctrl+Shift+S: save to the file last loaded or saved without a
// prompt, or under a name asked for as Save asks; either says in the info panel what it wrote.
#pragma once

namespace vgasprite {

struct Editor;

// Ctrl+S: to the file last loaded or saved; without one, as saveAs.
void quickSave(Editor& editor);
// Ctrl+Shift+S: Save's prompt and file list, always.
void saveAs(Editor& editor);

}  // namespace vgasprite
