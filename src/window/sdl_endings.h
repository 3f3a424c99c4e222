// The endings that come from outside the window: SIGINT, SIGTERM and SIGHUP (a closed terminal,
// a dropped SSH session, a logout) and a display that goes away (the X server killed or the
// connection broken). Each ends the editor as the close button does, so that unsaved frames are
// kept; the host asks `outsideEnding()` after every look at its events.
#pragma once

#include <SDL.h>

#include <optional>

namespace vgasprite {

enum class OutsideEnding { Signal, DisplayLost };

// Catches the three signals from now on (SDL is told to leave them alone). Call before SDL_Init.
// Until editorRunsFromNow, a signal ends the process at once with status 0: before the editor
// runs there is nothing to keep, and the start-up may be held in a wait of SDL's or Xlib's that
// no flag can leave (a window that is never mapped).
void catchEndingSignals();
// From now on a signal is a flag for the editor's loop, which ends as the close button does.
void editorRunsFromNow();
// Watches the window's X connection, where there is one: a broken connection no longer ends the
// process from inside Xlib but is reported here.
void watchDisplay(SDL_Window* window);
// What has happened since the start, if anything.
std::optional<OutsideEnding> outsideEnding();

}  // namespace vgasprite
