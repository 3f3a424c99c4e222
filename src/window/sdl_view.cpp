// Scale, letterbox, pointer mapping and palette conversion for the window.
#include "window/sdl_view.h"

#include <algorithm>
#include <cmath>

namespace vgasprite {

int wholeScale(int canvasWidth, int canvasHeight, int areaWidth, int areaHeight) {
  if (canvasWidth <= 0 || canvasHeight <= 0) return 1;
  return std::max(1, std::min(areaWidth / canvasWidth, areaHeight / canvasHeight));
}

ViewRect fitCanvas(int canvasWidth, int canvasHeight, int outputWidth, int outputHeight) {
  ViewRect view;
  if (canvasWidth <= 0 || canvasHeight <= 0 || outputWidth <= 0 || outputHeight <= 0) return view;
  const int scale = std::min(outputWidth / canvasWidth, outputHeight / canvasHeight);
  if (scale >= 1) {
    view.w = canvasWidth * scale;
    view.h = canvasHeight * scale;
  } else if (static_cast<long>(outputWidth) * canvasHeight <=
             static_cast<long>(outputHeight) * canvasWidth) {
    view.w = outputWidth;
    view.h =
        std::max(1, static_cast<int>(static_cast<long>(outputWidth) * canvasHeight / canvasWidth));
  } else {
    view.h = outputHeight;
    view.w =
        std::max(1, static_cast<int>(static_cast<long>(outputHeight) * canvasWidth / canvasHeight));
  }
  view.x = (outputWidth - view.w) / 2;
  view.y = (outputHeight - view.h) / 2;
  return view;
}

CanvasPoint canvasPointAt(const ViewRect& view, int canvasWidth, int canvasHeight, double outputX,
                          double outputY) {
  if (view.w <= 0 || view.h <= 0) return {};
  const auto map = [](double position, int start, int length, int pixels) {
    const double p = std::floor((position - start) * pixels / length);
    return static_cast<int>(std::clamp(p, 0.0, static_cast<double>(pixels - 1)));
  };
  return {map(outputX, view.x, view.w, canvasWidth), map(outputY, view.y, view.h, canvasHeight)};
}

TexturePalette texturePalette(const Palette& palette) {
  TexturePalette colours{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const Rgb c = palette[i];
    colours[i] = 0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
  }
  return colours;
}

void convertCanvas(const std::uint8_t* indices, int width, int height,
                   const TexturePalette& colours, void* pixels, int pitch) {
  auto* rowStart = static_cast<std::uint8_t*>(pixels);
  for (int y = 0; y < height; ++y, rowStart += pitch, indices += width) {
    auto* row = reinterpret_cast<std::uint32_t*>(rowStart);
    for (int x = 0; x < width; ++x) row[x] = colours[indices[x]];
  }
}

}  // namespace vgasprite
