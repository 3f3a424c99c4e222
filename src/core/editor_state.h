// The editor's record of settings, flags and pointer data, and the frame store.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/layout.h"

namespace vgasprite {

inline constexpr int kFrameSize = 30;     // cells 1..30 in x and y
inline constexpr int kSpriteFrames = 10;  // frames 1..10
inline constexpr int kScratchFrame = 11;  // work copy of the flips
inline constexpr int kUndoFrame = 12;     // the undo snapshot

inline constexpr std::size_t kPointerImageBytes = 108;  // 13 x 13
inline constexpr std::size_t kPreviewBufferBytes = 2000;
inline constexpr std::size_t kStripBufferBytes = 16000;

// 13 frames of 32 x 32 colour indices; only cells 1..30 of frames 1..12 are ever used (and
// column 0, which the column-pass key has always written to). Builds without NDEBUG, the
// sanitizer preset among them, check every index.
class FrameStore {
 public:
  static constexpr int kFrames = 13, kSide = 32;

  std::int16_t& at(int frame, int x, int y) {
    assert(holds(frame, x, y));
    return cells_[frame][x][y];
  }
  std::int16_t at(int frame, int x, int y) const {
    assert(holds(frame, x, y));
    return cells_[frame][x][y];
  }
  bool operator==(const FrameStore&) const = default;

 private:
  static constexpr bool holds(int frame, int x, int y) {
    return frame >= 0 && frame < kFrames && x >= 0 && x < kSide && y >= 0 && y < kSide;
  }
  std::int16_t cells_[kFrames][kSide][kSide] = {};
};

// Calls visit(x, y) for the cells 1..30 x 1..30 of a frame, column by column (x outer), the
// order in which the editor has always drawn and copied them.
template <typename Visit>
void forEachCell(Visit&& visit) {
  for (int x = 1; x <= kFrameSize; ++x)
    for (int y = 1; y <= kFrameSize; ++y) visit(x, y);
}

// Calls visit(f, x, y) for every cell of the ten sprite frames, frame by frame.
template <typename Visit>
void forEachSpriteCell(Visit&& visit) {
  for (int f = 1; f <= kSpriteFrames; ++f) forEachCell([&](int x, int y) { visit(f, x, y); });
}

// Whether frame f has a cell that is not 0.
inline bool frameUsed(const FrameStore& frames, int f) {
  for (int x = 1; x <= kFrameSize; ++x)
    for (int y = 1; y <= kFrameSize; ++y)
      if (frames.at(f, x, y) != 0) return true;
  return false;
}

// Whether the ten sprite frames hold the same cells in both stores; the scratch and undo frames
// do not count.
inline bool sameSprite(const FrameStore& a, const FrameStore& b) {
  for (int f = 1; f <= kSpriteFrames; ++f)
    for (int x = 1; x <= kFrameSize; ++x)
      for (int y = 1; y <= kFrameSize; ++y)
        if (a.at(f, x, y) != b.at(f, x, y)) return false;
  return true;
}

struct EditorState {
  std::int16_t currentFrame = 1;
  std::int16_t currentColour = 15;
  std::int16_t startFrame = 1;
  float endFrame = 10.0f;
  std::int16_t speed = 50;
  std::int16_t markedFrame = 1;
  std::int16_t animationRunning = 0;
  std::int16_t animationPaused = 0;
  float stepRequested = 0.0f;
  std::int16_t previewFrame = 0;
  // Counts in 64 bits, so that a preview left running for days keeps advancing.
  std::int64_t animationTick = 0;
  std::int16_t undoFrame = kUndoFrame;
  std::int16_t undoSourceFrame = 0;
  std::int16_t scratchFrame = kScratchFrame;
  std::int16_t pointTool = 0;
  std::int16_t lineTool = 0;
  std::int16_t boxTool = 0;
  std::int16_t filledBoxTool = 0;
  std::int16_t circleTool = 0;
  std::int16_t filledCircleTool = 0;
  std::int16_t ellipseTool = 0;
  std::int16_t filledEllipseTool = 0;
  std::int16_t mouseX = 10;
  std::int16_t mouseY = 10;
  std::int16_t leftButton = 0;
  std::int16_t rightButton = 0;
  std::string lastKey;  // code page 437 bytes; two bytes (0, scan code) for an extended key

  // Shape tools: the one anchor shared by all of them.
  std::int16_t anchorX = 0;
  std::int16_t anchorY = 0;
  std::int16_t anchorColour = 0;
  // Flags that live for one pass.
  std::int16_t shapeCompleted = 0;
  std::int16_t toolButtonHit = 0;
  // The name typed at the last "Load: " or "Save: " prompt, without extension.
  std::string fileName;

  WidgetCentres widgets;

  // The corner at which the pointer image was last pasted.
  std::int16_t pointerCornerX = 4;
  std::int16_t pointerCornerY = 4;

  std::vector<std::uint8_t> pointerImage = std::vector<std::uint8_t>(kPointerImageBytes);
  std::vector<std::uint8_t> previewBuffer = std::vector<std::uint8_t>(kPreviewBufferBytes);
  std::vector<std::uint8_t> stripBuffer = std::vector<std::uint8_t>(kStripBufferBytes);

  bool operator==(const EditorState&) const = default;
};

// The strict hit test of every button: |mouseX - cx| < tx and |mouseY - cy| < ty.
inline bool pointerOver(const EditorState& s, WidgetCentre c, int tx, int ty) {
  return inHitZone(s.mouseX, s.mouseY, c, {tx, ty});
}
inline bool pointerOver(const EditorState& s, WidgetCentre c, HitZone zone) {
  return pointerOver(s, c, zone.x, zone.y);
}

}  // namespace vgasprite
