// Where the canvas differs from what the page shows: bands of rows, each with the columns that
// changed in it, so that the page converts and puts only those pixels.
#pragma once

#include <cstdint>
#include <vector>

namespace vgasprite {

// Rows [top, bottom) and columns [left, right) of a picture.
struct PictureBand {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const PictureBand&) const = default;
};

// The bands of rows in which `now` differs from `shown` (both width x height bytes): each run of
// consecutive differing rows is one band, from the leftmost to the rightmost differing pixel of
// its rows. None when the two are the same.
std::vector<PictureBand> changedBands(const std::uint8_t* shown, const std::uint8_t* now, int width,
                                      int height);

}  // namespace vgasprite
