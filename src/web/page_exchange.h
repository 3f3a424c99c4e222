// Comfort mode's exchanges with the page around the editor: the export downloaded, the frame on
// the system clipboard and read back from it.
#pragma once

#include "platform/sprite_export.h"

namespace vgasprite {

// Ctrl+E: the page makes the GIF and the PNG strip and downloads them.
void downloadExport(const SpriteExport& sprite);
// Ctrl+C: the frame on the system clipboard as a PNG, where the browser allows it.
void putFrameOnClipboard(const FramePixels& pixels);
// Ctrl+V: the page reads the system clipboard and calls vgasprite_pasted with what it found.
void readFrameFromClipboard();

}  // namespace vgasprite
