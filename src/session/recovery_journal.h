// The journal of the recovery copy: while the editor runs, frames that differ from those last
// loaded or saved are written to the session's copy a moment after they change (at most once a
// second, never while nothing changes), by a thread of their own, so that a pass never waits
// for the disk and a crash, SIGKILL or power cut loses at most the last two seconds. Neu and
// Laden over unsaved frames first keep them as a copy of their own. When the editor ends, the
// journal writes the last frames (or drops the session's copy when nothing is unsaved).
//
// Usage (runEditor does this):
//   RecoveryJournal journal(store, folder);
//   FrameListenerScope scope(editor, journal);
//   ... the loops ...
//   journal.finish(editor);
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/editor.h"
#include "session/recovery_store.h"

namespace vgasprite {

// How the journal keeps time and starts its thread: the system's, but in tests.
struct JournalOptions {
  // The shortest time between two writes of the session's copy.
  std::chrono::milliseconds interval{1000};
  // The clock the interval is counted on; the steady clock when empty. A test that moves its
  // own clock calls RecoveryJournal::clockMoved().
  std::function<std::chrono::steady_clock::time_point()> clock;
  // Starts the journal's thread; std::thread when empty. May throw std::system_error, as
  // std::thread does when the system refuses a thread.
  std::function<std::thread(std::function<void()>)> startThread;
};

class RecoveryJournal final : public FrameListener {
 public:
  // The shortest time between two writes of the session's copy. With the pass that notices a
  // change and the write itself, a change reaches the disk well within two seconds.
  static constexpr std::chrono::milliseconds kWriteInterval{1000};

  // `store` null: nothing can be kept; `storeError` says why when an ending has unsaved frames.
  // `folder` is where the session's Load and Save work, for the copies' notes.
  // A thread that cannot be started leaves the journal without one: one line says so, and the
  // frames are still kept when the editor ends.
  RecoveryJournal(std::unique_ptr<RecoveryStore> store, std::string storeError, std::string folder,
                  JournalOptions options = {});
  ~RecoveryJournal() override;
  RecoveryJournal(const RecoveryJournal&) = delete;
  RecoveryJournal& operator=(const RecoveryJournal&) = delete;

  void passStarting(const Editor& editor) override;
  void framesReplacing(const Editor& editor) override;
  void framesSaved(const Editor& editor) override;

  // The editor has ended: waits for the copies under way, then keeps the unsaved frames as the
  // session's last copy, or removes the session's copy when nothing is unsaved, and says on
  // standard error where the frames are and how to get them back (by the entry's id).
  void finish(const Editor& editor);

  // Waits until every write asked for so far is done (for tests and the benchmark).
  void waitUntilIdle();
  // Waits until no write is under way or due by the journal's clock (tests).
  void waitUntilNothingDue();
  // The journal's clock moved on (tests with a clock of their own).
  void clockMoved();

  // The name (the id) of the entry the session's unsaved frames go to now.
  const std::string& currentEntry() const { return entry_; }

 private:
  enum class JobKind { Update, Keep, Clean, NoteSave };
  struct Job {
    JobKind kind = JobKind::Update;
    std::string entry;
    FrameStore frames;
    std::vector<std::uint8_t> payloadRest;
    std::string note;
    WallTime when{};
  };

  void noteWhereTheFramesBelong(const Editor& editor);
  void enqueue(Job job);
  Job snapshot(JobKind kind, const Editor& editor) const;
  Job cleanJob() const;
  void work();
  void performDue();
  void perform(const Job& job);
  void performOrThrow(const Job& job);
  // Writes the job's copy, and its note when the copy is new or `withNote`; a new copy joins the
  // list, which is then pruned.
  StoreResult keepCopy(const Job& job, bool withNote);
  void report(const std::string& message);
  std::chrono::steady_clock::time_point now() const;
  bool dueLocked() const;
  void stopWorker();

  std::unique_ptr<RecoveryStore> store_;
  std::string storeError_;
  std::string folder_;
  std::string entryBase_;
  std::string entry_;
  std::chrono::milliseconds interval_;
  std::function<std::chrono::steady_clock::time_point()> clock_;
  // The thread runs: copies are written behind the passes. Without it (the page, or a thread
  // the system refused) the jobs run at once, and a refused thread leaves out the updates.
  bool threaded_ = false;
  bool journaling_ = true;

  // Main thread only.
  FrameStore lastSeen_;
  // The typed name and the folder as the last pass began: Laden takes a new name before it asks
  // to keep the old frames.
  std::string fileName_;
  std::string folderAtPass_;
  bool recheck_ = true;

  // Shared with the worker, under mutex_.
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Job> jobs_;
  bool busy_ = false;
  bool stopping_ = false;
  std::chrono::steady_clock::time_point nextUpdateAt_{};
  std::set<std::string> written_;  // entries this session has written and not removed
  bool reportedFailure_ = false;
  std::thread worker_;
};

// Frames worth a recovery copy: they differ from those last loaded or saved, and are not all
// empty (an empty sprite holds no work).
bool framesNeedRecovery(const Editor& editor);

}  // namespace vgasprite

namespace vgasprite {

// Makes the listener the editor's for the life of the scope.
class FrameListenerScope {
 public:
  FrameListenerScope(Editor& editor, FrameListener& listener) : editor_(editor) {
    editor_.frameListener = &listener;
  }
  ~FrameListenerScope() { editor_.frameListener = &editor_.noFrameListener; }
  FrameListenerScope(const FrameListenerScope&) = delete;
  FrameListenerScope& operator=(const FrameListenerScope&) = delete;

 private:
  Editor& editor_;
};

}  // namespace vgasprite
