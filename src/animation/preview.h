// The preview box: Play, Stop and Pause, the speed buttons and one tick per pass.
#pragma once

namespace vgasprite {

struct Editor;

// "+" and "-" beside the box: speed within 2..99, the readout printed again.
void handleSpeedButtons(Editor& editor);
// Play, Stop and Pause, in that order, each under the left button.
void handlePreviewButtons(Editor& editor);
// One tick while the preview runs (and is not paused, or a single step was asked for): the
// shown frame's thumbnail is copied from the strip into the box.
void previewTick(Editor& editor);

}  // namespace vgasprite
