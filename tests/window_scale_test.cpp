// The window surface's picture without a display: the changed parts of the canvas, the
// whole-number scale with the letterbox, and a picture patched from its changed parts being the
// one painted whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/canvas.h"
#include "window/sdl_scale.h"
#include "window/sdl_view.h"

namespace vgasprite {
namespace {

WindowPalette numberedPalette() {
  WindowPalette colours{};
  // Entries 0 to 254 repeat the byte i + 1 three times, so entry 0 is 0x010101 and entry 15 is
  // 0x101010. Index 0 thus differs from a black letterbox, and the sample's 16 colours stay
  // distinct when cut to two bytes.
  for (std::uint32_t i = 0; i < colours.size(); ++i) colours[i] = 0x10101u * (i + 1);
  return colours;
}

struct Picture {
  int width, height, bpp;
  std::vector<std::uint8_t> bytes;
  // The size repeats the sum in pitch(), so the two must change together. The 0xEE filler makes
  // bytes that nothing painted recognisable.
  Picture(int w, int h, int bytesPerPixel)
      : width(w),
        height(h),
        bpp(bytesPerPixel),
        bytes(static_cast<std::size_t>((w * bytesPerPixel + 8) * h), 0xEE) {}
  int pitch() const { return width * bpp + 8; }  // rows may be padded
  // Hands out a raw pointer into bytes, so the target is valid only while this Picture lives and
  // its vector is not resized.
  PixelTarget target() { return {bytes.data(), pitch(), bpp, width, height}; }
  std::uint32_t at(int x, int y) const {
    // Starts at zero because a copy of 2 or 3 bytes leaves the rest of v alone. On a little-endian
    // machine the pixel then lands in the low bytes, which is what the masked comparison expects.
    std::uint32_t v = 0;
    std::memcpy(&v, bytes.data() + static_cast<std::size_t>(y * pitch() + x * bpp),
                static_cast<std::size_t>(bpp));
    return v;
  }
};

// Some of everything: the colour bars, a few single pixels and a text line.
Canvas sampleCanvas() {
  Canvas canvas;
  // 640 / 40 gives 16 bars, colours 0 to 15.
  for (int x = 0; x < 640; ++x)
    for (int y = 100; y < 140; ++y) canvas.setPixel(x, y, x / 40);
  canvas.setPixel(0, 0, 4);
  canvas.setPixel(639, 479, 14);
  canvas.setCursor(20, 10);
  canvas.printText("Frame 10", LineBreak::No);
  return canvas;
}

TEST(WindowScale, ChangedRectsCoverEveryDifferenceBandByBand) {
  const Canvas before = sampleCanvas();
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> pixels;
    std::vector<CanvasRect> expected;
  };
  // Rectangles are x, y, width, height. Rows 17 and 30 join into one covering columns 3 to 30 and
  // rows 17 to 30, hence 28 by 14. Rows 15 and 16 touch but stay apart, which fits bands of 16
  // rows counted from the top.
  const std::vector<Case> cases = {
      {"nothing", {}, {}},
      {"one pixel", {{5, 7}}, {{5, 7, 1, 1}}},
      {"two rows of one band", {{30, 17}, {3, 30}}, {{3, 17, 28, 14}}},
      {"two bands", {{639, 0}, {0, 479}}, {{639, 0, 1, 1}, {0, 479, 1, 1}}},
      {"band edges", {{10, 15}, {10, 16}}, {{10, 15, 1, 1}, {10, 16, 1, 1}}},
  };
  for (const Case& c : cases) {
    Canvas now = before;
    // Adding one modulo 16 guarantees a different colour that is still in range: 15 becomes 0.
    for (const auto& [x, y] : c.pixels) now.setPixel(x, y, (before.getPixel(x, y) + 1) % 16);
    EXPECT_EQ(changedRects(before.pixels(), now.pixels(), 640, 480), c.expected) << c.what;
  }
}

TEST(WindowScale, WholeNumberScaleWithTheLetterboxAtEveryPixelSize) {
  const Canvas canvas = sampleCanvas();
  const WindowPalette colours = numberedPalette();
  for (int bpp : {2, 3, 4}) {
    Picture picture(1400, 1000, bpp);
    const ViewRect view = fitCanvas(640, 480, 1400, 1000);
    // Both 1400 / 640 and 1000 / 480 give scale 2, so the view is 1280 by 960 with (1400 - 1280) /
    // 2 = 60 and (1000 - 960) / 2 = 20 left over. A mismatch stops the test, since the loop below
    // uses these numbers directly.
    ASSERT_EQ(view, (ViewRect{60, 20, 1280, 960}));
    paintLetterbox(view, 0x777777u, picture.target());
    const ViewRect painted =
        paintScaled(canvas.pixels(), 640, 480, {0, 0, 640, 480}, view, colours, picture.target());
    EXPECT_EQ(painted, view);
    // Four bytes need their own case because shifting a 32-bit value by 32 is undefined. Two bytes
    // give 0xFFFF.
    const std::uint32_t mask = bpp == 4 ? 0xFFFFFFFFu : (1u << (8 * bpp)) - 1;
    // Counts mismatches so that a broken scale gives one failure instead of up to 1.4 million.
    int wrong = 0;
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        const bool inside = x >= 60 && x < 1340 && y >= 20 && y < 980;
        // Halving undoes the scale: window columns 60 and 61 both show canvas column 0.
        const std::uint32_t expected =
            inside ? colours[static_cast<std::size_t>(canvas.getPixel((x - 60) / 2, (y - 20) / 2))]
                   : 0x777777u;
        if (picture.at(x, y) != (expected & mask)) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << bpp << " bytes a pixel";
    // Offset 1400 * bpp is the first padding byte after the top row.
    EXPECT_EQ(picture.bytes[static_cast<std::size_t>(1400 * bpp)], 0xEE) << "row padding kept";
  }
}

TEST(WindowScale, APicturePatchedFromTheChangedPartsIsThePicturePaintedWhole) {
  const WindowPalette colours = numberedPalette();
  for (int scale : {1, 2, 3}) {
    // The extra 10 and 6 pixels are too few for another scale step, so the view keeps this scale
    // with borders of 5 and 3 pixels.
    const int w = 640 * scale + 10, h = 480 * scale + 6;
    const ViewRect view = fitCanvas(640, 480, w, h);
    Canvas before = sampleCanvas();
    Canvas now = before;
    now.fillBox(200, 300, 230, 330, 12);
    now.setCursor(1, 1);
    now.printText("X 123 Y 45", LineBreak::No);
    now.setPixel(639, 0, 9);

    Picture patched(w, h, 4), whole(w, h, 4);
    // The patched picture begins as the complete old frame, letterbox included; the loop then
    // repaints only the changed rectangles from the new canvas.
    paintLetterbox(view, 0, patched.target());
    paintScaled(before.pixels(), 640, 480, {0, 0, 640, 480}, view, colours, patched.target());
    for (const CanvasRect& rect : changedRects(before.pixels(), now.pixels(), 640, 480))
      paintScaled(now.pixels(), 640, 480, rect, view, colours, patched.target());
    paintLetterbox(view, 0, whole.target());
    paintScaled(now.pixels(), 640, 480, {0, 0, 640, 480}, view, colours, whole.target());
    // Compares the raw bytes, row padding included, which starts as 0xEE in both pictures.
    EXPECT_EQ(patched.bytes, whole.bytes) << "scale " << scale;
  }
}

TEST(WindowScale, AWindowSmallerThanTheCanvasCutsItAtScaleOne) {
  Canvas canvas;
  canvas.setMode(DisplayMode::playbackMode);  // 320 x 200
  for (int x = 0; x < 320; ++x)
    for (int y = 0; y < 200; ++y) canvas.setPixel(x, y, (x + 3 * y) % 256);
  const WindowPalette colours = numberedPalette();
  Picture picture(160, 120, 4);
  const ViewRect view = fitCanvas(320, 200, 160, 120);
  // 160 / 320 would be scale 0, so scale 1 is the floor. Centring then gives negative offsets:
  // (160 - 320) / 2 = -80 and (120 - 200) / 2 = -40.
  ASSERT_EQ(view, (ViewRect{-80, -40, 320, 200}));
  EXPECT_EQ(
      paintScaled(canvas.pixels(), 320, 200, {0, 0, 320, 200}, view, colours, picture.target()),
      (ViewRect{0, 0, 160, 120}))
      << "the part inside the window, every pixel whole";
  for (int ty : {0, 37, 119})
    for (int tx : {0, 81, 159})
      EXPECT_EQ(picture.at(tx, ty),
                colours[static_cast<std::size_t>(canvas.getPixel(tx + 80, ty + 40))]);
  // A changed part outside the window paints nothing; one across its edge only what shows.
  EXPECT_EQ(paintScaled(canvas.pixels(), 320, 200, {0, 0, 10, 10}, view, colours, picture.target()),
            ViewRect{});
  // Canvas column 230 lands at 230 - 80 = 150 and row 150 at 150 - 40 = 110. Of the 20 by 20 part,
  // only 10 columns and 10 rows fit before the edges at 160 and 120.
  EXPECT_EQ(
      paintScaled(canvas.pixels(), 320, 200, {230, 150, 20, 20}, view, colours, picture.target()),
      (ViewRect{150, 110, 10, 10}));
}

TEST(WindowScale, AViewBeyondTheTargetPaintsOnlyItsWholePixelsInside) {
  const Canvas canvas;
  Picture picture(100, 100, 4);
  const std::vector<std::uint8_t> untouched = picture.bytes;
  // The view starts at column 100, the first one past a target 100 wide.
  EXPECT_EQ(paintScaled(canvas.pixels(), 640, 480, {0, 0, 640, 480}, {100, 0, 1280, 960},
                        numberedPalette(), picture.target()),
            ViewRect{});
  // The view ends just before column -1281 + 1280 = -1, so nothing reaches column 0.
  EXPECT_EQ(paintScaled(canvas.pixels(), 640, 480, {0, 0, 640, 480}, {-1281, 0, 1280, 960},
                        numberedPalette(), picture.target()),
            ViewRect{});
  EXPECT_EQ(picture.bytes, untouched);
  // At scale 2 canvas column n starts at -3 + 2n. Column 1 covers -1 and 0 and is cut, column 2
  // starts at 1, column 50 ends at 98, and column 51 would need 99 and 100. That leaves 98 columns
  // from 1.
  EXPECT_EQ(paintScaled(canvas.pixels(), 640, 480, {0, 0, 640, 480}, {-3, 0, 1280, 960},
                        numberedPalette(), picture.target()),
            (ViewRect{1, 0, 98, 100}))
      << "at scale 2 the pixels cut by an edge stay unpainted";
}

}  // namespace
}  // namespace vgasprite
