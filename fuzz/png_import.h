// The fuzz property of the PNG import: any bytes either are refused with a message, or decode
// to an RGBA image of the size they announce; a strip that import accepts holds colours 0..15
// and turns into a valid ".qba" file and back into the same picture. Shared by the fuzzer and
// the regression test.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "convert/convert_frames.h"
#include "convert/png_image.h"
#include "files/strip_file.h"
#include "untraced.h"

namespace vgasprite::fuzz {

// Far above the largest strip import reads (3000 x 300 at scale 10) and small enough to keep
// each run fast.
inline constexpr std::size_t kFuzzMaxPngPixels = std::size_t{1} << 22;

// The input with the checksum of every whole chunk made right, so that a mutated chunk reaches
// the decoder instead of failing its checksum; bytes that are no PNG stay as they are.
VGASPRITE_UNTRACED inline std::vector<std::uint8_t> withChunkChecksums(
    std::span<const std::uint8_t> bytes) {
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> out(bytes.begin(), bytes.end());
  if (out.size() < 8 || !std::equal(kSignature, kSignature + 8, out.begin())) return out;
  std::size_t at = 8;
  while (at + 12 <= out.size()) {
    const std::size_t length = std::size_t{out[at]} << 24 | std::size_t{out[at + 1]} << 16 |
                               std::size_t{out[at + 2]} << 8 | out[at + 3];
    if (length > out.size() - at - 12) break;
    const uLong crc =
        crc32(crc32(0, nullptr, 0), out.data() + at + 4, static_cast<uInt>(length + 4));
    std::uint8_t* field = out.data() + at + 8 + length;
    for (int i = 0; i < 4; ++i) field[i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    at += length + 12;
  }
  return out;
}

// "" when the property holds, else what broke.
inline std::string checkPngImport(std::span<const std::uint8_t> input) {
  const std::vector<std::uint8_t> bytes = withChunkChecksums(input);
  RgbaImage image;
  const PngResult decoded = decodePngRgba(bytes, image, kFuzzMaxPngPixels);
  if (!decoded) {
    if (decoded.failure == PngFailure::None) return "a refused PNG has no failure kind";
    return "";
  }
  if (image.width <= 0 || image.height <= 0) return "a decoded PNG has no pixels";
  if (static_cast<std::size_t>(image.width) * image.height > kFuzzMaxPngPixels)
    return "a PNG above the pixel limit was decoded";
  if (image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4)
    return "the RGBA buffer does not match the image size";

  SpriteFrames frames;
  const std::string refused = framesFromStrip(image, frames);
  if (!refused.empty()) return "";
  for (std::uint8_t cell : frames.cells)
    if (cell > 15) return "an imported cell is not a colour 0..15";

  // The sprite import writes: a whole, valid file that loads back as the imported frames.
  FrameStore store;
  copyIntoFrameStore(frames, store);
  const std::vector<std::uint8_t> file = stripFileFromFrames(store);
  if (file.size() != kStripFileBytes || !checkStripFile(file).ok())
    return "an imported strip does not make a valid file";
  FrameStore loaded;
  if (!framesFromStripFile(file, loaded).ok()) return "the written file does not load";
  if (!(spriteFramesFrom(loaded) == frames)) return "the written file loads different frames";

  // Drawn again at the strip's own scale, the frames give the picture back.
  const int scale = image.width / (kFrameSize * kSpriteFrames);
  const StripPixels strip = composeStrip(frames, FrameRange{1, kSpriteFrames}, scale);
  if (strip.width != image.width || strip.height != image.height)
    return "the frames draw at another size than the imported strip";
  const auto colours = spriteColours();
  for (std::size_t i = 0; i < strip.pixels.size(); ++i) {
    const std::uint8_t* pixel = image.rgba.data() + i * 4;
    if (pixel[3] == 0) {
      if (strip.pixels[i] != 0) return "a transparent pixel imported as a colour other than 0";
      continue;
    }
    const Rgb& c = colours[strip.pixels[i]];
    if (c.r != pixel[0] || c.g != pixel[1] || c.b != pixel[2])
      return "an imported pixel differs from the picture";
  }
  return "";
}

}  // namespace vgasprite::fuzz
