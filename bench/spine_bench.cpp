// Cost of one steady pass (pointer resting over the grid, no button) and of one full redraw.
#include <benchmark/benchmark.h>

#include <string>

#include "core/editor.h"
#include "platform/null_host.h"
#include "screen/redraw.h"
#include "session/loop.h"

namespace vgasprite {
namespace {

// A host that never waits and ends the start-up at its first tick; later ticks do nothing.
class RestingHost : public NullHost {
 public:
  RestingHost() { pointer = {0, 0, 183, 178}; }  // over cell (15, 15)
  PassInput takeInput() override {
    if (!started) {
      started = true;
      throw ProgramEnd{0};
    }
    return NullHost::takeInput();
  }
  bool started = false;
};

// The whole pass with every wired step: marker row, key poll, pointer, grid readout, the
// menu row and the status refresh.
void BM_SteadyPass(benchmark::State& state) {
  RestingHost host;
  Editor editor(host);
  runEditor(editor);  // start-up and the first full redraw
  PassHandlers handlers;
  pollOnce(editor, handlers);
  for (auto _ : state) {
    pollOnce(editor, handlers);
    benchmark::DoNotOptimize(editor.canvas.pixels());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SteadyPass);

// The redraw starts on a black screen, as after every restart; the clear is measured below.
void BM_FullRedraw(benchmark::State& state) {
  RestingHost host;
  Editor editor(host);
  runEditor(editor);
  for (auto _ : state) {
    editor.canvas.clearScreen();
    fullRedraw(editor);
    benchmark::DoNotOptimize(editor.canvas.pixels());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FullRedraw);

}  // namespace
}  // namespace vgasprite
