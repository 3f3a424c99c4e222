// The journal thread: snapshots of the frames handed over by the passes, written to the store.
#include "session/recovery_journal.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <new>
#include <span>
#include <system_error>

#include "files/strip_file.h"
#include "session/recovery.h"

namespace vgasprite {

namespace {

bool allEmpty(const FrameStore& frames) {
  for (int f = 1; f <= kSpriteFrames; ++f)
    if (frameUsed(frames, f)) return false;
  return true;
}

std::string base36(std::uint64_t value) {
  std::string text;
  do {
    const auto digit = static_cast<int>(value % 36);
    text.insert(text.begin(), static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10));
    value /= 36;
  } while (value > 0);
  return text;
}

// "tl5m2a-3ab": the session's start (seconds since 1970) and the process, in base 36; short
// enough for the info panel, and never two alike while the system runs.
std::string entryBase() {
  const auto seconds = static_cast<std::uint64_t>(std::time(nullptr));
  return base36(seconds) + "-" + base36(static_cast<std::uint64_t>(::getpid()));
}

// Entries of one process are numbered through all its sessions, so names never repeat.
std::string newEntryName(const std::string& base) {
  static std::atomic<int> entries{0};
  return base + "-" + std::to_string(++entries);
}

void printLine(const std::string& line) { std::fprintf(stderr, "vgasprite: %s\n", line.c_str()); }

// The page has no threads: there the passes write the copies themselves, to the browser's
// storage, which is memory until the page writes it back.
#ifdef __EMSCRIPTEN__
constexpr bool kWorkerThread = false;
#else
constexpr bool kWorkerThread = true;
#endif

}  // namespace

bool framesNeedRecovery(const Editor& editor) {
  return editor.framesDifferFromStored() && !allEmpty(editor.frames);
}

RecoveryJournal::RecoveryJournal(std::unique_ptr<RecoveryStore> store, std::string storeError,
                                 std::string folder, JournalOptions options)
    : store_(std::move(store)),
      storeError_(std::move(storeError)),
      folder_(std::move(folder)),
      entryBase_(entryBase()),
      entry_(newEntryName(entryBase_)),
      interval_(options.interval),
      clock_(std::move(options.clock)) {
  if (!store_ || !kWorkerThread) return;
  try {
    if (options.startThread) {
      worker_ = options.startThread([this] { work(); });
    } else {
      worker_ = std::thread([this] { work(); });
    }
    threaded_ = worker_.joinable();
  } catch (const std::system_error&) {
    threaded_ = false;
  }
  if (!threaded_) {
    journaling_ = false;
    printLine(
        "cannot start the recovery journal (no thread can be made): the unsaved frames are kept "
        "only when the editor ends");
  }
}

std::chrono::steady_clock::time_point RecoveryJournal::now() const {
  return clock_ ? clock_() : std::chrono::steady_clock::now();
}

RecoveryJournal::~RecoveryJournal() { stopWorker(); }

RecoveryJournal::Job RecoveryJournal::snapshot(JobKind kind, const Editor& editor) const {
  Job job;
  job.kind = kind;
  job.entry = entry_;
  job.frames = editor.frames;
  // What a loaded file carried after the image goes into the copy as Save would write it.
  const std::span<const std::uint8_t> buffer(editor.state.stripBuffer);
  const auto rest = buffer.subspan(kStripImageBytes, kStripPayloadBytes - kStripImageBytes);
  job.payloadRest.assign(rest.begin(), rest.end());
  // The name as it was when the pass began: Laden has already taken the new one.
  RecoveryNote note{folderAtPass_, ""};
  if (!fileName_.empty()) note.file = stripFilePath(fileName_).filename().string();
  job.note = recoveryNoteText(note);
  return job;
}

RecoveryJournal::Job RecoveryJournal::cleanJob() const {
  Job clean;
  clean.kind = JobKind::Clean;
  clean.entry = entry_;
  return clean;
}

void RecoveryJournal::noteWhereTheFramesBelong(const Editor& editor) {
  fileName_ = editor.state.fileName;
  folderAtPass_ = editor.fileFolder.empty() ? folder_ : editor.fileFolder.string();
}

void RecoveryJournal::passStarting(const Editor& editor) {
  if (!store_) return;
  noteWhereTheFramesBelong(editor);
  if (!recheck_ && sameSprite(editor.frames, lastSeen_)) return;
  recheck_ = false;
  lastSeen_ = editor.frames;
  if (framesNeedRecovery(editor)) {
    if (journaling_) enqueue(snapshot(JobKind::Update, editor));
  } else {
    enqueue(cleanJob());
  }
}

void RecoveryJournal::framesReplacing(const Editor& editor) {
  if (!store_ || !framesNeedRecovery(editor)) return;
  enqueue(snapshot(JobKind::Keep, editor));
  entry_ = newEntryName(entryBase_);
  recheck_ = true;
}

void RecoveryJournal::framesSaved(const Editor& editor) {
  (void)editor;
  if (!store_) return;
  enqueue(cleanJob());
  Job saved;
  saved.kind = JobKind::NoteSave;
  saved.when = wallTimeNow();
  enqueue(std::move(saved));
  recheck_ = true;
}

void RecoveryJournal::enqueue(Job job) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // A newer state of the same copy replaces one that is still waiting.
    if (job.kind != JobKind::NoteSave) {
      for (auto it = jobs_.begin(); it != jobs_.end();) {
        const bool superseded =
            it->entry == job.entry && it->kind != JobKind::NoteSave && it->kind != JobKind::Keep;
        it = superseded ? jobs_.erase(it) : it + 1;
      }
    }
    jobs_.push_back(std::move(job));
  }
  if (!threaded_) {
    performDue();
    return;
  }
  wake_.notify_one();
}

// Without a worker: every job at once, in order. There the copy goes to memory and the page
// writes its storage back behind the editor, one write-back at a time, so the interval that
// spares a disk is not needed, and a page at rest runs no pass that could write a late copy.
void RecoveryJournal::performDue() {
  while (!jobs_.empty()) {
    const Job job = std::move(jobs_.front());
    jobs_.pop_front();
    perform(job);
  }
}

bool RecoveryJournal::dueLocked() const {
  const auto at = now();
  return std::any_of(jobs_.begin(), jobs_.end(), [&](const Job& job) {
    return job.kind != JobKind::Update || at >= nextUpdateAt_;
  });
}

void RecoveryJournal::work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    const auto at = now();
    auto due = jobs_.end();
    for (auto it = jobs_.begin(); it != jobs_.end(); ++it) {
      if (it->kind != JobKind::Update || at >= nextUpdateAt_) {
        due = it;
        break;
      }
    }
    if (due == jobs_.end()) {
      if (stopping_ && jobs_.empty()) return;
      idle_.notify_all();
      if (jobs_.empty()) {
        wake_.wait(lock);
      } else {
        // Counted on the journal's clock: a test's clock is looked at again when it moves.
        wake_.wait_for(lock, nextUpdateAt_ - at);
      }
      continue;
    }
    const Job job = std::move(*due);
    jobs_.erase(due);
    busy_ = true;
    lock.unlock();
    perform(job);
    lock.lock();
    busy_ = false;
    if (job.kind == JobKind::Update) nextUpdateAt_ = now() + interval_;
    if (!dueLocked()) idle_.notify_all();
  }
}

// On the worker thread; the set of written entries is only touched here and after the join.
// Memory running out while a copy is made is said once and costs only that copy: nothing may
// leave the thread, which would end the program and the work with it.
void RecoveryJournal::perform(const Job& job) {
  try {
    performOrThrow(job);
  } catch (const std::bad_alloc&) {
    report("cannot keep the unsaved frames: out of memory");
  } catch (const std::exception& error) {
    report(std::string("cannot keep the unsaved frames: ") + error.what());
  }
}

void RecoveryJournal::performOrThrow(const Job& job) {
  switch (job.kind) {
    case JobKind::NoteSave:
      store_->noteSave(job.when);
      return;
    case JobKind::Clean:
      if (written_.erase(job.entry) > 0) store_->remove(job.entry);
      return;
    case JobKind::Update:
    case JobKind::Keep:
      break;
  }
  if (const StoreResult result = keepCopy(job, /*withNote=*/false); !result.ok()) {
    report("cannot keep the unsaved frames: " + result.error);
    return;
  }
  if (job.kind != JobKind::Keep) return;
  // The kept frames are done with: the entry is no longer this session's, and counts.
  store_->release(job.entry);
  pruneRecoveryCopies(*store_);
  printLine("the unsaved frames Neu or Laden replaced are kept in " + store_->location(job.entry) +
            "; get them back with: vgasprite --recover " + job.entry);
}

StoreResult RecoveryJournal::keepCopy(const Job& job, bool withNote) {
  const std::vector<std::uint8_t> bytes = stripFileFromFrames(job.frames, job.payloadRest);
  const bool created = written_.count(job.entry) == 0;
  if (created) {
    // Held before it is written, so that no other session's rotation takes it while it runs.
    if (StoreResult held = store_->hold(job.entry); !held.ok()) return held;
  }
  StoreResult result = created || withNote ? store_->writeEntry(job.entry, bytes, job.note)
                                           : store_->writeCopy(job.entry, bytes);
  if (!result.ok()) return result;
  written_.insert(job.entry);
  // A new entry is the moment to rotate: sessions that were killed never rotate themselves.
  if (created) pruneRecoveryCopies(*store_);
  return result;
}

void RecoveryJournal::report(const std::string& message) {
  // Once a session: a full disk would otherwise say so every second.
  if (reportedFailure_) return;
  reportedFailure_ = true;
  printLine(message);
}

void RecoveryJournal::waitUntilIdle() {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return !worker_.joinable() || (jobs_.empty() && !busy_); });
}

void RecoveryJournal::waitUntilNothingDue() {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return !worker_.joinable() || (!busy_ && !dueLocked()); });
}

void RecoveryJournal::clockMoved() {
  { const std::lock_guard<std::mutex> lock(mutex_); }
  wake_.notify_one();
}

void RecoveryJournal::stopWorker() {
  if (!worker_.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    // The ending writes the last frames itself; copies of Neu and Laden are still written.
    for (auto it = jobs_.begin(); it != jobs_.end();)
      it = it->kind == JobKind::Update ? jobs_.erase(it) : it + 1;
  }
  wake_.notify_one();
  worker_.join();
}

void RecoveryJournal::finish(const Editor& editor) {
  stopWorker();
  const bool unsaved = framesNeedRecovery(editor);
  if (!store_) {
    if (unsaved) report("cannot keep the unsaved frames: " + storeError_);
    return;
  }
  if (!unsaved) {
    if (written_.erase(entry_) > 0) store_->remove(entry_);
    store_->release(entry_);
    return;
  }
  noteWhereTheFramesBelong(editor);
  // The note is written again: the frames may belong to another folder by now.
  if (const StoreResult result = keepCopy(snapshot(JobKind::Keep, editor), /*withNote=*/true);
      !result.ok()) {
    report("cannot keep the unsaved frames: " + result.error);
    return;
  }
  // The session ends: its entry counts among the ended ones from here on.
  store_->release(entry_);
  pruneRecoveryCopies(*store_);
  printLine("unsaved frames kept in " + store_->location(entry_) +
            "; get them back with: vgasprite --recover " + entry_);
}

}  // namespace vgasprite
