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
void catchEndingSignals();
// Watches the window's X connection, where there is one: a broken connection no longer ends the
// process from inside Xlib but is reported here.
void watchDisplay(SDL_Window* window);
// What has happened since the start, if anything.
std::optional<OutsideEnding> outsideEnding();

}  // namespace vgasprite
