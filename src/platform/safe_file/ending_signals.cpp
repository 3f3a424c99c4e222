// The temporary files in flight and the signals that may end a write.
#include "platform/safe_file/ending_signals.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <string>

namespace vgasprite {

constexpr std::size_t kSlots = 16;
constexpr std::size_t kSlotPath = 4096;

struct TemporarySlot {
  std::atomic<int> state{0};  // 0 free, 1 being filled, 2 a path to remove
  char path[kSlotPath] = {};
};

namespace {

std::array<TemporarySlot, kSlots> slots;

constexpr std::array<int, 3> kEndingSignals = {SIGINT, SIGTERM, SIGHUP};
std::array<struct sigaction, 3> previousActions{};
std::mutex handlerMutex;
int writesInFlight = 0;

std::size_t signalIndex(int signal) {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
    if (kEndingSignals[i] == signal) return i;
  return 0;
}

// Passes the signal on to what was there before; when that would end the process, the
// temporary files go first.
void onEndingSignal(int signal, siginfo_t* info, void* context) {
  const struct sigaction& before = previousActions[signalIndex(signal)];
  if ((before.sa_flags & SA_SIGINFO) != 0) {
    if (before.sa_sigaction != nullptr) before.sa_sigaction(signal, info, context);
    return;
  }
  if (before.sa_handler == SIG_IGN) return;
  if (before.sa_handler != SIG_DFL) {
    before.sa_handler(signal);
    return;
  }
  const int saved = errno;
  removeInFlightTemporaryFiles();
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  ::raise(signal);  // delivered, with its usual ending, once this handler returns
  errno = saved;
}

}  // namespace

void removeInFlightTemporaryFiles() noexcept {
  for (TemporarySlot& slot : slots) {
    if (slot.state.load() == 2) ::unlink(slot.path);
  }
}

EndingSignalsHeld::EndingSignalsHeld() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kEndingSignals) sigaddset(&set, signal);
  ::pthread_sigmask(SIG_BLOCK, &set, &before_);
}

EndingSignalsHeld::~EndingSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

TemporaryGuard::TemporaryGuard(const std::filesystem::path& path) {
  {
    const std::lock_guard lock(handlerMutex);
    if (writesInFlight++ == 0) install();
  }
  const std::string& text = path.native();
  if (text.size() >= kSlotPath) return;
  for (TemporarySlot& slot : slots) {
    int expected = 0;
    if (!slot.state.compare_exchange_strong(expected, 1)) continue;
    std::memcpy(slot.path, text.c_str(), text.size() + 1);
    slot.state.store(2);
    slot_ = &slot;
    return;
  }
}

TemporaryGuard::~TemporaryGuard() {
  if (slot_ != nullptr) slot_->state.store(0);
  const std::lock_guard lock(handlerMutex);
  if (--writesInFlight == 0) restore();
}

void TemporaryGuard::install() {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    ::sigaction(kEndingSignals[i], nullptr, &previousActions[i]);
    // Interrupted calls restart or not as they did under the handler passed on to, so a
    // wait that relies on being interrupted still is.
    struct sigaction ours {};
    ours.sa_sigaction = onEndingSignal;
    ours.sa_flags = SA_SIGINFO | (previousActions[i].sa_flags & SA_RESTART);
    ours.sa_mask = previousActions[i].sa_mask;
    ::sigaction(kEndingSignals[i], &ours, nullptr);
  }
}

// Puts back what was there, unless someone installed a handler of their own meanwhile.
void TemporaryGuard::restore() {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    struct sigaction now {};
    ::sigaction(kEndingSignals[i], nullptr, &now);
    if ((now.sa_flags & SA_SIGINFO) != 0 && now.sa_sigaction == onEndingSignal)
      ::sigaction(kEndingSignals[i], &previousActions[i], nullptr);
  }
}

}  // namespace vgasprite
