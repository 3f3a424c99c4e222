// The window's per-refresh work: the look at the canvas (is it what was shown last?) and, when
// it changed, the conversion of its colour indices into texture pixels.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/canvas.h"
#include "platform/random.h"
#include "window/sdl_view.h"

namespace vgasprite {
namespace {

// A canvas with every colour in use, so that no lookup is cheaper than it would be on screen.
Canvas busyCanvas(DisplayMode mode) {
  Canvas canvas;
  canvas.setMode(mode);
  RandomSource random;
  for (std::size_t i = 0; i < canvas.pixelCount(); ++i)
    canvas.pixels()[i] = static_cast<std::uint8_t>(16.0f * random.nextRandom());
  return canvas;
}

void convert(benchmark::State& state, DisplayMode mode) {
  const Canvas canvas = busyCanvas(mode);
  const TexturePalette colours = texturePalette(canvas.palette());
  const int pitch = canvas.width() * 4;
  std::vector<std::uint8_t> texture(static_cast<std::size_t>(pitch) * canvas.height());
  for (auto _ : state) {
    convertCanvas(canvas.pixels(), canvas.width(), canvas.height(), colours, texture.data(), pitch);
    benchmark::DoNotOptimize(texture.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(canvas.pixelCount()));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(texture.size()));
}

void BM_ConvertEditorCanvas(benchmark::State& state) { convert(state, DisplayMode::editorMode); }
BENCHMARK(BM_ConvertEditorCanvas);

void BM_ConvertPlaybackCanvas(benchmark::State& state) {
  convert(state, DisplayMode::playbackMode);
}
BENCHMARK(BM_ConvertPlaybackCanvas);

// The look at every refresh while the editor rests: the whole canvas against the copy of what
// was presented, which is equal, so the compare runs to the end.
void BM_CompareUnchangedCanvas(benchmark::State& state) {
  const Canvas canvas = busyCanvas(DisplayMode::editorMode);
  const std::vector<std::uint8_t> presented(canvas.pixels(), canvas.pixels() + canvas.pixelCount());
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::memcmp(presented.data(), canvas.pixels(), presented.size()));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(presented.size()));
}
BENCHMARK(BM_CompareUnchangedCanvas);

}  // namespace
}  // namespace vgasprite
