// Save and Load of a full sprite: the pure encode and decode, the editor's strip file on disk
// (with its flush to disk), and the whole menu commands with their file list and prompt.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <string>

#include "core/editor.h"
#include "files/commands.h"
#include "files/strip_file.h"
#include "platform/null_host.h"
#include "screen/grid.h"
#include "session/loop.h"

namespace vgasprite {
namespace {

namespace fs = std::filesystem;

class BenchHost : public NullHost {
 public:
  void typeLine(const std::string& text) {
    for (const char ch : text) keys.emplace_back(1, ch);
    keys.emplace_back("\r");
  }
};

void paintFull(FrameStore& frames) {
  for (int f = 1; f <= kSpriteFrames; ++f)
    for (int x = 1; x <= kFrameSize; ++x)
      for (int y = 1; y <= kFrameSize; ++y)
        frames.at(f, x, y) = static_cast<std::int16_t>((f * 7 + x * 3 + y * 5 + x * y) % 16);
}

// A scratch folder as the current folder for the benchmarks that touch the disk.
class ScratchFolder {
 public:
  ScratchFolder() : old_(fs::current_path()) {
    char name[] = "/tmp/vgasprite_files_bench.XXXXXX";
    if (::mkdtemp(name)) path_ = name;
    fs::current_path(path_);
  }
  ~ScratchFolder() {
    fs::current_path(old_);
    std::error_code ec;
    fs::remove_all(path_, ec);
  }

 private:
  fs::path old_, path_;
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
  ScratchFolder folder;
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
  ScratchFolder folder;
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
  ScratchFolder folder;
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
