// Comfort mode's own keys, run after the key commands: undo and redo of the frame history.
#pragma once

namespace vgasprite {

struct Editor;

// Ctrl+Z puts the latest step of the history back, Ctrl+Y and Ctrl+Shift+Z take it again; the
// changed frames' thumbnails, the marks and the grid are drawn anew. Then whatever the key
// commands changed becomes a step. Nothing in classic mode.
void runHistoryKeys(Editor& editor);

}  // namespace vgasprite
