// The files of comfort mode's Ctrl+E for the hosts that write files (the window and the script
// host): the GIF of the preview's frames and the PNG strip, each through the one file writer.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/safe_file/file_result.h"
#include "platform/sprite_export.h"

namespace vgasprite {

// Encodes both files first, then writes the GIF and the PNG; a file that cannot be encoded or
// written is the result's failure, and nothing is written when an encoding fails.
FileResult writeSpriteExport(const SpriteExport& sprite);

// The two encodings alone (for tests and the writer above).
FileResult encodeSpriteExport(const SpriteExport& sprite, std::vector<std::uint8_t>& gif,
                              std::vector<std::uint8_t>& png);

}  // namespace vgasprite
