// The recovery journal's costs: what a pass pays to look at the frames (on the editor's thread;
// the figure that decides whether the journal is visible), and one write of the copy as the
// journal's own thread does it (encode, write, flush to disk, rename).
#include <benchmark/benchmark.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>

#include "bench_support.h"
#include "core/editor.h"
#include "files/strip_file.h"
#include "platform/null_host.h"
#include "session/recovery_journal.h"
#include "session/recovery_store.h"

namespace vgasprite {
namespace {

using bench::paintFull;
using bench::ScratchFolder;

// A pass that changed no frame: the compare with the frames the journal saw last.
void BM_JournalPassUnchanged(benchmark::State& state) {
  const ScratchFolder folder;
  NullHost host;
  Editor editor(host);
  paintFull(editor.frames);
  RecoveryJournal journal(folderRecoveryStore(folder.path), "", folder.path.string());
  journal.passStarting(editor);
  journal.waitUntilIdle();
  for (auto _ : state) journal.passStarting(editor);
}
BENCHMARK(BM_JournalPassUnchanged);

// A pass that changed a cell (every pass while painting): the compare, the check against the
// stored frames and the snapshot handed to the journal's thread. The thread writes at most once
// a second, so this measures the editor's side only.
void BM_JournalPassChanged(benchmark::State& state) {
  const ScratchFolder folder;
  NullHost host;
  Editor editor(host);
  paintFull(editor.frames);
  RecoveryJournal journal(folderRecoveryStore(folder.path), "", folder.path.string());
  std::int16_t colour = 0;
  for (auto _ : state) {
    editor.frames.at(10, 30, 30) = colour = static_cast<std::int16_t>((colour + 1) % 16);
    journal.passStarting(editor);
  }
}
BENCHMARK(BM_JournalPassChanged);

// One write of the copy as the journal's thread makes it, to the temporary folder's disk.
void BM_JournalCopyWrite(benchmark::State& state) {
  const ScratchFolder folder;
  const std::unique_ptr<RecoveryStore> store = folderRecoveryStore(folder.path);
  FrameStore frames;
  paintFull(frames);
  for (auto _ : state) {
    const std::vector<std::uint8_t> bytes = stripFileFromFrames(frames);
    const StoreResult written = store->writeCopy("bench", bytes);
    if (!written.ok()) state.SkipWithError(written.error.c_str());
  }
}
BENCHMARK(BM_JournalCopyWrite)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vgasprite
