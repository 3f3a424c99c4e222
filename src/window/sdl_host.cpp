// The window host: the editor's canvas in a scaled SDL2 window, with the pointer, the keyboard,
// the clock and the bell of the window system.
#include "window/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "convert/editor_export.h"
#include "core/editor.h"
#include "platform/paced_host.h"
#include "session/loop.h"
#include "session/recovery.h"
#include "window/sdl_beep.h"
#include "window/sdl_endings.h"
#include "window/sdl_keys.h"
#include "window/sdl_pointer.h"
#include "window/sdl_present.h"
#include "window/sdl_refresh.h"
#include "window/sdl_scale.h"
#include "window/sdl_start_watch.h"
#include "window/sdl_view.h"

namespace vgasprite {

namespace {

// The pass rate asked for on the command line; 0 asks for the default.
double passRate(double asked) { return asked > 0 ? asked : kDefaultPassesPerSecond; }
constexpr int kDefaultRefreshRate = 60;

class SdlHost final : public Host {
 public:
  SdlHost(SDL_Window* window, std::unique_ptr<Presenter> presenter, double rate)
      : pacing_(rate),
        window_(window),
        presenter_(std::move(presenter)),
        pictures_(1.0 / refreshRate(window)) {}

  void attachCanvas(const Canvas& canvas) override { canvas_ = &canvas; }

  std::int16_t mouseReset() override { return pacing_.mouseReset(canvasWidth(), canvasHeight()); }
  MouseStatus mouseStatus() override {
    return pacing_.mouseStatus(canvasPixelUnder(pacing_.pointer().placeToReport()));
  }
  void mouseSetRange(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) override {
    pacing_.mouseSetRange(x1, y1, x2, y2);
  }
  std::string readKey() override { return pacing_.readKey(); }
  void beep() override {
    pacing_.beeped();
    beeper_.beep();
  }

  // The pass's input: the events up to the pass's beat, or to the first input after a rest.
  PassInput takeInput() override {
    pacing_.startPassWait(now(), fileWaits());
    takingPassInput_ = true;
    takeEventsUntilWaitEnds();
    takingPassInput_ = false;
    PassInput input = pacing_.passInput([this](PointerPlace at) { return canvasPixelUnder(at); });
    input.alt = (SDL_GetModState() & KMOD_ALT) != 0;  // Alt with the left button picks a colour
    input.closeAsked = std::exchange(closeRequested_, false);
    return input;
  }
  // At once when the last picture is at least a display refresh old, else at the first look at
  // the events after that.
  void present() override {
    pacing_.editorDrew();
    const double time = now();
    if (pacing_.lookDue(time, pictureDueAt())) presentIfChanged(time);
  }
  void waitForKey() override {
    present();
    pacing_.startKeyWait(std::numeric_limits<double>::infinity());
    takeEventsUntilWaitEnds();
  }
  void waitSecondsOrKey(double seconds) override {
    present();
    pacing_.startKeyWait(now() + std::max(0.0, seconds));
    takeEventsUntilWaitEnds();
  }

  bool skipsIdlePasses() const override { return true; }
  void passChangedNothing() override { pacing_.passChangedNothing(); }

  std::optional<std::filesystem::path> takeDroppedFile() override {
    if (dropped_.empty()) return std::nullopt;
    std::filesystem::path path = std::move(dropped_.front());
    dropped_.pop_front();
    return path;
  }

  void showFileName(const std::filesystem::path& path) override {
    titleFile_ = path;
    SDL_SetWindowTitle(window_, markedWindowTitle(titleFile_, titleMarks_).c_str());
  }
  void markTitle(bool unsaved, std::string_view recoveredNoteUtf8) override {
    titleMarks_ = {unsaved, std::string(recoveredNoteUtf8)};
    SDL_SetWindowTitle(window_, markedWindowTitle(titleFile_, titleMarks_).c_str());
  }

  FileResult exportSprite(const SpriteExport& sprite) override { return writeSpriteExport(sprite); }

 private:
  static double now() {
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
  }

  // The events as they come, and the pictures the editor drew meanwhile, while the pacing says
  // the wait goes on.
  void takeEventsUntilWaitEnds() {
    for (;;) {
      pumpEvents(0.0);
      const double time = now();
      if (pacing_.waitEnds(time)) break;
      if (pacing_.lookDue(time, pictureDueAt())) presentIfChanged(time);
      const std::optional<double> sleep = pacing_.sleepFor(time, pictureDueAt());
      if (!sleep) break;
      pumpEvents(*sleep);
    }
    pacing_.endWait();
  }

  // The picture at once when the last one is at least a display refresh old, else at that age;
  // a repaint the window asked for does not count against the editor's next picture.
  double pictureDueAt() const {
    return pictures_.dueAt(pacing_.presentForced() ? Picture::Repaint : Picture::New);
  }

  int canvasWidth() const { return canvas_ ? canvas_->width() : 640; }
  int canvasHeight() const { return canvas_ ? canvas_->height() : 480; }
  // The canvas pixel under a place of the pointer, at the canvas's current size.
  CanvasPixel canvasPixelUnder(PointerPlace at) const {
    return canvasPointAt(currentView(), canvasWidth(), canvasHeight(), at.x, at.y);
  }

  bool fileWaits() const { return !dropped_.empty(); }

  void outputSize(int& w, int& h) const {
    presenter_->outputSize(w, h);
    if (w <= 0 || h <= 0) SDL_GetWindowSize(window_, &w, &h);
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

  // Handles every waiting event; with a timeout, first sleeps until an event or the timeout.
  void pumpEvents(double timeout) {
    SDL_Event event;
    if (timeout > 0.0) {
      const int ms = std::max(1, static_cast<int>(std::ceil(timeout * 1000.0)));
      if (SDL_WaitEventTimeout(&event, ms)) handle(event);
    }
    while (SDL_PollEvent(&event)) handle(event);
    endIfEndedFromOutside();
  }

  // A signal or a lost display ends the editor as the close button does, so the unsaved
  // frames are kept; a lost display also says so and gives status 1.
  static void endIfEndedFromOutside() {
    const std::optional<OutsideEnding> ending = outsideEnding();
    if (!ending) return;
    if (*ending == OutsideEnding::DisplayLost) {
      std::fputs("vgasprite: the connection to the display was lost\n", stderr);
      throw ProgramEnd{1};
    }
    throw ProgramEnd{0};
  }

  static int refreshRate(SDL_Window* window) {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
      return mode.refresh_rate;
    return kDefaultRefreshRate;
  }

  void handle(const SDL_Event& event) {
    pacing_.eventCame();
    switch (event.type) {
      case SDL_QUIT:
        // The close button: the pass's input carries it, for the pass to ask about (comfort
        // mode, unsaved frames); during a wait, or pressed twice in one, it ends at once.
        if (!takingPassInput_ || closeRequested_) throw ProgramEnd{0};
        closeRequested_ = true;
        pacing_.inputCame();
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) pacing_.pointer().releaseAll();
        // A whole picture now for a focus event would hold up the picture of the click the
        // window manager sends right after it.
        if (!windowEventKeepsPicture(event.window.event)) pacing_.forcePresent();
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        presenter_->reset();
        pacing_.forcePresent();
        break;
      case SDL_MOUSEMOTION: {
        pacing_.inputCame();
        const double r = outputPerWindowPoint();
        pacing_.pointer().moved({event.motion.x * r, event.motion.y * r});
        showSystemPointerOffCanvas(event.motion.x * r, event.motion.y * r);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const auto button = pointerButton(event.button.button);
        if (!button) break;  // an extra button means nothing to the editor
        pacing_.inputCame();
        const double r = outputPerWindowPoint();
        if (event.type == SDL_MOUSEBUTTONDOWN) {
          pacing_.pointer().pressed(*button, {event.button.x * r, event.button.y * r});
        } else {
          pacing_.pointer().released(*button);
        }
        break;
      }
      case SDL_KEYDOWN:
      case SDL_TEXTINPUT:
        pacing_.inputCame();
        if (queueKeys(event, pacing_.keyQueue()) == KeyDownAction::ToggleFullScreen)
          toggleFullScreen();
        break;
      case SDL_DROPFILE:  // opened by the editor at its next pass, as Load would
        pacing_.inputCame();
        if (event.drop.file) {
          dropped_.emplace_back(event.drop.file);
          SDL_free(event.drop.file);
        }
        break;
      default:
        break;
    }
  }

  // Over the black bars around the picture the editor's crosshair cannot follow: there the
  // system's pointer shows where the pointer is.
  void showSystemPointerOffCanvas(double x, double y) {
    const ViewRect view = currentView();
    const bool off = x < view.x || y < view.y || x >= view.x + view.w || y >= view.y + view.h;
    if (off == systemPointerShown_) return;
    systemPointerShown_ = off;
    SDL_ShowCursor(off ? SDL_ENABLE : SDL_DISABLE);
  }

  void toggleFullScreen() {
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (!full) SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // Back from full screen, ask for the old size again: where no window manager restores it,
    // SDL would keep taking the window for the size of the screen.
    if (full && windowedWidth_ > 0) SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
    pacing_.forcePresent();
  }

  // Shows the canvas if it differs from what is shown; the caller keeps this to at most once
  // per display refresh.
  void presentIfChanged(double time) {
    if (!canvas_) return;
    const Canvas& shown = *canvas_;
    const bool whole = pacing_.presentForced() || !shownCanvas_.sameShape(shown);
    Picture picture = Picture::New;
    if (whole) {
      changed_.clear();
      if (shownCanvas_.sameAs(shown)) picture = Picture::Repaint;
    } else {
      changed_ = changedRects(shownCanvas_.pixels(), shown.pixels(), shown.width(), shown.height());
      if (changed_.empty()) return;  // what is shown already
    }
    pictures_.shownAt(time, picture);
    if (!presenter_->show(shown, changed_, whole)) {
      pacing_.forcePresent();  // tried again, whole, at the next refresh
      return;
    }
    shownCanvas_.remember(shown);
    pacing_.clearForcePresent();
  }

  PassPacing pacing_;
  const Canvas* canvas_ = nullptr;
  SDL_Window* window_;
  std::unique_ptr<Presenter> presenter_;
  PictureBeat pictures_;

  int windowedWidth_ = 0, windowedHeight_ = 0;  // the size before full screen

  std::deque<std::filesystem::path> dropped_;
  Beeper beeper_;

  bool systemPointerShown_ = false;
  bool takingPassInput_ = false;
  bool closeRequested_ = false;
  std::filesystem::path titleFile_;
  TitleMarks titleMarks_;

  ShownCanvas shownCanvas_;
  std::vector<CanvasRect> changed_;
};

// The window, released whatever way the run ends.
struct Window {
  SDL_Window* window = nullptr;
  ~Window() {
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
  catchEndingSignals();
  StartWatch watch;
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
  preferPlainWindowSurface();
  Window w;
  SDL_Rect desktop{0, 0, 640, 480};
  if (SDL_GetDisplayUsableBounds(0, &desktop) != 0) SDL_GetDisplayBounds(0, &desktop);
  const int scale = wholeScale(640, 480, desktop.w, desktop.h);
  w.window = SDL_CreateWindow("vgasprite", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              640 * scale, 480 * scale, SDL_WINDOW_RESIZABLE);
  watch.stop();  // shown (SDL returns once the window is mapped), or failed with a message
  if (!w.window) return noWindow("cannot create a window");
  watchDisplay(w.window);
  // Smaller, the picture could not keep a whole-number scale.
  SDL_SetWindowMinimumSize(w.window, 640, 480);
  const double rate = passRate(options.rate);
  const std::unique_ptr<Host> host = makeWindowHost(w.window, rate);
  if (!host) return noWindow("cannot draw into the window");
  SDL_ShowCursor(SDL_DISABLE);  // the editor draws its own pointer
  SDL_StartTextInput();

  Editor editor(*host);
  editor.fileToOpen = options.open;
  editor.settings.passesPerSecond = rate;
  setEditorMode(editor, options.mode);
  editor.settings.language = options.language;
  editor.recoveredFrom = options.recoveredFrom;
  if (!options.recoveredFrom) announceRecoverableWork(editor);
  editorRunsFromNow();
  const int status = runEditor(editor);
  // With the display gone, SDL's clean-up would wait for an X server that no longer answers;
  // the frames are kept, so the process ends here.
  if (outsideEnding() == OutsideEnding::DisplayLost) {
    std::fflush(nullptr);
    std::_Exit(status);
  }
  return status;
}

std::unique_ptr<Host> makeWindowHost(SDL_Window* window, double rate) {
  std::unique_ptr<Presenter> presenter = makeSurfacePresenter(window);
  if (!presenter) presenter = makeRendererPresenter(window);
  if (!presenter) return nullptr;
  return std::make_unique<SdlHost>(window, std::move(presenter), passRate(rate));
}

}  // namespace vgasprite
