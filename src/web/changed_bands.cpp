// Changed bands found eight pixels at a time: the page compares its whole canvas after every pass
// that ran, so the comparison must cost little.
#include "web/changed_bands.h"

#include <algorithm>
#include <cstring>

namespace vgasprite {

namespace {

std::uint64_t word(const std::uint8_t* at) {
  std::uint64_t w;
  std::memcpy(&w, at, sizeof w);
  return w;
}

// The first differing column of a row, or width when none.
int firstDifference(const std::uint8_t* a, const std::uint8_t* b, int width) {
  int x = 0;
  while (x + 8 <= width && word(a + x) == word(b + x)) x += 8;
  while (x < width && a[x] == b[x]) ++x;
  return x;
}

// One past the last differing column of a row, above `left` (which differs).
int endOfDifference(const std::uint8_t* a, const std::uint8_t* b, int left, int width) {
  int end = width;
  while (end - 8 > left && word(a + end - 8) == word(b + end - 8)) end -= 8;
  while (end > left && a[end - 1] == b[end - 1]) --end;
  return end;
}

}  // namespace

std::vector<PictureBand> changedBands(const std::uint8_t* shown, const std::uint8_t* now, int width,
                                      int height) {
  std::vector<PictureBand> bands;
  bool open = false;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* a = shown + static_cast<std::size_t>(y) * width;
    const std::uint8_t* b = now + static_cast<std::size_t>(y) * width;
    const int left = firstDifference(a, b, width);
    if (left == width) {
      open = false;
      continue;
    }
    const int right = endOfDifference(a, b, left, width);
    if (open) {
      PictureBand& band = bands.back();
      band.left = std::min(band.left, left);
      band.right = std::max(band.right, right);
      band.bottom = y + 1;
    } else {
      bands.push_back({left, y, right, y + 1});
      open = true;
    }
  }
  return bands;
}

}  // namespace vgasprite
