// Comfort mode's keys for its tools and files: f (fill), o (onion skin), Esc while a shape is
// anchored (drops the anchor), Ctrl+S, Ctrl+Shift+S, Ctrl+C, Ctrl+V and Ctrl+E. Classic mode has
// none of them.
#pragma once

namespace vgasprite {

struct Editor;

enum class KeyTaken { No, Yes };

// Runs before the key commands; KeyTaken::Yes when the key is used up and the key commands
// must not see it (Esc that dropped an anchor).
KeyTaken runToolKeys(Editor& editor);

}  // namespace vgasprite
