// The window host: the editor in a real, scaled SDL2 window.
#pragma once

namespace vgasprite {

struct WindowOptions {
  double rate = 0;  // passes per second; 0 means the default
};

// Runs the editor in a window; returns the exit status.
int runWindow(const WindowOptions& options);

}  // namespace vgasprite
