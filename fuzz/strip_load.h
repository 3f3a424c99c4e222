// The fuzz property of the ".qba" Load path: any bytes either fail the check and leave the
// frames alone, or paste cleanly and read back into frames 1..10 as colours 0..15 that survive
// a save and a second load unchanged. Shared by the fuzzer and the regression test.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/editor_state.h"
#include "files/strip_file.h"
#include "untraced.h"

namespace vgasprite::fuzz {

// Frames 0..12 filled with a pattern no load produces in frames 0, 11 and 12.
VGASPRITE_UNTRACED inline FrameStore patternedFrames() {
  FrameStore frames;
  for (int f = 0; f <= 12; ++f)
    for (int x = 0; x < 32; ++x)
      for (int y = 0; y < 32; ++y) frames.at(f, x, y) = static_cast<std::int16_t>(100 + f + x + y);
  return frames;
}

VGASPRITE_UNTRACED inline bool sameFrames(const FrameStore& a, const FrameStore& b, int first,
                                          int last) {
  for (int f = first; f <= last; ++f)
    for (int x = 0; x < 32; ++x)
      for (int y = 0; y < 32; ++y)
        if (a.at(f, x, y) != b.at(f, x, y)) return false;
  return true;
}

// Frames 1..10 hold colours; every other cell is as in patternedFrames.
VGASPRITE_UNTRACED inline const char* loadedCellsProblem(const FrameStore& frames) {
  const FrameStore before = patternedFrames();
  for (int f = 0; f <= 12; ++f)
    for (int x = 0; x < 32; ++x)
      for (int y = 0; y < 32; ++y) {
        const bool sprite =
            f >= 1 && f <= kSpriteFrames && x >= 1 && x <= kFrameSize && y >= 1 && y <= kFrameSize;
        const int colour = frames.at(f, x, y);
        if (sprite && (colour < 0 || colour > 15)) return "a loaded cell is not a colour 0..15";
        if (!sprite && colour != before.at(f, x, y))
          return "a load wrote outside the sprite's cells";
      }
  return nullptr;
}

// "" when the property holds, else what broke.
inline std::string checkStripLoad(std::span<const std::uint8_t> bytes) {
  FrameStore frames = patternedFrames();
  const StripCheck check = framesFromStripFile(bytes, frames);
  if (!check.ok()) {
    if (!sameFrames(frames, patternedFrames(), 0, 12)) return "a refused file changed the frames";
    return "";
  }
  // The pieces the editor's Load runs on its own screen must agree with the check.
  std::vector<std::uint8_t> buffer(kStripBufferBytes, 0);
  copyPayloadToStripBuffer(bytes, check, buffer);
  Canvas screen;
  if (pasteStrip(screen, buffer) != ImageStatus::Ok) return "a checked file did not paste";
  if (const char* problem = loadedCellsProblem(frames)) return problem;

  // What was loaded saves as a whole file and loads back the same.
  const std::vector<std::uint8_t> saved = stripFileFromFrames(frames);
  if (saved.size() != kStripFileBytes) return "a save is not 12,007 bytes";
  if (!checkStripFile(saved).ok()) return "a saved file fails the check";
  FrameStore again = patternedFrames();
  if (!framesFromStripFile(saved, again).ok()) return "a saved file does not load";
  if (!sameFrames(frames, again, 1, kSpriteFrames)) return "save and load changed the frames";
  return "";
}

}  // namespace vgasprite::fuzz
