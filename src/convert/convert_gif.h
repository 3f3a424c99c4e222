// Animated GIF encoding through giflib: equal-sized indexed frames that loop for ever.
//
//   GifAnimation animation{.width = 60, .height = 60, .palette = spriteColours(), .delay = 10};
//   animation.frames.push_back(pixels);        // width * height colour indices per frame
//   std::vector<std::uint8_t> bytes;
//   PngResult r = encodeGif(animation, bytes);  // r.error says what went wrong
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "convert/png_image.h"
#include "platform/canvas.h"

namespace vgasprite {

struct GifAnimation {
  int width = 0;
  int height = 0;
  std::vector<std::vector<std::uint8_t>> frames;  // width * height indices each, row by row
  std::span<const Rgb> palette;                   // 2..256 colours
  int delay = 10;                                 // hundredths of a second per frame
  std::optional<int> transparentIndex;
};

// A GIF89a with the NETSCAPE2.0 block asking for endless looping, one image per frame.
PngResult encodeGif(const GifAnimation& animation, std::vector<std::uint8_t>& out);

}  // namespace vgasprite
