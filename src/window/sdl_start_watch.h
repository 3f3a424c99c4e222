// A window that the display never shows must not hold the start-up for ever. SDL waits inside
// SDL_CreateWindow until the X server reports the window mapped, and a window manager that is not
// ready may never map it; the X connection may also never answer. A watch started before SDL is
// set up ends the process with a message and status 1 when the window has not been shown in time.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vgasprite {

// Long enough for a loaded machine, short enough that a user sees the message, not a hang.
constexpr std::chrono::seconds kWindowShowLimit{5};

class StartWatch {
 public:
  explicit StartWatch(std::chrono::milliseconds limit = kWindowShowLimit);
  ~StartWatch();
  StartWatch(const StartWatch&) = delete;
  StartWatch& operator=(const StartWatch&) = delete;

  // The window is on screen, or the start-up failed with a message of its own: the watch ends.
  void stop();

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopped_ = false;
  std::thread thread_;
};

}  // namespace vgasprite
