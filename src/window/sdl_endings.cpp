// Signals and a lost X connection, turned into flags the window host looks at.
#include "window/sdl_endings.h"

#include <SDL_syswm.h>
#include <signal.h>

#include <csignal>
#include <cstdlib>

#if defined(SDL_VIDEO_DRIVER_X11) && __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>
#define VGASPRITE_WATCH_X11 1
#endif

namespace vgasprite {

namespace {

volatile std::sig_atomic_t signalled = 0;
volatile std::sig_atomic_t displayLost = 0;
volatile std::sig_atomic_t editorRuns = 0;

void onEndingSignal(int) {
  if (!editorRuns) std::_Exit(0);
  signalled = 1;
}

#ifdef VGASPRITE_WATCH_X11
// Xlib calls this when the connection breaks; its default prints and exits at once.
int onIoError(Display*) {
  displayLost = 1;
  return 0;
}
// Returning instead of exiting leaves the connection closed: every later call fails at once,
// SDL's event pump returns, and the host ends the editor in its own time.
void onIoErrorExit(Display*, void*) { displayLost = 1; }
// A request that fails on the server (one about a window another client has just closed, such as
// a reply to a drag source that went away) leaves the connection working; Xlib's default would
// print and exit at once, losing the unsaved frames, so the editor goes on.
int onProtocolError(Display*, XErrorEvent*) { return 0; }
#endif

}  // namespace

void catchEndingSignals() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  struct sigaction action {};
  action.sa_handler = onEndingSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a wait for events returns to look at the flag
  for (const int s : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(s, &action, nullptr);
}

void editorRunsFromNow() { editorRuns = 1; }

void watchDisplay(SDL_Window* window) {
#ifdef VGASPRITE_WATCH_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  XSetErrorHandler(onProtocolError);
  XSetIOErrorHandler(onIoError);
  XSetIOErrorExitHandler(info.info.x11.display, onIoErrorExit, nullptr);
#else
  (void)window;
#endif
}

std::optional<OutsideEnding> outsideEnding() {
  if (displayLost) return OutsideEnding::DisplayLost;
  if (signalled) return OutsideEnding::Signal;
  return std::nullopt;
}

}  // namespace vgasprite
