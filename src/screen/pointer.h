// The editor's own pointer: a crosshair pasted with XOR, so a second paste removes it.
#pragma once

namespace vgasprite {

struct Editor;

// On the black screen with the pointer at (10, 10): draws, captures and removes the crosshair.
void buildPointerImage(Editor& editor);
// Pastes the image at (mouseX - 6, mouseY - 6) and remembers that corner.
void showPointer(Editor& editor);
// Pastes the image at the corner where it was last shown.
void hidePointer(Editor& editor);
// Step 3 of a pass: hide, read the pointer source (classic mode) or take the pointer of the
// pass's input (comfort mode), clamp, show.
void readPointer(Editor& editor);

}  // namespace vgasprite
