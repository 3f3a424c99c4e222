// Comfort mode's Ctrl+C and Ctrl+V: the current frame copied, and pasted over the current frame.
#pragma once

namespace vgasprite {

struct Editor;

// Keeps the current frame for Ctrl+V and hands it to the host (the page puts it on the system
// clipboard as a PNG).
void copyCurrentFrame(Editor& editor);
// Writes the frame the host's clipboard holds (the page's system clipboard), else the one
// Ctrl+C kept, over the current frame; nothing when there is neither.
void pasteOverCurrentFrame(Editor& editor);

}  // namespace vgasprite
