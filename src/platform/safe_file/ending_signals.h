// The signals that may end a write (SIGINT, SIGTERM, SIGHUP): the temporary files they must
// not leave behind, and the holding of them while a file is being overwritten.
#pragma once

#include <signal.h>

#include <filesystem>

namespace vgasprite {

// Unlinks the temporary files of the writes in progress. Async-signal-safe.
void removeInFlightTemporaryFiles() noexcept;

// Blocks the ending signals in this thread for its lifetime; one that arrived meanwhile is
// delivered when it ends.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t before_{};
};

// One temporary file's path, where a signal handler can read it.
struct TemporarySlot;

// Holds a slot and, while any write is in flight, the signal handlers.
class TemporaryGuard {
 public:
  explicit TemporaryGuard(const std::filesystem::path& path);
  ~TemporaryGuard();
  TemporaryGuard(const TemporaryGuard&) = delete;
  TemporaryGuard& operator=(const TemporaryGuard&) = delete;

 private:
  static void install();
  static void restore();
  TemporarySlot* slot_ = nullptr;
};

}  // namespace vgasprite
