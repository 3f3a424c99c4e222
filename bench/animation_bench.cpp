// Cost of one preview tick and of one full-screen playback tick.
#include <benchmark/benchmark.h>

#include <string>

#include "animation/playback.h"
#include "animation/preview.h"
#include "core/editor.h"
#include "platform/null_host.h"
#include "screen/grid.h"
#include "session/loop.h"

namespace vgasprite {
namespace {

// A host that never waits; its keyboard reports a key after a set number of reads.
class BenchHost : public NullHost {
 public:
  long readsUntilKey = -1;  // negative: never a key

  BenchHost() { pointer = {0, 0, 600, 300}; }
  std::string readKey() override {
    if (readsUntilKey < 0) return "";
    return readsUntilKey-- == 0 ? "q" : "";
  }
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
