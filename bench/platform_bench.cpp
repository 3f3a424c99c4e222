// Costs of the canvas operations a full redraw and every pass are made of.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/canvas.h"
#include "platform/draw.h"
#include "platform/image.h"

namespace vgasprite {
namespace {

// The enlarged grid of a full redraw: 900 cells of 13 x 13 pixels, each a filled box and an
// outline in another colour.
void BM_GridOf900Cells(benchmark::State& state) {
  Canvas canvas;
  int colour = 0;
  for (auto _ : state) {
    for (int x = 1; x <= 30; ++x) {
      for (int y = 1; y <= 30; ++y) {
        const int x1 = 12 * x - 6, y1 = 12 * y - 6, x2 = 12 * x + 6, y2 = 12 * y + 6;
        canvas.fillBox(x1, y1, x2, y2, colour);
        drawBox(canvas, x1, y1, x2, y2, colour ^ 8);
        colour = (colour + 1) & 15;
      }
    }
    benchmark::DoNotOptimize(canvas.pixels());
  }
  state.SetItemsProcessed(state.iterations() * 900);
}
BENCHMARK(BM_GridOf900Cells);

void BM_ClearScreen(benchmark::State& state) {
  Canvas canvas;
  for (auto _ : state) {
    canvas.clearScreen();
    benchmark::DoNotOptimize(canvas.pixels());
  }
}
BENCHMARK(BM_ClearScreen);

// The preview animation's step: a 31 x 31 thumbnail captured and pasted into the preview box.
void BM_Capture31x31AndPaste(benchmark::State& state) {
  Canvas canvas;
  for (int x = 0; x < 640; ++x) canvas.setPixel(x, 400, x & 15);
  std::vector<std::uint8_t> buffer(imageBytes(31, 31));
  for (auto _ : state) {
    (void)captureImage(canvas, 17, 385, 47, 415, buffer);
    (void)pasteImage(canvas, 400, 200, buffer, PasteAction::Copy);
    benchmark::DoNotOptimize(canvas.pixels());
  }
}
BENCHMARK(BM_Capture31x31AndPaste);

// The pointer of every pass: a 13 x 13 image pasted with xor to hide it and again to show it.
void BM_PointerHideAndShow(benchmark::State& state) {
  Canvas canvas;
  drawLine(canvas, 5, 10, 15, 10, 15);
  drawLine(canvas, 10, 5, 10, 15, 15);
  std::vector<std::uint8_t> pointer(imageBytes(13, 13));
  (void)captureImage(canvas, 4, 4, 16, 16, pointer);
  for (auto _ : state) {
    (void)pasteImage(canvas, 300, 200, pointer, PasteAction::Xor);
    (void)pasteImage(canvas, 300, 200, pointer, PasteAction::Xor);
    benchmark::DoNotOptimize(canvas.pixels());
  }
}
BENCHMARK(BM_PointerHideAndShow);

// A flood fill of the inside of a 13 x 13 outline; the paint colour alternates so that every
// iteration fills all 121 inner pixels.
void BM_FloodFill13x13Box(benchmark::State& state) {
  Canvas canvas;
  drawBox(canvas, 100, 100, 112, 112, 15);
  int paint = 14;
  for (auto _ : state) {
    floodFill(canvas, 106, 106, paint, 15);
    paint ^= 14;
    benchmark::DoNotOptimize(canvas.pixels());
  }
}
BENCHMARK(BM_FloodFill13x13Box);

// The status texts every pass reprints.
void BM_PrintTwentyCharacters(benchmark::State& state) {
  Canvas canvas;
  for (auto _ : state) {
    canvas.setCursor(28, 40);
    canvas.printText("Farbe: 12  x 30 y 30", LineBreak::No);
    benchmark::DoNotOptimize(canvas.pixels());
  }
}
BENCHMARK(BM_PrintTwentyCharacters);

}  // namespace
}  // namespace vgasprite
