// The thumbnail strip and the marker row under it: choosing, clearing and the animation range.
#pragma once

namespace vgasprite {

struct Editor;

// Step 1 of a pass, on the pointer of the pass before: the range slots, or the refusal while
// the preview runs. Keeps 1 <= startFrame < endFrame <= 10.
void handleMarkerRow(Editor& editor);
// Left button over a thumbnail: that frame becomes the current one.
void selectThumbnail(Editor& editor);
// Right button over a thumbnail: every cell of that frame becomes 0.
void clearThumbnail(Editor& editor);

// Hit tests of slot f and thumbnail f (1..10).
bool pointerOverSlot(const Editor& editor, int frame);
bool pointerOverThumbnail(const Editor& editor, int frame);

}  // namespace vgasprite
