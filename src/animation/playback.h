// Full-screen playback of the animation range in the 320 x 200 mode, until a key.
#pragma once

namespace vgasprite {

struct Editor;

// Ticks between one-pixel moves of the walking frame: speed / 2, halves to even, and 1 for
// speed 1.
int moveInterval(int speed);

// Switches to the playback mode, lays out the film strip and walks the range across the top
// until a key is read (the key is used up). Writes nothing of the editor's state; the caller
// sets the editor mode again.
void runPlayback(Editor& editor);

}  // namespace vgasprite
