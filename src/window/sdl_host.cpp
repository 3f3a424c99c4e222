// The window host: the editor's canvas in a scaled SDL2 window, with the pointer, the keyboard,
// the clock and the bell of the window system.
#include "window/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <limits>
#include <string>
#include <vector>

#include "core/editor.h"
#include "session/loop.h"
#include "window/sdl_beep.h"
#include "window/sdl_keys.h"
#include "window/sdl_pointer.h"
#include "window/sdl_view.h"

namespace vgasprite {

namespace {

// Passes per second. At this rate `speed` is the preview's frame time in hundredths of a
// second (speed 50: two frames a second), and a brisk stroke across the grid is still sampled
// about once per cell. The README gives the reasoning.
constexpr double kDefaultRate = 100.0;
constexpr int kDefaultRefreshRate = 60;
// A wait with nothing to do still looks at the window this often.
constexpr double kLongestSleep = 0.5;

double secondsNow() {
  using Clock = std::chrono::steady_clock;
  return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

class SdlHost final : public Host {
 public:
  SdlHost(SDL_Window* window, SDL_Renderer* renderer, double rate)
      : window_(window), renderer_(renderer), passPeriod_(1.0 / rate) {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window_);
    int refresh = kDefaultRefreshRate;
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
      refresh = mode.refresh_rate;
    refreshPeriod_ = 1.0 / refresh;
  }
  ~SdlHost() override {
    if (texture_) SDL_DestroyTexture(texture_);
  }

  void attachCanvas(const Canvas& canvas) override { canvas_ = &canvas; }

  std::int16_t mouseReset() override {
    range_ = {0, 0, canvasWidth() - 1, canvasHeight() - 1};
    return kMouseDriverPresent;
  }

  MouseStatus mouseStatus() override {
    readSinceTick_ = true;
    return pointer_.read(currentView(), canvasWidth(), canvasHeight(), range_);
  }

  void mouseSetPosition(std::int16_t x, std::int16_t y) override {
    const ViewRect view = currentView();
    if (view.w <= 0 || view.h <= 0) return;
    const double outX = view.x + (x + 0.5) * view.w / canvasWidth();
    const double outY = view.y + (y + 0.5) * view.h / canvasHeight();
    pointer_.moved(outX, outY);
    const double ratio = outputPerWindowPoint();
    SDL_WarpMouseInWindow(window_, static_cast<int>(outX / ratio), static_cast<int>(outY / ratio));
  }

  void mouseSetRange(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) override {
    range_ = orderedRange(x1, y1, x2, y2);
  }

  std::string readKey() override { return takeNextKey(keys_); }

  void waitForKey() override {
    coreRan_ = true;
    serviceUntil(std::numeric_limits<double>::infinity(), /*stopOnKey=*/true);
    pointer_.forgetClicks();  // a click on the help screen or at a prompt does nothing later
  }

  void waitSecondsOrKey(double seconds) override {
    coreRan_ = true;
    serviceUntil(secondsNow() + std::max(0.0, seconds), /*stopOnKey=*/true);
    pointer_.forgetClicks();
  }

  void beep() override { beeper_.beep(); }

  void tick() override {
    coreRan_ = true;
    // A whole pass without a look at the pointer (full-screen playback): its clicks are gone.
    if (!readSinceTick_) pointer_.forgetClicks();
    readSinceTick_ = false;
    const double now = secondsNow();
    // A pass that ran late (a redraw, a prompt) starts a new beat instead of a burst of passes.
    if (nextPassAt_ < now - passPeriod_) nextPassAt_ = now;
    serviceUntil(nextPassAt_, /*stopOnKey=*/false);
    nextPassAt_ += passPeriod_;
  }

 private:
  int canvasWidth() const { return canvas_ ? canvas_->width() : 640; }
  int canvasHeight() const { return canvas_ ? canvas_->height() : 480; }

  void outputSize(int& w, int& h) const {
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) SDL_GetWindowSize(window_, &w, &h);
  }

  double outputPerWindowPoint() const {
    int ow = 0, oh = 0, ww = 0, wh = 0;
    outputSize(ow, oh);
    SDL_GetWindowSize(window_, &ww, &wh);
    return ww > 0 && ow > 0 ? static_cast<double>(ow) / ww : 1.0;
  }

  ViewRect currentView() const {
    int w = 0, h = 0;
    outputSize(w, h);
    return fitCanvas(canvasWidth(), canvasHeight(), w, h);
  }

  // Keeps the window alive (events, presenting) until the deadline, or until a key waits.
  void serviceUntil(double deadline, bool stopOnKey) {
    for (;;) {
      pumpEvents(0.0);
      if (stopOnKey && !keys_.empty()) return;
      const double now = secondsNow();
      // The canvas changes only while the editor runs, so a look is owed only after it ran.
      const bool lookOwed = coreRan_ || forcePresent_;
      if (lookOwed && now >= nextPresentCheckAt_) presentIfChanged(now);
      if (now >= deadline) return;
      double wake = std::min(deadline, now + kLongestSleep);
      if (coreRan_ || forcePresent_) wake = std::min(wake, nextPresentCheckAt_);
      pumpEvents(std::max(0.0, wake - now));
    }
  }

  // Handles every waiting event; with a timeout, first sleeps until an event or the timeout.
  void pumpEvents(double timeout) {
    SDL_Event event;
    if (timeout > 0.0) {
      const int ms = std::max(1, static_cast<int>(std::ceil(timeout * 1000.0)));
      if (!SDL_WaitEventTimeout(&event, ms)) return;
      handle(event);
    }
    while (SDL_PollEvent(&event)) handle(event);
  }

  void handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        throw ProgramEnd{0};  // the close button ends the editor as "Ende" does
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) pointer_.releaseAll();
        forcePresent_ = true;
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = nullptr;
        forcePresent_ = true;
        break;
      case SDL_MOUSEMOTION: {
        const double r = outputPerWindowPoint();
        pointer_.moved(event.motion.x * r, event.motion.y * r);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const auto button = pointerButton(event.button.button);
        if (!button) break;  // a middle or extra button means nothing to the editor
        const double r = outputPerWindowPoint();
        if (event.type == SDL_MOUSEBUTTONDOWN) {
          pointer_.pressed(*button, event.button.x * r, event.button.y * r);
        } else {
          pointer_.released(*button);
        }
        break;
      }
      case SDL_KEYDOWN:
      case SDL_TEXTINPUT:
        if (queueKeys(event, keys_) == KeyDownAction::ToggleFullScreen) toggleFullScreen();
        break;
      default:
        break;
    }
  }

  void toggleFullScreen() {
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (!full) SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // Back from full screen, ask for the old size again: where no window manager restores it,
    // SDL would keep taking the window for the size of the screen.
    if (full && windowedWidth_ > 0) SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
    forcePresent_ = true;
  }

  // At most once per display refresh: shows the canvas if it differs from what is shown.
  void presentIfChanged(double now) {
    nextPresentCheckAt_ = now + refreshPeriod_;
    coreRan_ = false;
    if (!canvas_) return;
    const bool same = presentedWidth_ == canvas_->width() &&
                      presentedHeight_ == canvas_->height() &&
                      presentedPalette_ == &canvas_->palette() &&
                      std::memcmp(presented_.data(), canvas_->pixels(), canvas_->pixelCount()) == 0;
    if (same && !forcePresent_) return;
    present();
  }

  void present() {
    const Canvas& canvas = *canvas_;
    const int w = canvas.width(), h = canvas.height();
    if (!texture_ || textureWidth_ != w || textureHeight_ != h) {
      if (texture_) SDL_DestroyTexture(texture_);
      texture_ =
          SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
      if (!texture_) return;  // tried again at the next refresh
      SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
      textureWidth_ = w;
      textureHeight_ = h;
    }
    if (colourPalette_ != &canvas.palette()) {
      colours_ = texturePalette(canvas.palette());
      colourPalette_ = &canvas.palette();
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
    convertCanvas(canvas.pixels(), w, h, colours_, pixels, pitch);
    SDL_UnlockTexture(texture_);

    int outW = 0, outH = 0;
    outputSize(outW, outH);
    const ViewRect view = fitCanvas(w, h, outW, outH);
    const SDL_Rect target{view.x, view.y, view.w, view.h};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);

    presented_.assign(canvas.pixels(), canvas.pixels() + canvas.pixelCount());
    presentedWidth_ = w;
    presentedHeight_ = h;
    presentedPalette_ = &canvas.palette();
    forcePresent_ = false;
  }

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  const Canvas* canvas_ = nullptr;
  double passPeriod_;
  double refreshPeriod_ = 1.0 / kDefaultRefreshRate;
  double nextPassAt_ = 0;
  double nextPresentCheckAt_ = 0;

  int windowedWidth_ = 0, windowedHeight_ = 0;  // the size before full screen

  PointerTracker pointer_;
  bool readSinceTick_ = true;  // the pointer was read since the last tick began
  PointerRange range_;
  std::deque<std::string> keys_;
  Beeper beeper_;

  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0, textureHeight_ = 0;
  TexturePalette colours_{};
  const Palette* colourPalette_ = nullptr;
  std::vector<std::uint8_t> presented_;
  int presentedWidth_ = 0, presentedHeight_ = 0;
  const Palette* presentedPalette_ = nullptr;
  bool forcePresent_ = true;
  bool coreRan_ = true;  // the editor has run since the canvas was last looked at
};

// The window and renderer, released in the right order whatever way the run ends.
struct Window {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  ~Window() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
};

// Without a display SDL may fall back to a driver that draws nowhere: the editor would run
// unseen and never end. Such a driver counts only when the user asked for it by name.
bool showsOnScreen() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) return false;
  const std::string name = driver;
  if (name != "offscreen" && name != "dummy" && name != "evdev") return true;
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  return asked && SDL_strcasecmp(asked, driver) == 0;
}

int noWindow(const char* what) {
  std::fprintf(stderr,
               "vgasprite: no display available (%s: %s); use --script FILE to run without a "
               "window\n",
               what, SDL_GetError());
  return 1;
}

}  // namespace

int runWindow(const WindowOptions& options) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");  // presenting is paced by the host itself
  // A desktop editor, not a game: the screen saver may run and the compositor stays in charge.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
#if defined(__unix__) && !defined(__APPLE__) && !defined(__ANDROID__)
  // Asked without a display, SDL's probing would print its own complaints before failing.
  const auto set = [](const char* name) {
    const char* value = SDL_getenv(name);
    return value && *value;
  };
  if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
    std::fputs(
        "vgasprite: no display available (neither DISPLAY nor WAYLAND_DISPLAY is set); "
        "use --script FILE to run without a window\n",
        stderr);
    return 1;
  }
  // Only an X display: nothing else to try when it cannot be reached.
  if (!set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
#endif
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    const char* display = SDL_getenv("DISPLAY");
    const std::string what = display && *display
                                 ? std::string("cannot open the display \"") + display + "\""
                                 : std::string("cannot open the video system");
    const int status = noWindow(what.c_str());
    SDL_Quit();
    return status;
  }
  if (!showsOnScreen()) {
    SDL_SetError("only SDL's invisible \"%s\" video driver is available",
                 SDL_GetCurrentVideoDriver());
    const int status = noWindow("no screen to show a window on");
    SDL_Quit();
    return status;
  }
  Window w;
  SDL_Rect desktop{0, 0, 640, 480};
  if (SDL_GetDisplayUsableBounds(0, &desktop) != 0) SDL_GetDisplayBounds(0, &desktop);
  const int scale = wholeScale(640, 480, desktop.w, desktop.h);
  w.window = SDL_CreateWindow("vgasprite", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              640 * scale, 480 * scale, SDL_WINDOW_RESIZABLE);
  if (!w.window) return noWindow("cannot create a window");
  w.renderer = SDL_CreateRenderer(w.window, -1, 0);
  if (!w.renderer) w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_SOFTWARE);
  if (!w.renderer) return noWindow("cannot draw into the window");
  SDL_ShowCursor(SDL_DISABLE);  // the editor draws its own pointer
  SDL_StartTextInput();

  SdlHost host(w.window, w.renderer, options.rate > 0 ? options.rate : kDefaultRate);
  Editor editor(host);
  return runEditor(editor);
}

}  // namespace vgasprite
