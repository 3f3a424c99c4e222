// Comfort mode's Ctrl+E: the preview's range as a looping GIF at the preview's pace and the ten
// frames as a PNG strip, beside the file last loaded or saved (or under a name asked for).
#pragma once

#include "platform/sprite_export.h"

namespace vgasprite {

struct Editor;

// What Ctrl+E hands the host, with the files at `base` plus ".gif" and ".png".
SpriteExport spriteExportOf(const Editor& editor, const std::filesystem::path& base);
// The hundredths of a second the preview shows each frame at the editor's speed and pass rate.
int previewFrameDelay(const Editor& editor);

// Ctrl+E: asks for a name when no file was loaded or saved (Esc or an empty name cancels), has
// the host write the two files and names them in the info panel.
void exportSprite(Editor& editor);

}  // namespace vgasprite
