// The 8x16 display font: glyph n is code page 437 code n, one byte a row, bit 7 the leftmost pixel.
#pragma once

#include <array>

namespace vgasprite {

extern const std::array<std::array<unsigned char, 16>, 256> kVgaFont;

}  // namespace vgasprite
