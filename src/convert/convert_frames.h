// The picture forms of a sprite used by export and import: frames side by side as colour
// indices, and the reading of such a strip back from RGBA pixels.
//
//   SpriteFrames frames = ...;                        // frames 1..10 of 30 x 30 cells
//   StripPixels strip = composeStrip(frames, {1, 10}, 2);   // 600 x 60 colour indices
//   SpriteFrames back;
//   std::string error = framesFromStrip(rgbaImage, back);   // "" when the strip is good
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "convert/png_image.h"
#include "core/editor_state.h"

namespace vgasprite {

// Frames 1..10, cells (1..30, 1..30), each a colour index 0..15.
struct SpriteFrames {
  std::array<std::uint8_t, kSpriteFrames * kFrameSize * kFrameSize> cells{};
  std::uint8_t& at(int frame, int x, int y) { return cells[index(frame, x, y)]; }
  std::uint8_t at(int frame, int x, int y) const { return cells[index(frame, x, y)]; }
  bool operator==(const SpriteFrames&) const = default;

 private:
  static std::size_t index(int frame, int x, int y) {
    const auto n = static_cast<std::size_t>(kFrameSize);
    return (static_cast<std::size_t>(frame - 1) * n + static_cast<std::size_t>(y - 1)) * n +
           static_cast<std::size_t>(x - 1);
  }
};

SpriteFrames spriteFramesFrom(const FrameStore& store);
void copyIntoFrameStore(const SpriteFrames& frames, FrameStore& store);

// Frames first..last, both included, 1 <= first <= last <= 10.
struct FrameRange {
  int first = 1;
  int last = kSpriteFrames;
  int count() const { return last - first + 1; }
};

// Reads one frame "N" or the frames "A-B"; on failure returns nullopt and sets error to a message
// for the user.
std::optional<FrameRange> parseFrameRange(std::string_view text, std::string& error);

// The 16 colours of the editor, in index order.
std::span<const Rgb> spriteColours();

struct [[nodiscard]] StripPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // colour indices, row by row
};

// The frames of the range side by side, each cell a scale x scale block.
StripPixels composeStrip(const SpriteFrames& frames, FrameRange range, int scale);
// One frame alone, as composeStrip of the range frame..frame.
StripPixels composeFrame(const SpriteFrames& frames, int frame, int scale);

// "" for the size of a strip of ten frames (300 x 30 times a whole number), else a message.
std::string checkStripSize(int width, int height);

// Reads ten frames from a strip of 300 x 30 pixels or a whole multiple k (3000 x 300 for k=10),
// each k x k block one colour, every colour one of the 16 (a fully transparent pixel counts as
// colour 0; a palette index with no entry in the file's palette is refused, whatever colour
// stands for it). Returns "" on success, else a message naming the first offending pixel.
std::string framesFromStrip(const RgbaImage& image, SpriteFrames& frames);

}  // namespace vgasprite
