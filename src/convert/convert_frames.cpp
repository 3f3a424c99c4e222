// Frames to strip pixels and back, and the frame range of the command line.
#include "convert/convert_frames.h"

#include <charconv>
#include <cstdio>

namespace vgasprite {
namespace {

// The size at scale 1. The width alone gives the scale of a strip being read: 900 / 300 is scale
// 3, and the height must then be 90.
constexpr int kStripWidth = kSpriteFrames * kFrameSize;  // 300
constexpr int kStripHeight = kFrameSize;                 // 30

// Succeeds only when from_chars consumes the whole text, so "3x", "+3" and " 3" give nullopt, as
// does a number too large for int. A minus sign is accepted here, so callers must check the range
// themselves.
std::optional<int> parseNumber(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [stop, code] = std::from_chars(text.data(), end, value);
  if (text.empty() || code != std::errc() || stop != end) return std::nullopt;
  return value;
}

std::string describeColour(const std::uint8_t* rgba) {
  char text[48];
  if (rgba[3] == 255) {
    std::snprintf(text, sizeof text, "#%02X%02X%02X", rgba[0], rgba[1], rgba[2]);
  } else {
    std::snprintf(text, sizeof text, "#%02X%02X%02X with alpha %d", rgba[0], rgba[1], rgba[2],
                  rgba[3]);
  }
  return text;
}

// The colour index of an RGBA pixel, or -1 when it is none of the 16.
int paletteIndex(const std::uint8_t* rgba) {
  // Tested before the palette search, so the red, green and blue of a fully transparent pixel play
  // no part. Partial alpha is refused on the next line.
  if (rgba[3] == 0) return 0;
  if (rgba[3] != 255) return -1;
  const std::span<const Rgb> colours = spriteColours();
  // The lowest index wins if two entries hold the same colour.
  for (std::size_t i = 0; i < colours.size(); ++i) {
    if (colours[i] == Rgb{rgba[0], rgba[1], rgba[2]}) return static_cast<int>(i);
  }
  return -1;
}

// Takes x and y counted from 0 and names frame and cell counted from 1. At scale 2, pixel (65, 3)
// is frame 65 / 60 + 1 = 2, cell 32 % 30 + 1 = 3 across and 3 / 2 + 1 = 2 down.
std::string pixelName(int x, int y, int scale) {
  const int frame = x / (kFrameSize * scale) + 1;
  const int cellX = (x / scale) % kFrameSize + 1;
  const int cellY = y / scale + 1;
  return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") (frame " +
         std::to_string(frame) + ", cell " + std::to_string(cellX) + "," + std::to_string(cellY) +
         ")";
}

}  // namespace

SpriteFrames spriteFramesFrom(const FrameStore& store) {
  SpriteFrames frames;
  forEachSpriteCell([&](int f, int x, int y) {
    // Keeps the low four bits, so a stored 0x1F becomes 15 and the 0..15 rule of SpriteFrames
    // holds.
    frames.at(f, x, y) = static_cast<std::uint8_t>(store.at(f, x, y) & 0x0F);
  });
  return frames;
}

void copyIntoFrameStore(const SpriteFrames& frames, FrameStore& store) {
  forEachSpriteCell([&](int f, int x, int y) { store.at(f, x, y) = frames.at(f, x, y); });
}

std::optional<FrameRange> parseFrameRange(std::string_view text, std::string& error) {
  // Splits at the first dash. "-3" leaves an empty A and "1-2-3" leaves "2-3" as B; parseNumber
  // refuses both.
  const std::size_t dash = text.find('-');
  std::optional<int> first;
  std::optional<int> last;
  if (dash != std::string_view::npos) {
    first = parseNumber(text.substr(0, dash));
    last = parseNumber(text.substr(dash + 1));
  } else {
    first = last = parseNumber(text);  // one frame
  }
  if (!first || !last) {
    error = "--frames takes a frame N or a range A-B such as 3 or 1-10, not \"" +
            std::string(text) + "\"";
    return std::nullopt;
  }
  // Both ends are equal for a single frame, so testing one is enough; the separate branch only
  // gives a message that does not speak of a range.
  if (dash == std::string_view::npos && (*first < 1 || *first > kSpriteFrames)) {
    error = "--frames " + std::string(text) + ": the frame must lie within 1-10";
    return std::nullopt;
  }
  // These three tests bound both ends, since A <= B carries each limit over to the other number.
  if (*first < 1 || *last > kSpriteFrames || *first > *last) {
    error = "--frames " + std::string(text) +
            ": the range must lie within 1-10 and A must not exceed B";
    return std::nullopt;
  }
  return FrameRange{*first, *last};
}

std::span<const Rgb> spriteColours() { return std::span(editorPalette()).first(16); }

// Range and scale are not checked here: the range must lie within 1..10 and scale must be at least
// 1. Frames 3-4 at scale 2 give 120 x 60 pixels.
StripPixels composeStrip(const SpriteFrames& frames, FrameRange range, int scale) {
  StripPixels strip;
  strip.width = range.count() * kFrameSize * scale;
  strip.height = kFrameSize * scale;
  // Sized in full before the raw pointer is taken, because a later growth of the vector would
  // invalidate it.
  strip.pixels.resize(static_cast<std::size_t>(strip.width) * strip.height);
  std::uint8_t* out = strip.pixels.data();
  for (int y = 1; y <= kFrameSize; ++y) {
    std::uint8_t* rowStart = out;
    for (int f = range.first; f <= range.last; ++f) {
      for (int x = 1; x <= kFrameSize; ++x) {
        const std::uint8_t colour = frames.at(f, x, y);
        for (int i = 0; i < scale; ++i) *out++ = colour;
      }
    }
    // The other rows of the block repeat the first.
    for (int i = 1; i < scale; ++i) {
      // After the first pixel row, out stands at rowStart + width, so source and target do not
      // overlap. The returned end becomes the start of the next copy or cell row.
      out = std::copy(rowStart, rowStart + strip.width, out);
    }
  }
  return strip;
}

StripPixels composeFrame(const SpriteFrames& frames, int frame, int scale) {
  return composeStrip(frames, FrameRange{frame, frame}, scale);
}

std::string checkStripSize(int width, int height) {
  // Integer division rounds down, and multiplying back exposes the remainder: 610 wide gives scale
  // 2, but 600 is not 610. A width below 300 gives 0 and is refused, as is 600 x 30, whose sides
  // disagree on the scale.
  const int scale = width / kStripWidth;
  if (scale < 1 || width != kStripWidth * scale || height != kStripHeight * scale) {
    return "the image is " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels; a strip of ten frames is 300 x 30 pixels or a whole multiple of it (600 x "
           "60, 900 x 90, ...)";
  }
  return "";
}

std::string framesFromStrip(const RgbaImage& image, SpriteFrames& frames) {
  if (std::string error = checkStripSize(image.width, image.height); !error.empty()) return error;
  const int scale = image.width / kStripWidth;
  // Collected locally and assigned at the end, so the caller's frames stay unchanged on an error.
  SpriteFrames result;
  // Going row by row reaches the top left pixel of a block before the rest of it, which the
  // comparison below depends on.
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t* pixel =
          image.rgba.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
      const int colour = paletteIndex(pixel);
      // Must precede the colour test: the decoder stores opaque black for such a pixel, which
      // could otherwise pass as a palette colour.
      if (image.indexBeyondPalette && image.indexBeyondPalette->x == x &&
          image.indexBeyondPalette->y == y) {
        return pixelName(x, y, scale) + " has palette index " +
               std::to_string(image.indexBeyondPalette->index) + ", beyond the " +
               std::to_string(image.indexBeyondPalette->paletteSize) +
               " entries of the file's palette";
      }
      if (colour < 0) {
        return pixelName(x, y, scale) + " has colour " + describeColour(pixel) +
               ", which is not one of the 16 palette colours";
      }
      const int frame = x / (kFrameSize * scale) + 1;
      const int cellX = (x / scale) % kFrameSize + 1;
      const int cellY = y / scale + 1;
      // The top left pixel sets the cell and the others must match it. At scale 1 each pixel takes
      // this branch.
      if (x % scale == 0 && y % scale == 0) {
        result.at(frame, cellX, cellY) = static_cast<std::uint8_t>(colour);
      } else if (result.at(frame, cellX, cellY) != colour) {
        const int blockX = x - x % scale;
        const int blockY = y - y % scale;
        return pixelName(x, y, scale) + " has colour " + describeColour(pixel) + " (colour " +
               std::to_string(colour) + ") but its " + std::to_string(scale) + " x " +
               std::to_string(scale) + " block starting at (" + std::to_string(blockX) + ", " +
               std::to_string(blockY) + ") is colour " +
               std::to_string(result.at(frame, cellX, cellY));
      }
    }
  }
  frames = result;
  return "";
}

}  // namespace vgasprite
