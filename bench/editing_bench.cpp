// Cost of a pass that paints with the left button held on a cell, of a filled circle of
// radius 14, and of a flip of the whole frame.
#include <benchmark/benchmark.h>

#include <string>

#include "core/editor.h"
#include "editing/painting.h"
#include "editing/shape_tools.h"
#include "editing/transforms.h"
#include "platform/null_host.h"
#include "screen/grid.h"
#include "screen/pointer.h"
#include "session/loop.h"

namespace vgasprite {
namespace {

// A host that never waits: the pointer rests on a grid cell with the left button held.
class BenchHost : public NullHost {
 public:
  BenchHost() { pointer = {-1, 0, 183, 178}; }  // left button on cell (15, 15)
};

// A busy frame on the screen with the pointer built and shown, as after a full redraw.
void prepare(Editor& editor) {
  for (int f = 1; f <= kSpriteFrames; ++f)
    for (int x = 1; x <= kFrameSize; ++x)
      for (int y = 1; y <= kFrameSize; ++y)
        editor.frames.at(f, x, y) = static_cast<std::int16_t>((f + x * y) % 16);
  buildPointerImage(editor);
  drawAllFrames(editor);
  editor.state.pointTool = 1;
  editor.state.currentColour = 12;
  showPointer(editor);
}

// One whole pass of the loop with every wired step, the grid scan painting cell (15, 15).
void BM_PaintingPass(benchmark::State& state) {
  BenchHost host;
  Editor editor(host);
  prepare(editor);
  PassHandlers handlers;
  for (auto _ : state) {
    pollOnce(editor, handlers);
    benchmark::DoNotOptimize(editor.frames.at(1, 15, 15));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PaintingPass);

// The grid scan alone: readout, hide, paint, show.
void BM_ScanGridPaint(benchmark::State& state) {
  BenchHost host;
  Editor editor(host);
  prepare(editor);
  hidePointer(editor);
  editor.state.mouseX = 183, editor.state.mouseY = 178, editor.state.leftButton = -1;
  showPointer(editor);
  for (auto _ : state) {
    scanGrid(editor);
    benchmark::DoNotOptimize(editor.canvas.pixels());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScanGridPaint);

// Fourteen concentric sweeps around (15, 15), completed from (1, 15).
void BM_FilledCircleRadius14(benchmark::State& state) {
  BenchHost host;
  Editor editor(host);
  prepare(editor);
  editor.state.anchorX = 15, editor.state.anchorY = 15;
  for (auto _ : state) {
    editor.state.filledCircleTool = 2;
    completeShapes(editor, 1, 15);
    benchmark::DoNotOptimize(editor.canvas.pixels());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FilledCircleRadius14);

void BM_FlipLeftRight(benchmark::State& state) {
  BenchHost host;
  Editor editor(host);
  prepare(editor);
  for (auto _ : state) {
    flipLeftRight(editor);
    benchmark::DoNotOptimize(editor.canvas.pixels());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FlipLeftRight);

}  // namespace
}  // namespace vgasprite
