// The page's picture, drawn through the page's script (web/page.js).
#include "web/page_screen.h"

#include <emscripten.h>

#include <cstring>

#include "web/changed_bands.h"
#include "web/web_input.h"

namespace vgasprite {

namespace {

// clang-format off
EM_JS(void, showPicture, (const std::uint8_t* rgba, int width, int height), {
  Module.vgaspriteShow(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});

// A band of the picture, its pixels only, at (left, top).
EM_JS(void, showBand, (const std::uint8_t* rgba, int left, int top, int width, int height), {
  Module.vgaspriteShowBand(HEAPU8.subarray(rgba, rgba + width * height * 4), left, top, width,
                           height);
});
// clang-format on

}  // namespace

// Shows the canvas where it differs from what is shown: only the changed bands (a click
// changes a few rows), or the whole picture when its size or palette changed or it is due
// whole. Whether anything was shown.
bool PageScreen::show(const Canvas& shown, bool whole) {
  const bool sameShape = shown.width() == shownWidth_ && shown.height() == shownHeight_ &&
                         &shown.palette() == shownPalette_;
  if (whole || !sameShape) {
    std::uint8_t* rgba = rgbaFor(shown.pixelCount());
    indicesToRgba(shown.pixels(), shown.pixelCount(), shown.palette(), rgba);
    showPicture(rgba, shown.width(), shown.height());
    shown_.assign(shown.pixels(), shown.pixels() + shown.pixelCount());
    shownWidth_ = shown.width();
    shownHeight_ = shown.height();
    shownPalette_ = &shown.palette();
  } else {
    const std::vector<PictureBand> bands =
        changedBands(shown_.data(), shown.pixels(), shown.width(), shown.height());
    if (bands.empty()) return false;
    for (const PictureBand& band : bands) {
      const int width = band.right - band.left;
      std::uint8_t* const rgba =
          rgbaFor(static_cast<std::size_t>(width) * (band.bottom - band.top));
      std::uint8_t* out = rgba;
      for (int y = band.top; y < band.bottom; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * shown.width() + band.left;
        indicesToRgba(shown.pixels() + at, width, shown.palette(), out);
        std::memcpy(shown_.data() + at, shown.pixels() + at, width);
        out += static_cast<std::size_t>(width) * 4;
      }
      showBand(rgba, band.left, band.top, width, band.bottom - band.top);
    }
  }
  return true;
}

// Room for the RGBA bytes of so many pixels, not cleared: every byte is written before it is
// shown (clearing a whole picture's worth would hold up the first one).
std::uint8_t* PageScreen::rgbaFor(std::size_t pixels) {
  if (pixels * 4 > rgbaSize_) {
    rgba_.reset(new std::uint8_t[pixels * 4]);
    rgbaSize_ = pixels * 4;
  }
  return rgba_.get();
}

}  // namespace vgasprite
