// Save and Load of a full sprite: the pure encode and decode, the editor's strip file on disk
// (with its flush to disk), and the whole menu commands with their file list and prompt.
#include <benchmark/benchmark.h>

#include <deque>
#include <string>

#include "bench_support.h"
#include "core/editor.h"
#include "files/menu_row.h"
#include "files/strip_file.h"
#include "files/strip_load_save.h"
#include "platform/null_host.h"
#include "screen/grid.h"
#include "session/loop.h"

namespace vgasprite {
namespace {

using bench::paintFull;
using bench::ScratchFolder;

class BenchHost : public NullHost {
 public:
  void typeLine(const std::string& text) {
    for (const char ch : text) keys.emplace_back(1, ch);
    keys.emplace_back("\r");
  }
};

void BM_EncodeFrames(benchmark::State& state) {
  FrameStore frames;
  paintFull(frames);
  for (auto _ : state) benchmark::DoNotOptimize(stripFileFromFrames(frames));
}
BENCHMARK(BM_EncodeFrames);

void BM_DecodeFile(benchmark::State& state) {
  FrameStore frames;
  paintFull(frames);
  const auto bytes = stripFileFromFrames(frames);
  for (auto _ : state) {
    FrameStore out;
    benchmark::DoNotOptimize(framesFromStripFile(bytes, out));
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_DecodeFile);

void BM_SaveStripFile(benchmark::State& state) {
  const ScratchFolder folder(ScratchFolder::Enter::Yes);
  BenchHost host;
  Editor editor(host);
  paintFull(editor.frames);
  drawAllFrames(editor);
  editor.state.fileName = "bench";
  for (auto _ : state) {
    const FileResult result = saveStripFile(editor);
    if (!result.ok()) state.SkipWithError(result.message().c_str());
  }
}
BENCHMARK(BM_SaveStripFile)->Unit(benchmark::kMicrosecond);

void BM_LoadStripFile(benchmark::State& state) {
  const ScratchFolder folder(ScratchFolder::Enter::Yes);
  BenchHost host;
  Editor editor(host);
  paintFull(editor.frames);
  drawAllFrames(editor);
  editor.state.fileName = "bench";
  (void)saveStripFile(editor);
  for (auto _ : state) {
    const StripLoadResult result = loadStripFile(editor);
    if (!result.ok()) state.SkipWithError("load failed");
  }
}
BENCHMARK(BM_LoadStripFile)->Unit(benchmark::kMicrosecond);

// The menu commands as a user runs them: file list, prompt, the file, the redraws.
void BM_SaveAndLoadSprite(benchmark::State& state) {
  const ScratchFolder folder(ScratchFolder::Enter::Yes);
  BenchHost host;
  Editor editor(host);
  paintFull(editor.frames);
  drawAllFrames(editor);
  for (auto _ : state) {
    host.typeLine("bench");
    saveSprite(editor);
    host.typeLine("bench");
    loadSprite(editor);
  }
}
BENCHMARK(BM_SaveAndLoadSprite)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vgasprite
