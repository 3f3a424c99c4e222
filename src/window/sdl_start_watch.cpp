// The start-up watch: a thread that waits for the window to show or for the time limit.
#include "window/sdl_start_watch.h"

#include <cstdio>
#include <cstdlib>

namespace vgasprite {

StartWatch::StartWatch(std::chrono::milliseconds limit)
    : thread_([this, limit] {
        std::unique_lock<std::mutex> lock(mutex_);
        if (wake_.wait_for(lock, limit, [this] { return stopped_; })) return;
        // The main thread is blocked inside SDL or Xlib, with nothing of the user's to keep
        // yet: the process ends from here, without running clean-ups that would wait on it.
        std::fprintf(stderr,
                     "vgasprite: the window was not shown within %lld s (the display or its "
                     "window manager does not answer); giving up\n",
                     static_cast<long long>(
                         std::chrono::duration_cast<std::chrono::seconds>(limit).count()));
        std::_Exit(1);
      }) {}

StartWatch::~StartWatch() {
  stop();
  thread_.join();
}

void StartWatch::stop() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
  }
  wake_.notify_one();
}

}  // namespace vgasprite
