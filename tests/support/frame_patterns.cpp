// Frame fixtures shared by the tests.
#include "support/frame_patterns.h"

namespace vgasprite::test {

// Fills frames by formula and compares them cell by cell; residues 16 to 18 fold to 0 to 2, so
// frame 1's cell (1, 1) gets 24 % 19 = 5.
void fillPattern(FrameStore& frames, int f) {
  for (int x = 1; x <= kFrameSize; ++x)
    for (int y = 1; y <= kFrameSize; ++y)
      frames.at(f, x, y) = static_cast<std::int16_t>(((f * 13 + x * 7 + y * 3 + x * y) % 19) % 16);
}

bool sameFrame(const FrameStore& a, int fa, const FrameStore& b, int fb) {
  for (int x = 1; x <= kFrameSize; ++x)
    for (int y = 1; y <= kFrameSize; ++y)
      if (a.at(fa, x, y) != b.at(fb, x, y)) return false;
  return true;
}

}  // namespace vgasprite::test
