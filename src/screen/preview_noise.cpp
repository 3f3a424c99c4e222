// The grey noise of the preview box.
#include "screen/preview_noise.h"

#include <cmath>

#include "core/editor.h"

namespace vgasprite {

void fillPreviewNoise(Editor& editor) {
  static constexpr int kNoiseColours[4] = {15, 8, 7, 0};
  for (int x = kPreviewX1; x <= kPreviewX2; ++x) {
    for (int y = kPreviewY1; y <= kPreviewY2; ++y) {
      // The index stays within 0 to 3 as long as nextRandom returns at least 0 and less than 1:
      // 0.6 gives 2, colour 7.
      const int k = static_cast<int>(std::floor(4.0f * editor.random.nextRandom()));
      editor.canvas.setPixel(x, y, kNoiseColours[k]);
    }
  }
}

}  // namespace vgasprite
