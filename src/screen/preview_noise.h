// The grey noise of the preview box while no preview plays.
#pragma once

namespace vgasprite {

struct Editor;

// Fills the box (400..430, 200..230) column by column from the random source.
void fillPreviewNoise(Editor& editor);

}  // namespace vgasprite
