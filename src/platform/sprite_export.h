// What comfort mode's Ctrl+E hands the host: the preview's frames for an animated GIF and the
// ten frames as a strip, as colour indices, and where they go.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/safe_file/file_result.h"

namespace vgasprite {

// One frame as an image: 30 x 30 colour indices, row by row from the top.
using FramePixels = std::vector<std::uint8_t>;

struct SpriteExport {
  std::filesystem::path gifPath, pngPath;  // the page keeps only their file names
  int frameSize = 30;                      // a frame is frameSize x frameSize pixels
  // The frames from the preview's start to its end, each frameSize * frameSize indices, row by
  // row; every frame is shown `delay` hundredths of a second, the GIF loops for ever.
  std::vector<std::vector<std::uint8_t>> frames;
  int delay = 50;
  // Frames 1..10 side by side: 10 * frameSize x frameSize indices, row by row.
  std::vector<std::uint8_t> strip;
};

// The answer of a host that has nowhere to put the files.
inline FileResult exportUnsupported(const SpriteExport& sprite) {
  (void)sprite;
  FileResult result;
  result.failedStep = FileStep::Target;
  result.detail = "this host cannot export";
  return result;
}

}  // namespace vgasprite
