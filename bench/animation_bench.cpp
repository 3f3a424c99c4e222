// Cost of one preview tick and of one full-screen playback tick.
#include <benchmark/benchmark.h>

#include <string>

#include "animation/playback.h"
#include "animation/preview.h"
#include "core/editor.h"
#include "screen/grid.h"
#include "session/loop.h"

namespace vgasprite {
namespace {

// A host that never waits; its keyboard reports a key after a set number of reads.
class BenchHost : public Host {
 public:
  long readsUntilKey = -1;  // negative: never a key

  void attachCanvas(const Canvas&) override {}
  std::int16_t mouseReset() override { return kMouseDriverPresent; }
  MouseStatus mouseStatus() override { return {0, 0, 600, 300}; }
  void mouseSetRange(std::int16_t, std::int16_t, std::int16_t, std::int16_t) override {}
  std::string readKey() override {
    if (readsUntilKey < 0) return "";
    return readsUntilKey-- == 0 ? "q" : "";
  }
  void waitForKey() override {}
  void waitSecondsOrKey(double) override {}
  void beep() override {}
  void tick() override {}
};

void fillFrames(Editor& editor) {
  for (int f = 1; f <= kSpriteFrames; ++f)
    for (int x = 1; x <= kFrameSize; ++x)
      for (int y = 1; y <= kFrameSize; ++y)
        editor.frames.at(f, x, y) = static_cast<std::int16_t>((f + x * y) % 16);
}

void BM_PreviewTick(benchmark::State& state) {
  BenchHost host;
  Editor editor(host);
  fillFrames(editor);
  drawAllFrames(editor);
  editor.state.animationRunning = 1;
  editor.state.previewFrame = 1;
  editor.state.speed = 2;  // a frame change every second tick
  for (auto _ : state) {
    previewTick(editor);
    benchmark::DoNotOptimize(editor.canvas.pixels());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PreviewTick);

// runPlayback until its key arrives after `ticks` ticks; the set-up (mode switch, film strip)
// is spread over them.
void BM_PlaybackTick(benchmark::State& state) {
  const long ticks = state.range(0);
  BenchHost host;
  Editor editor(host);
  fillFrames(editor);
  editor.state.speed = 2;
  for (auto _ : state) {
    host.readsUntilKey = ticks - 1;
    runPlayback(editor);
    benchmark::DoNotOptimize(editor.canvas.pixels());
  }
  state.SetItemsProcessed(state.iterations() * ticks);
}
BENCHMARK(BM_PlaybackTick)->Arg(1)->Arg(1000);

}  // namespace
}  // namespace vgasprite
