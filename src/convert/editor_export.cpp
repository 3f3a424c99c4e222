// Ctrl+E's files: giflib and libpng over the frames the editor hands its host.
#include "convert/editor_export.h"

#include "convert/convert_frames.h"
#include "convert/convert_gif.h"
#include "convert/png_image.h"
#include "platform/safe_file/write_file.h"

namespace vgasprite {

namespace {

FileResult encodingFailed(const std::string& error) {
  // Encoder errors are given the form of a failed write, so a caller handles them and real file
  // errors through one type.
  FileResult result;
  result.failedStep = FileStep::Write;
  result.detail = error;
  return result;
}

}  // namespace

FileResult encodeSpriteExport(const SpriteExport& sprite, std::vector<std::uint8_t>& gif,
                              std::vector<std::uint8_t>& png) {
  const int n = sprite.frameSize;
  if (sprite.frames.empty()) return encodingFailed("no frames to export");
  GifAnimation animation{.width = n,
                         .height = n,
                         .frames = sprite.frames,
                         .palette = spriteColours(),
                         .delay = sprite.delay,
                         .transparentIndex = std::nullopt};
  if (const PngResult r = encodeGif(animation, gif); !r) return encodingFailed(r.error);
  // The width follows from the pixel count: 9000 indices at 30 rows make 300 columns. A count that
  // does not divide evenly is refused by encodeIndexedPng, since 9001 / 30 gives 300 again and 300
  // x 30 is not 9001.
  const IndexedPng strip{.width = static_cast<int>(sprite.strip.size()) / n,
                         .height = n,
                         .pixels = sprite.strip,
                         .palette = spriteColours(),
                         .bitDepth = 4,
                         .transparentIndex = std::nullopt};
  if (const PngResult r = encodeIndexedPng(strip, png); !r) return encodingFailed(r.error);
  return {};
}

FileResult writeSpriteExport(const SpriteExport& sprite) {
  std::vector<std::uint8_t> gif, png;
  // Both encodings finish before the first write, so an encoding error leaves existing files
  // untouched.
  if (FileResult encoded = encodeSpriteExport(sprite, gif, png); !encoded.ok()) return encoded;
  // The GIF goes first. If it fails, the PNG is not attempted; if the PNG fails, the new GIF is
  // already in place.
  if (FileResult written = writeFile(sprite.gifPath, gif); !written.ok()) return written;
  return writeFile(sprite.pngPath, png);
}

}  // namespace vgasprite
