// Click to screen: sends real button or key presses through the X server (XTest) to a window
// and times each until the pixel that the press must change has changed on the X server, the
// way a user's click reaches a program and comes back as the pixel the user looks at. Prints
// every figure in milliseconds.
//
//   latency --window ID --at X,Y [--pixel PX,PY] [--samples 200] [--buttons 1,3]
//           [--keys KEYSYM,KEYSYM] [--name NAME] [--watch damage|poll] [--raw FILE]
//   latency --window ID --at X,Y --drag-to X2,Y2 --drag-ms MS
//
// The second form paints instead of timing: the left button held, the pointer moves from X,Y to
// X2,Y2 and back, one motion every 4 ms (a 250 Hz mouse), for MS milliseconds.
//
// X,Y is a point inside the window. Without --keys the presses take the buttons listed in turn
// there, the left and the right one unless told (on a grid cell of the editor: paint, then
// clear); with --keys they take the keys named in turn, the pointer resting at X,Y. PX,PY (X,Y
// unless given) is the window pixel each press must change: a pixel of the painted cell that
// the program's own pointer image does not cover. Before every press the window must have been
// quiet (no change) for --quiet-ms; a press that leaves the pixel as it was for --timeout-ms
// counts as missed.
//
// How the pixel is watched: with --watch damage (the default) the window's damage (XDamage) is
// emptied and the pixel read again after every report, so a repaint elsewhere in the window
// (the pointer image, a frame of the window manager's) does not stop the clock; a program that
// redraws its window all the time, changed or not, never looks quiet to XDamage, and --watch
// poll reads the pixel over and over instead (a read takes a round trip to the X server, about
// a tenth of a millisecond), quiet meaning the pixel did not change.
// The last line reads
//   NAME samples N missed M median A p95 B min C max D
// and the exit status is 1 when more than a tenth of the presses were missed.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

double nowMs() {
  using Clock = std::chrono::steady_clock;
  return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}

struct Options {
  Window window = 0;
  int x = -1, y = -1;
  int pixelX = -1, pixelY = -1;  // the pixel a press must change; X,Y unless given
  int samples = 200;
  int warmup = 5;
  double quietMs = 40;
  double timeoutMs = 1000;
  std::vector<std::string> keys;
  std::vector<unsigned> buttons = {1, 3};
  std::string name = "window";
  bool poll = false;  // read the pixel over and over instead of after each damage report
  std::string raw;    // every sample, one a line, to this file
  int dragX2 = -1, dragY2 = -1;
  double dragMs = 0;
};

[[noreturn]] void usage(const char* why) {
  std::fprintf(stderr,
               "latency: %s\nusage: latency --window ID --at X,Y [--pixel PX,PY] [--samples N] "
               "[--warmup N] [--buttons B,B] [--keys KEYSYM,KEYSYM] [--quiet-ms MS]\n"
               "               [--timeout-ms MS] [--name NAME] [--watch damage|poll] [--raw FILE]\n"
               "       latency --window ID --at X,Y --drag-to X2,Y2 --drag-ms MS\n",
               why);
  std::exit(2);
}

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) usage(("missing value after " + arg).c_str());
    const char* value = argv[++i];
    if (arg == "--window") {
      o.window = static_cast<Window>(std::strtoul(value, nullptr, 0));
    } else if (arg == "--at") {
      if (std::sscanf(value, "%d,%d", &o.x, &o.y) != 2) usage("--at takes X,Y");
    } else if (arg == "--pixel") {
      if (std::sscanf(value, "%d,%d", &o.pixelX, &o.pixelY) != 2) usage("--pixel takes X,Y");
    } else if (arg == "--samples") {
      o.samples = std::atoi(value);
    } else if (arg == "--warmup") {
      o.warmup = std::atoi(value);
    } else if (arg == "--quiet-ms") {
      o.quietMs = std::atof(value);
    } else if (arg == "--timeout-ms") {
      o.timeoutMs = std::atof(value);
    } else if (arg == "--keys") {
      std::string list = value;
      for (std::size_t start = 0; start <= list.size();) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        if (comma > start) o.keys.push_back(list.substr(start, comma - start));
        start = comma + 1;
      }
    } else if (arg == "--buttons") {
      o.buttons.clear();
      for (const char* at = value; *at;) {
        char* end = nullptr;
        const unsigned long b = std::strtoul(at, &end, 10);
        if (end == at || b < 1 || b > 5 || (*end && *end != ',')) usage("--buttons takes 1 to 5");
        o.buttons.push_back(static_cast<unsigned>(b));
        at = *end ? end + 1 : end;
      }
      if (o.buttons.empty()) usage("--buttons takes 1 to 5");
    } else if (arg == "--name") {
      o.name = value;
    } else if (arg == "--raw") {
      o.raw = value;
    } else if (arg == "--drag-to") {
      if (std::sscanf(value, "%d,%d", &o.dragX2, &o.dragY2) != 2) usage("--drag-to takes X,Y");
    } else if (arg == "--drag-ms") {
      o.dragMs = std::atof(value);
    } else if (arg == "--watch") {
      const std::string how = value;
      if (how != "damage" && how != "poll") usage("--watch takes damage or poll");
      o.poll = how == "poll";
    } else {
      usage(("unknown option " + arg).c_str());
    }
  }
  if (!o.window) usage("--window is needed");
  if (o.x < 0 || o.y < 0) usage("--at is needed");
  if (o.pixelX < 0 || o.pixelY < 0) {
    o.pixelX = o.x;
    o.pixelY = o.y;
  }
  if (o.samples < 1) usage("--samples must be at least 1");
  return o;
}

// The value of one pixel of the window as the X server holds it now; a read is a round trip,
// so it sees every request the server handled before it, of any client.
class PixelReader {
 public:
  PixelReader(Display* display, Window window, int x, int y)
      : display_(display), window_(window), x_(x), y_(y) {}

  // Nothing when the pixel cannot be read (the window is gone or the point lies outside it).
  bool read(unsigned long& value) const {
    XImage* image = XGetImage(display_, window_, x_, y_, 1, 1, AllPlanes, ZPixmap);
    if (!image) return false;
    value = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return true;
  }

 private:
  Display* display_;
  Window window_;
  int x_, y_;
};

// Either way of watching the pixel.
class Watch {
 public:
  virtual ~Watch() = default;
  // Waits until the pixel differs from `before` or the time is up; true when it changed.
  virtual bool waitForChange(unsigned long before, double untilMs) = 0;
  // Waits until the window has not changed for quietMs (at most maxMs); true when it is quiet.
  virtual bool waitForQuiet(double quietMs, double maxMs) = 0;
};

// The pixel read again after every damage report of the window, the damage emptied first: a
// drawing the read does not show yet comes after the emptying and so reports again.
class DamageWatch final : public Watch {
 public:
  DamageWatch(Display* display, Window window, const PixelReader& pixel)
      : display_(display), pixel_(pixel) {
    int error = 0;
    if (!XDamageQueryExtension(display, &eventBase_, &error)) {
      std::fprintf(stderr, "latency: the X server has no DAMAGE extension\n");
      std::exit(2);
    }
    damage_ = XDamageCreate(display, window, XDamageReportNonEmpty);
    XSync(display, False);
  }
  ~DamageWatch() override { XDamageDestroy(display_, damage_); }

  bool waitForChange(unsigned long before, double untilMs) override {
    for (;;) {
      if (takeEvents()) {
        unsigned long now = 0;
        if (pixel_.read(now) && now != before) return true;
      }
      const double left = untilMs - nowMs();
      if (left <= 0) return false;
      pollfd fd{ConnectionNumber(display_), POLLIN, 0};
      poll(&fd, 1, static_cast<int>(std::ceil(std::min(left, 100.0))));
    }
  }

  bool waitForQuiet(double quietMs, double maxMs) override {
    const double start = nowMs();
    double lastChange = start;
    for (;;) {
      if (takeEvents()) lastChange = nowMs();
      const double now = nowMs();
      if (now - lastChange >= quietMs) return true;
      if (now - start >= maxMs) return false;
      pollfd fd{ConnectionNumber(display_), POLLIN, 0};
      poll(&fd, 1, static_cast<int>(std::ceil(quietMs - (now - lastChange))));
    }
  }

 private:
  // Reads every waiting event; true when one of them reports damage, which is then emptied.
  bool takeEvents() {
    bool damaged = false;
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == eventBase_ + XDamageNotify) damaged = true;
    }
    if (damaged) XDamageSubtract(display_, damage_, None, None);
    return damaged;
  }

  Display* display_;
  const PixelReader& pixel_;
  int eventBase_ = 0;
  ::Damage damage_ = 0;
};

// The pixel read over and over.
class PollWatch final : public Watch {
 public:
  explicit PollWatch(const PixelReader& pixel) : pixel_(pixel) { pixel_.read(last_); }

  bool waitForChange(unsigned long before, double untilMs) override {
    for (;;) {
      unsigned long now = 0;
      if (pixel_.read(now) && now != before) return true;
      if (nowMs() >= untilMs) return false;
    }
  }

  bool waitForQuiet(double quietMs, double maxMs) override {
    const double start = nowMs();
    double lastChange = start;
    for (;;) {
      unsigned long now = 0;
      if (pixel_.read(now) && now != last_) {
        last_ = now;
        lastChange = nowMs();
      }
      const double time = nowMs();
      if (time - lastChange >= quietMs) return true;
      if (time - start >= maxMs) return false;
      pollfd none{-1, 0, 0};
      poll(&none, 0, 1);
    }
  }

 private:
  const PixelReader& pixel_;
  unsigned long last_ = 0;
};

double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  const double rank = p * static_cast<double>(values.size() - 1);
  const auto low = static_cast<std::size_t>(std::floor(rank));
  const std::size_t high = std::min(low + 1, values.size() - 1);
  return values[low] + (values[high] - values[low]) * (rank - static_cast<double>(low));
}

void drag(Display* display, const Options& o, int rootX, int rootY) {
  Window child = 0;
  int endX = 0, endY = 0;
  XTranslateCoordinates(display, o.window, DefaultRootWindow(display), o.dragX2, o.dragY2, &endX,
                        &endY, &child);
  XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XFlush(display);
  const double start = nowMs();
  constexpr double kStepMs = 4.0, kLegMs = 600.0;  // one way in 0.6 s
  for (double t = 0; t < o.dragMs; t += kStepMs) {
    const double phase = std::fmod(t, 2 * kLegMs) / kLegMs;
    const double f = phase <= 1 ? phase : 2 - phase;
    XTestFakeMotionEvent(display, -1, rootX + static_cast<int>(std::lround(f * (endX - rootX))),
                         rootY + static_cast<int>(std::lround(f * (endY - rootY))), CurrentTime);
    XFlush(display);
    const double wait = start + t + kStepMs - nowMs();
    if (wait > 0) {
      pollfd none{-1, 0, 0};
      poll(&none, 0, static_cast<int>(std::lround(wait)));
    }
    while (XPending(display) > 0) {
      XEvent ignored;
      XNextEvent(display, &ignored);
    }
  }
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XSync(display, False);
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = parse(argc, argv);
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "latency: cannot open the display\n");
    return 2;
  }
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
    std::fprintf(stderr, "latency: the X server has no XTEST extension\n");
    return 2;
  }
  std::vector<KeyCode> keys;
  for (const std::string& name : o.keys) {
    const KeySym sym = XStringToKeysym(name.c_str());
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
    if (!code) {
      std::fprintf(stderr, "latency: no key for \"%s\"\n", name.c_str());
      return 2;
    }
    keys.push_back(code);
  }

  int rootX = 0, rootY = 0;
  Window child = 0;
  XTranslateCoordinates(display, o.window, DefaultRootWindow(display), o.x, o.y, &rootX, &rootY,
                        &child);
  if (o.dragMs > 0) {
    drag(display, o, rootX, rootY);
    XCloseDisplay(display);
    return 0;
  }

  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, o.window, &attributes) || o.pixelX >= attributes.width ||
      o.pixelY >= attributes.height) {
    std::fprintf(stderr, "latency: pixel %d,%d lies outside window 0x%lx\n", o.pixelX, o.pixelY,
                 o.window);
    return 2;
  }
  // A pixel that cannot be read (the window went away) reads as no change, not as an end.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  const PixelReader pixel(display, o.window, o.pixelX, o.pixelY);
  unsigned long before = 0;
  if (!pixel.read(before)) {
    std::fprintf(stderr, "latency: cannot read pixel %d,%d of window 0x%lx\n", o.pixelX, o.pixelY,
                 o.window);
    return 2;
  }
  std::vector<double> times;
  int missed = 0;
  {
    std::unique_ptr<Watch> watch;
    if (o.poll) {
      watch = std::make_unique<PollWatch>(pixel);
    } else {
      watch = std::make_unique<DamageWatch>(display, o.window, pixel);
    }
    XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
    XFlush(display);
    watch->waitForQuiet(o.quietMs * 4, 3000);

    const int total = o.warmup + o.samples;
    for (int i = 0; i < total; ++i) {
      if (!watch->waitForQuiet(o.quietMs, 5000)) {
        std::fprintf(stderr, "latency: %s never became quiet\n", o.name.c_str());
        return 2;
      }
      if (!pixel.read(before)) {
        std::fprintf(stderr, "latency: %s: the pixel cannot be read any more\n", o.name.c_str());
        return 2;
      }
      const bool useKey = !keys.empty();
      const KeyCode key = useKey ? keys[static_cast<std::size_t>(i) % keys.size()] : 0;
      const unsigned button = o.buttons[static_cast<std::size_t>(i) % o.buttons.size()];
      const double start = nowMs();
      if (useKey) {
        XTestFakeKeyEvent(display, key, True, CurrentTime);
      } else {
        XTestFakeButtonEvent(display, button, True, CurrentTime);
      }
      XFlush(display);
      const bool changed = watch->waitForChange(before, start + o.timeoutMs);
      const double took = nowMs() - start;
      if (useKey) {
        XTestFakeKeyEvent(display, key, False, CurrentTime);
      } else {
        XTestFakeButtonEvent(display, button, False, CurrentTime);
      }
      XFlush(display);
      if (i < o.warmup) continue;
      if (changed) {
        times.push_back(took);
      } else {
        ++missed;
      }
    }
  }
  XCloseDisplay(display);

  if (!o.raw.empty()) {
    std::FILE* file = std::fopen(o.raw.c_str(), "w");
    if (!file) {
      std::fprintf(stderr, "latency: cannot write %s\n", o.raw.c_str());
      return 2;
    }
    for (double t : times) std::fprintf(file, "%.3f\n", t);
    std::fclose(file);
  }
  if (times.empty()) {
    std::printf("%s samples 0 missed %d median - p95 - min - max -\n", o.name.c_str(), missed);
    return 1;
  }
  std::printf("%s samples %zu missed %d median %.3f p95 %.3f min %.3f max %.3f\n", o.name.c_str(),
              times.size(), missed, percentile(times, 0.5), percentile(times, 0.95),
              *std::min_element(times.begin(), times.end()),
              *std::max_element(times.begin(), times.end()));
  return missed * 10 > o.samples ? 1 : 0;
}
