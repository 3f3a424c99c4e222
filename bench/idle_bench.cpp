// What telling an idle pass costs the window: the compare of the whole editor after a pass
// that changed nothing, and the compare and the new copy after one that changed a pixel.
#include <benchmark/benchmark.h>

#include <string>

#include "core/editor.h"
#include "platform/null_host.h"
#include "session/idle_watch.h"
#include "session/loop.h"

namespace vgasprite {
namespace {

// A host that skips idle passes, never waits and ends the start-up at its first tick.
class SkippingHost : public NullHost {
 public:
  SkippingHost() { pointer = {0, 0, 183, 178}; }
  PassInput takeInput() override {
    if (!started) {
      started = true;
      throw ProgramEnd{0};
    }
    return NullHost::takeInput();
  }
  bool skipsIdlePasses() const override { return true; }
  void passChangedNothing() override { ++idle; }
  bool started = false;
  long idle = 0;
};

void BM_IdleWatchUnchangedPass(benchmark::State& state) {
  SkippingHost host;
  Editor editor(host);
  runEditor(editor);
  IdleWatch watch(editor);
  watch.passStarting();
  for (auto _ : state) {
    watch.passStarting();
    watch.passEnded();
  }
  if (host.idle == 0) state.SkipWithError("no pass was taken for idle");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IdleWatchUnchangedPass);

void BM_IdleWatchChangedPass(benchmark::State& state) {
  SkippingHost host;
  Editor editor(host);
  runEditor(editor);
  IdleWatch watch(editor);
  watch.passStarting();
  int colour = 0;
  for (auto _ : state) {
    watch.passStarting();
    editor.canvas.setPixel(320, 240, colour = (colour + 1) % 16);  // late in the picture
    watch.passEnded();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IdleWatchChangedPass);

}  // namespace
}  // namespace vgasprite
