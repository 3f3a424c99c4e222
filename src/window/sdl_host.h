// The window host: the editor in a real, scaled SDL2 window.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "core/comfort.h"
#include "core/editor.h"
#include "platform/host.h"

struct SDL_Window;

namespace vgasprite {

struct WindowOptions {
  double rate = 0;                            // passes per second; 0 means the default
  std::optional<std::filesystem::path> open;  // a sprite file to open at start-up
  EditorMode mode = EditorMode::Comfort;
  Language language = Language::English;  // comfort mode's texts
  // With `open` a recovery copy (vgasprite --recover): where its frames came from.
  std::optional<Editor::Origin> recoveredFrom;
};

// Runs the editor in a window; returns the exit status.
int runWindow(const WindowOptions& options);

// The host over a window made by the caller, who keeps it for the host's lifetime; a rate of 0
// means the default. Nothing when the window cannot be drawn into. For tests that push window
// events to it.
std::unique_ptr<Host> makeWindowHost(SDL_Window* window, double rate);

}  // namespace vgasprite
