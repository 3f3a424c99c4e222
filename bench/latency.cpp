// Click to screen: sends real button or key presses through the X server (XTest) to a window
// and times each until the window's picture changes (XDamage), the way a user's click reaches
// a program and comes back as new pixels. Prints every figure in milliseconds.
//
//   latency --window ID --at X,Y [--samples 200] [--keys KEYSYM,KEYSYM] [--name NAME]
//           [--watch damage|capture] [--raw FILE]
//   latency --window ID --at X,Y --drag-to X2,Y2 --drag-ms MS
//
// The second form paints instead of timing: the left button held, the pointer moves from X,Y to
// X2,Y2 and back, one motion every 4 ms (a 250 Hz mouse), for MS milliseconds.
//
// X,Y is a point inside the window. Without --keys the presses alternate the left and the right
// button there (on a grid cell of the editor: paint, then clear); with --keys they alternate the
// keys named, the pointer resting at X,Y. Before every press the window must have been quiet
// (no change) for --quiet-ms; a press whose picture does not change within --timeout-ms counts
// as missed. A program that redraws its window all the time, changed or not, never looks quiet
// to XDamage: --watch capture then compares repeated captures of the 5 x 5 pixels around X,Y
// instead (a capture takes a round trip to the X server, about a tenth of a millisecond).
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
  int samples = 200;
  int warmup = 5;
  double quietMs = 40;
  double timeoutMs = 1000;
  std::vector<std::string> keys;
  std::string name = "window";
  bool capture = false;  // compare captures of the pixels around X,Y instead of XDamage
  std::string raw;       // every sample, one a line, to this file
  int dragX2 = -1, dragY2 = -1;
  double dragMs = 0;
};

[[noreturn]] void usage(const char* why) {
  std::fprintf(stderr,
               "latency: %s\nusage: latency --window ID --at X,Y [--samples N] [--warmup N] "
               "[--keys KEYSYM,KEYSYM] [--quiet-ms MS] [--timeout-ms MS] [--name NAME] [--watch "
               "damage|capture]\n",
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
      if (how != "damage" && how != "capture") usage("--watch takes damage or capture");
      o.capture = how == "capture";
    } else {
      usage(("unknown option " + arg).c_str());
    }
  }
  if (!o.window) usage("--window is needed");
  if (o.x < 0 || o.y < 0) usage("--at is needed");
  if (o.samples < 1) usage("--samples must be at least 1");
  return o;
}

class DamageWatch {
 public:
  DamageWatch(Display* display, Window window) : display_(display) {
    int error = 0;
    if (!XDamageQueryExtension(display, &eventBase_, &error)) {
      std::fprintf(stderr, "latency: the X server has no DAMAGE extension\n");
      std::exit(2);
    }
    damage_ = XDamageCreate(display, window, XDamageReportRawRectangles);
    XSync(display, False);
  }
  ~DamageWatch() { XDamageDestroy(display_, damage_); }

  // Waits until the window changes or the time is up; true when it changed.
  bool waitForChange(double untilMs) {
    for (;;) {
      if (takeEvents()) return true;
      const double left = untilMs - nowMs();
      if (left <= 0) return false;
      pollfd fd{ConnectionNumber(display_), POLLIN, 0};
      poll(&fd, 1, static_cast<int>(std::ceil(std::min(left, 100.0))));
    }
  }

  // Waits until the window has not changed for quietMs (at most maxMs); true when it is quiet.
  bool waitForQuiet(double quietMs, double maxMs) {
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
  // Reads every waiting event; true when one of them is a change of the window.
  bool takeEvents() {
    bool changed = false;
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == eventBase_ + XDamageNotify) changed = true;
    }
    return changed;
  }

  Display* display_;
  int eventBase_ = 0;
  ::Damage damage_ = 0;
};

// The same two waits by repeated captures of the pixels around a point.
class CaptureWatch {
 public:
  CaptureWatch(Display* display, Window window, int x, int y)
      : display_(display), window_(window), x_(std::max(0, x - 2)), y_(std::max(0, y - 2)) {
    last_ = capture();
  }

  bool waitForChange(double untilMs) {
    for (;;) {
      if (changed()) return true;
      if (nowMs() >= untilMs) return false;
    }
  }

  bool waitForQuiet(double quietMs, double maxMs) {
    const double start = nowMs();
    double lastChange = start;
    for (;;) {
      if (changed()) lastChange = nowMs();
      const double now = nowMs();
      if (now - lastChange >= quietMs) return true;
      if (now - start >= maxMs) return false;
      pollfd none{-1, 0, 0};
      poll(&none, 0, 1);
    }
  }

 private:
  std::vector<unsigned long> capture() {
    std::vector<unsigned long> pixels;
    XImage* image = XGetImage(display_, window_, x_, y_, 5, 5, AllPlanes, ZPixmap);
    if (!image) return pixels;
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 5; ++x) pixels.push_back(XGetPixel(image, x, y));
    XDestroyImage(image);
    return pixels;
  }

  bool changed() {
    std::vector<unsigned long> now = capture();
    if (now == last_) return false;
    last_ = std::move(now);
    return true;
  }

  Display* display_;
  Window window_;
  int x_, y_;
  std::vector<unsigned long> last_;
};

// Either watch, chosen at run time.
struct Watch {
  virtual ~Watch() = default;
  virtual bool waitForChange(double untilMs) = 0;
  virtual bool waitForQuiet(double quietMs, double maxMs) = 0;
};
template <typename W>
struct WatchOf final : Watch {
  template <typename... Args>
  explicit WatchOf(Args... args) : watch(args...) {}
  bool waitForChange(double untilMs) override { return watch.waitForChange(untilMs); }
  bool waitForQuiet(double quietMs, double maxMs) override {
    return watch.waitForQuiet(quietMs, maxMs);
  }
  W watch;
};

double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  const double rank = p * static_cast<double>(values.size() - 1);
  const auto low = static_cast<std::size_t>(std::floor(rank));
  const std::size_t high = std::min(low + 1, values.size() - 1);
  return values[low] + (values[high] - values[low]) * (rank - static_cast<double>(low));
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
    XCloseDisplay(display);
    return 0;
  }

  std::vector<double> times;
  int missed = 0;
  {
    std::unique_ptr<Watch> watch;
    if (o.capture) {
      watch = std::make_unique<WatchOf<CaptureWatch>>(display, o.window, o.x, o.y);
    } else {
      watch = std::make_unique<WatchOf<DamageWatch>>(display, o.window);
    }
    Watch& damage = *watch;
    XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
    XFlush(display);
    damage.waitForQuiet(o.quietMs * 4, 3000);

    const int total = o.warmup + o.samples;
    for (int i = 0; i < total; ++i) {
      if (!damage.waitForQuiet(o.quietMs, 5000)) {
        std::fprintf(stderr, "latency: %s never became quiet\n", o.name.c_str());
        return 2;
      }
      const bool useKey = !keys.empty();
      const KeyCode key = useKey ? keys[static_cast<std::size_t>(i) % keys.size()] : 0;
      const unsigned button = i % 2 == 0 ? 1u : 3u;
      const double start = nowMs();
      if (useKey) {
        XTestFakeKeyEvent(display, key, True, CurrentTime);
      } else {
        XTestFakeButtonEvent(display, button, True, CurrentTime);
      }
      XFlush(display);
      const bool changed = damage.waitForChange(start + o.timeoutMs);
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
