// The window host: SDL key and text events to key strings, the whole-number scale
// and letterbox, window positions to canvas pixels, the driver range, the palette conversion,
// the window events that need a picture and the pace of the pictures, and a file dropped on the
// window.
#include "window/sdl_host.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "files/strip_file.h"
#include "platform/canvas.h"
#include "platform/pass_input.h"
#include "session/loop.h"
#include "support/test_files.h"
#include "window/sdl_beep.h"
#include "window/sdl_keys.h"
#include "window/sdl_pointer.h"
#include "window/sdl_refresh.h"
#include "window/sdl_view.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace vgasprite {
namespace {

// SDL's video drivers load their libraries at run time and keep what they allocate until they
// are unloaded; the leak check would report that as leaks of unknown modules. The test that runs
// the host on a real driver leaves its allocations out of the check.
struct DriverAllocationsUnchecked {
#if defined(__SANITIZE_ADDRESS__)
  DriverAllocationsUnchecked() { __lsan_disable(); }
  ~DriverAllocationsUnchecked() { __lsan_enable(); }
#endif
};

using namespace std::string_literals;

std::string ext(int scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

SDL_Event keyDown(SDL_Keycode sym, Uint16 mod = KMOD_NONE, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
  e.key.keysym.mod = mod;
  return e;
}

SDL_Event keyUp(SDL_Keycode sym) {
  SDL_Event e = keyDown(sym);
  e.type = e.key.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  return e;
}

SDL_Event text(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  return e;
}

// Printable output for failure messages: "\0H" reads as <0,72>.
std::string show(const std::deque<std::string>& keys) {
  std::string out;
  for (const std::string& key : keys) {
    out += '<';
    for (std::size_t i = 0; i < key.size(); ++i) {
      if (i) out += ',';
      out += std::to_string(static_cast<unsigned char>(key[i]));
    }
    out += '>';
  }
  return out;
}

std::deque<std::string> keysOf(const std::vector<SDL_Event>& events) {
  std::deque<std::string> queue;
  for (const SDL_Event& e : events) queueKeys(e, queue);
  return queue;
}

// ---------------------------------------------------------------------------------------------
// Keys

TEST(WindowKeys, KeyPressesGiveControlAndExtendedKeysOnly) {
  struct Case {
    const char* name;
    SDL_Keycode sym;
    Uint16 mod;
    std::vector<std::string> expected;  // empty: no key from the press itself
  };
  const std::vector<Case> cases = {
      {"Esc", SDLK_ESCAPE, KMOD_NONE, {"\x1b"}},
      {"Enter", SDLK_RETURN, KMOD_NONE, {"\r"}},
      {"keypad Enter", SDLK_KP_ENTER, KMOD_NUM, {"\r"}},
      {"Backspace", SDLK_BACKSPACE, KMOD_NONE, {"\b"}},
      {"Tab", SDLK_TAB, KMOD_NONE, {"\t"}},
      {"Home", SDLK_HOME, KMOD_NONE, {ext(71)}},
      {"Up", SDLK_UP, KMOD_NONE, {ext(72)}},
      {"PgUp", SDLK_PAGEUP, KMOD_NONE, {ext(73)}},
      {"Left", SDLK_LEFT, KMOD_NONE, {ext(75)}},
      {"Right", SDLK_RIGHT, KMOD_NONE, {ext(77)}},
      {"End", SDLK_END, KMOD_NONE, {ext(79)}},
      {"Down", SDLK_DOWN, KMOD_NONE, {ext(80)}},
      {"PgDn", SDLK_PAGEDOWN, KMOD_NONE, {ext(81)}},
      {"Ins", SDLK_INSERT, KMOD_NONE, {ext(82)}},
      {"Del", SDLK_DELETE, KMOD_NONE, {ext(83)}},
      {"F1", SDLK_F1, KMOD_NONE, {ext(59)}},
      {"F5", SDLK_F5, KMOD_NONE, {ext(63)}},
      {"F10", SDLK_F10, KMOD_NONE, {ext(68)}},
      {"Shift+Right is still Right", SDLK_RIGHT, KMOD_LSHIFT, {ext(77)}},
      {"keypad 8 without Num Lock is Up", SDLK_KP_8, KMOD_NONE, {ext(72)}},
      {"keypad 3 without Num Lock is PgDn", SDLK_KP_3, KMOD_NONE, {ext(81)}},
      {"keypad . without Num Lock is Del", SDLK_KP_PERIOD, KMOD_NONE, {ext(83)}},
      {"keypad 8 with Num Lock types through text", SDLK_KP_8, KMOD_NUM, {}},
      {"a letter types through text", SDLK_a, KMOD_NONE, {}},
      {"a shifted letter types through text", SDLK_y, KMOD_LSHIFT, {}},
      {"space types through text", SDLK_SPACE, KMOD_NONE, {}},
      {"plus types through text", SDLK_PLUS, KMOD_NONE, {}},
      {"F11 has no key", SDLK_F11, KMOD_NONE, {}},
      {"Shift alone has no key", SDLK_LSHIFT, KMOD_LSHIFT, {}},
  };
  for (const Case& c : cases) {
    const std::deque<std::string> expected(c.expected.begin(), c.expected.end());
    for (bool repeat : {false, true}) {
      std::deque<std::string> queue;
      queueKeys(keyDown(c.sym, c.mod, repeat), queue);
      EXPECT_EQ(show(queue), show(expected)) << c.name << (repeat ? " (repeat)" : "");
    }
  }
}

TEST(WindowKeys, AltEnterTogglesFullScreenAndIsNoKey) {
  std::deque<std::string> queue;
  EXPECT_EQ(queueKeys(keyDown(SDLK_RETURN, KMOD_LALT), queue), KeyDownAction::ToggleFullScreen);
  EXPECT_EQ(queueKeys(keyDown(SDLK_KP_ENTER, KMOD_RALT | KMOD_NUM), queue),
            KeyDownAction::ToggleFullScreen);
  // Held down, it does not flip the window back and forth.
  EXPECT_EQ(queueKeys(keyDown(SDLK_RETURN, KMOD_LALT, true), queue), KeyDownAction::None);
  EXPECT_TRUE(queue.empty()) << show(queue);
}

TEST(WindowKeys, TextInputGivesCodePage437Characters) {
  struct Case {
    const char* utf8;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"a", {"a"}},
      {"Y", {"Y"}},  // case is kept: "Y" is not "y"
      {"+", {"+"}},
      {"-", {"-"}},
      {" ", {" "}},
      {"ä", {"\x84"}},  // 132
      {"Ä", {"\x8e"}},  // 142
      {"ß", {"\xe1"}},  // 225
      {"é", {"\x82"}},  // 130
      {"½", {"\xab"}},  // 171
      {"€", {}},        // not in the code page: ignored
      {"\xc3", {}},     // a broken sequence: ignored
      {"z€y", {"z", "y"}},
      {"ab", {"a", "b"}},        // one event may carry several characters
      {"a\tb\x7f", {"a", "b"}},  // control characters come as keys of their own
      {"", {}},
  };
  for (const Case& c : cases) {
    const std::deque<std::string> expected(c.expected.begin(), c.expected.end());
    EXPECT_EQ(show(keysOf({text(c.utf8)})), show(expected)) << "text \"" << c.utf8 << "\"";
  }
}

TEST(WindowKeys, KeysQueueInTheOrderPressed) {
  // Each press of a printable key comes as a key press and then its text; only the text counts.
  const std::vector<SDL_Event> events = {
      keyDown(SDLK_a),
      text("a"),
      keyUp(SDLK_a),
      keyDown(SDLK_RETURN),
      keyUp(SDLK_RETURN),
      keyDown(SDLK_LEFT),
      keyDown(SDLK_LEFT, KMOD_NONE, true),  // repeat
      keyDown(SDLK_b, KMOD_LSHIFT),
      text("B"),
      keyDown(SDLK_b, KMOD_LSHIFT, true),
      text("B"),  // repeat
      keyDown(SDLK_ESCAPE),
      keyDown(SDLK_RETURN, KMOD_LALT),  // full screen, no key
      keyDown(SDLK_BACKSPACE),
  };
  const std::deque<std::string> expected = {"a", "\r", ext(75), ext(75), "B", "B", "\x1b", "\b"};
  EXPECT_EQ(show(keysOf(events)), show(expected));
}

// ---------------------------------------------------------------------------------------------
// Scale and letterbox

TEST(WindowView, WindowScaleIsTheLargestWholeNumberThatFits) {
  struct Case {
    int canvasW, canvasH, areaW, areaH, expected;
  };
  const std::vector<Case> cases = {
      {640, 480, 1920, 1080, 2}, {640, 480, 1920, 1040, 2}, {640, 480, 2560, 1440, 3},
      {640, 480, 3840, 2160, 4}, {640, 480, 1280, 960, 2},  {640, 480, 1279, 960, 1},
      {640, 480, 800, 600, 1},   {640, 480, 320, 200, 1},   {320, 200, 1280, 960, 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(wholeScale(c.canvasW, c.canvasH, c.areaW, c.areaH), c.expected)
        << c.canvasW << "x" << c.canvasH << " in " << c.areaW << "x" << c.areaH;
}

TEST(WindowView, CanvasIsCentredAtAWholeScaleWithBlackBars) {
  struct Case {
    const char* name;
    int canvasW, canvasH, outW, outH;
    ViewRect expected;
  };
  const std::vector<Case> cases = {
      {"exact fit", 640, 480, 1280, 960, {0, 0, 1280, 960}},
      {"wide window: bars left and right", 640, 480, 1920, 1080, {320, 60, 1280, 960}},
      {"a little larger: thin bars", 640, 480, 1301, 971, {10, 5, 1280, 960}},
      {"tall window: bars above and below", 640, 480, 1280, 1400, {0, 220, 1280, 960}},
      {"playback in the editor's window", 320, 200, 1280, 960, {0, 80, 1280, 800}},
      {"playback in a 1x window", 320, 200, 640, 480, {0, 40, 640, 400}},
      {"narrower than the canvas: scale 1, cut evenly", 640, 480, 320, 480, {-160, 0, 640, 480}},
      {"lower than the canvas: scale 1, cut evenly", 640, 480, 640, 240, {0, -120, 640, 480}},
      {"one pixel short", 640, 480, 639, 479, {0, 0, 640, 480}},
      {"playback never below scale 1", 320, 200, 300, 180, {-10, -10, 320, 200}},
      {"no drawable", 640, 480, 0, 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const ViewRect v = fitCanvas(c.canvasW, c.canvasH, c.outW, c.outH);
    EXPECT_EQ(v, c.expected) << c.name << ": got " << v.x << "," << v.y << " " << v.w << "x" << v.h;
  }
}

TEST(WindowView, WindowPositionsMapToCanvasPixels) {
  const ViewRect wide{320, 60, 1280, 960};  // 640 x 480 at scale 2 in 1920 x 1080
  const ViewRect play{0, 80, 1280, 800};    // 320 x 200 at scale 4 in 1280 x 960
  struct Case {
    const char* name;
    ViewRect view;
    int canvasW, canvasH;
    double x, y;
    CanvasPixel expected;
  };
  const std::vector<Case> cases = {
      {"top left pixel", wide, 640, 480, 320, 60, {0, 0}},
      {"still the top left pixel", wide, 640, 480, 321.9, 61.9, {0, 0}},
      {"next pixel", wide, 640, 480, 322, 62, {1, 1}},
      {"a grid cell centre", wide, 640, 480, 320 + 2 * 36 + 1, 60 + 2 * 36 + 1, {36, 36}},
      {"bottom right pixel", wide, 640, 480, 1599, 1019, {639, 479}},
      {"left bar: the left edge", wide, 640, 480, 100, 500, {0, 220}},
      {"right bar: the right edge", wide, 640, 480, 1900, 500, {639, 220}},
      {"above the window", wide, 640, 480, 700, -40, {190, 0}},
      {"far outside", wide, 640, 480, 5000, 5000, {639, 479}},
      {"playback scale 4", play, 320, 200, 4 * 160 + 3, 80 + 4 * 100, {160, 100}},
      {"playback bar below", play, 320, 200, 10, 950, {2, 199}},
      {"cut view", ViewRect{-160, 0, 640, 480}, 640, 480, 160, 240, {320, 240}},
  };
  for (const Case& c : cases) {
    const CanvasPixel p = canvasPointAt(c.view, c.canvasW, c.canvasH, c.x, c.y);
    EXPECT_EQ(p, c.expected) << c.name << ": got " << p.x << "," << p.y;
  }
}

// ---------------------------------------------------------------------------------------------
// Pointer source

TEST(WindowPointer, OnlyLeftRightAndMiddleButtonsCount) {
  EXPECT_EQ(pointerButton(SDL_BUTTON_LEFT), PointerButton::Left);
  EXPECT_EQ(pointerButton(SDL_BUTTON_RIGHT), PointerButton::Right);
  EXPECT_EQ(pointerButton(SDL_BUTTON_MIDDLE), PointerButton::Middle);
  EXPECT_EQ(pointerButton(SDL_BUTTON_X1), std::nullopt);
}

// The window's pointer is the shared tracker with output pixels for places; its clicks and
// range have their own tests in paced_host_test.
TEST(WindowPointer, ScaledAndLetterboxedPositions) {
  // 640 x 480 at scale 2 in a 1920 x 1080 window: the pointer in the bar reports the edge.
  PointerTracker tracker;
  const PointerRange range = orderedRange(0, 0, 630, 478);
  const ViewRect view = fitCanvas(640, 480, 1920, 1080);
  const auto read = [&] {
    const PointerPlace at = tracker.placeToReport();
    const CanvasPixel p = canvasPointAt(view, 640, 480, at.x, at.y);
    return tracker.read({p.x, p.y}, range);
  };
  tracker.moved({320 + 2 * 172 + 1, 60 + 2 * 440 + 1});
  MouseStatus s = read();
  EXPECT_EQ(s.x, 172);
  EXPECT_EQ(s.y, 440);
  tracker.moved({1910, 1075});
  s = read();
  EXPECT_EQ(s.x, 630);
  EXPECT_EQ(s.y, 478);
  // A quick click is reported where it was pressed, mapped through the same view.
  tracker.pressed(PointerButton::Left, {320 + 2 * 10, 60 + 2 * 20});
  tracker.released(PointerButton::Left);
  tracker.moved({1000, 500});
  s = read();
  EXPECT_EQ(s.left, -1);
  EXPECT_EQ(s.x, 10);
  EXPECT_EQ(s.y, 20);
}

SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y) {
  SDL_Event e{};
  e.type = e.button.type = type;
  e.button.button = button;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// The window host on SDL's invisible driver: the pass's input has every press and release the
// window system queued, in order, at canvas pixels.
TEST(WindowPointer, ThePassInputHasEveryPressAndReleaseInOrder) {
  [[maybe_unused]] const DriverAllocationsUnchecked unchecked;  // empty without a sanitizer
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_Init(SDL_INIT_VIDEO) != 0)
    GTEST_SKIP() << "no offscreen video driver: " << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("vgasprite", 0, 0, 640, 480, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  PassInput input;
  {
    const auto host = makeWindowHost(window, 0);
    ASSERT_NE(host, nullptr) << SDL_GetError();
    const Canvas canvas;
    host->attachCanvas(canvas);
    host->mouseReset();
    (void)host->takeInput();
    for (SDL_Event e : {mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20),
                        mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 11, 20),
                        mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 30, 40)})
      ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    input = host->takeInput();
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  const std::vector<PointerEvent> expected = {{PointerButton::Left, true, 10, 20},
                                              {PointerButton::Left, false, 10, 20},
                                              {PointerButton::Right, true, 30, 40}};
  EXPECT_EQ(input.buttons, expected) << "a release where the pointer last was";
  EXPECT_FALSE(input.isDown(PointerButton::Left));
  EXPECT_TRUE(input.isDown(PointerButton::Right));
  EXPECT_EQ(input.x, 30);
  EXPECT_EQ(input.y, 40);
}

// ---------------------------------------------------------------------------------------------
// Presenting

TEST(WindowTexture, CanvasRowsBecomePaletteColoursAtTheTexturePitch) {
  Canvas canvas;
  canvas.setPixel(0, 0, 4);
  canvas.setPixel(639, 0, 14);
  canvas.setPixel(5, 479, 9);
  const TexturePalette colours = texturePalette(canvas.palette());
  EXPECT_EQ(colours[0], 0xFF000000u);
  EXPECT_EQ(colours[4], 0xFFAA0000u);
  EXPECT_EQ(colours[9], 0xFF5555FFu);
  EXPECT_EQ(colours[14], 0xFFFFFF55u);
  EXPECT_EQ(colours[15], 0xFFFFFFFFu);

  const int pitch = 640 * 4 + 64;  // textures may pad their rows
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(pitch) * 480, 0xEE);
  convertCanvas(canvas.pixels(), 640, 480, colours, pixels.data(), pitch);
  const auto at = [&](int x, int y) {
    std::uint32_t v;
    std::memcpy(&v, pixels.data() + static_cast<std::size_t>(y) * pitch + 4 * x, 4);
    return v;
  };
  EXPECT_EQ(at(0, 0), 0xFFAA0000u);
  EXPECT_EQ(at(1, 0), 0xFF000000u);
  EXPECT_EQ(at(639, 0), 0xFFFFFF55u);
  EXPECT_EQ(at(5, 479), 0xFF5555FFu);
  EXPECT_EQ(pixels[640 * 4], 0xEE) << "the row padding is left alone";
  EXPECT_EQ(pixels[static_cast<std::size_t>(pitch) * 480 - 1], 0xEE);
}

// A window manager hands the focus over with every click it takes first; a whole picture for
// that would hold up the click's own.
TEST(WindowRefresh, OnlyEventsThatTouchThePixelsAskForThePictureAgain) {
  struct Case {
    const char* name;
    Uint8 event;
    bool keeps;
  };
  const std::vector<Case> cases = {
      {"focus gained", SDL_WINDOWEVENT_FOCUS_GAINED, true},
      {"focus lost", SDL_WINDOWEVENT_FOCUS_LOST, true},
      {"offered the focus", SDL_WINDOWEVENT_TAKE_FOCUS, true},
      {"pointer in", SDL_WINDOWEVENT_ENTER, true},
      {"pointer out", SDL_WINDOWEVENT_LEAVE, true},
      {"moved", SDL_WINDOWEVENT_MOVED, true},
      {"close asked", SDL_WINDOWEVENT_CLOSE, true},
      {"exposed", SDL_WINDOWEVENT_EXPOSED, false},
      {"shown", SDL_WINDOWEVENT_SHOWN, false},
      {"resized", SDL_WINDOWEVENT_RESIZED, false},
      {"size changed", SDL_WINDOWEVENT_SIZE_CHANGED, false},
      {"restored", SDL_WINDOWEVENT_RESTORED, false},
      {"maximized", SDL_WINDOWEVENT_MAXIMIZED, false},
      {"an event SDL may add later", 200, false},
  };
  for (const Case& c : cases) EXPECT_EQ(windowEventKeepsPicture(c.event), c.keeps) << c.name;
}

TEST(WindowRefresh, PicturesComeOnceARefreshAndARepaintHoldsUpNoNewPicture) {
  constexpr double kRefresh = 1.0 / 60;
  PictureBeat beat(kRefresh);
  EXPECT_LE(beat.dueAt(Picture::New), 0.0) << "the first picture at once";
  EXPECT_LE(beat.dueAt(Picture::Repaint), 0.0);

  // Painting: each new picture a refresh after the last.
  beat.shownAt(10.0, Picture::New);
  EXPECT_DOUBLE_EQ(beat.dueAt(Picture::New), 10.0 + kRefresh);
  EXPECT_DOUBLE_EQ(beat.dueAt(Picture::Repaint), 10.0 + kRefresh);

  // The window manager raises the window (a repaint) and the click comes 1 ms later: its
  // picture is due a refresh after the last new one, long past, not a refresh after the repaint.
  beat.shownAt(20.0, Picture::Repaint);
  EXPECT_DOUBLE_EQ(beat.dueAt(Picture::New), 10.0 + kRefresh);
  EXPECT_DOUBLE_EQ(beat.dueAt(Picture::Repaint), 20.0 + kRefresh) << "repaints keep the pace";

  beat.shownAt(20.001, Picture::New);
  EXPECT_DOUBLE_EQ(beat.dueAt(Picture::New), 20.001 + kRefresh);
  EXPECT_DOUBLE_EQ(beat.dueAt(Picture::Repaint), 20.001 + kRefresh);
}

TEST(WindowBell, SquareWaveIsShortQuietAndStartsWithoutAClick) {
  const std::vector<std::int16_t> wave = squareWave(44100, 800.0, 0.15, 6000);
  ASSERT_EQ(wave.size(), 6615u);
  EXPECT_EQ(wave.front(), 0);
  EXPECT_EQ(wave.back(), 0);
  int changes = 0;
  for (std::size_t i = 1; i < wave.size(); ++i) {
    EXPECT_LE(std::abs(wave[i]), 6000);
    if ((wave[i] > 0) != (wave[i - 1] > 0)) ++changes;
  }
  // 800 Hz for 0.15 s: 120 periods, two sign changes each.
  EXPECT_NEAR(changes, 240, 2);
}

// ---------------------------------------------------------------------------------------------
// Dropped files and the title

TEST(WindowTitle, NamesTheFileThenTheProgram) {
  EXPECT_EQ(windowTitle("/home/u/sprites/ship.qba"), "ship.qba - vgasprite");
  EXPECT_EQ(windowTitle("Größe.QBA"), "Größe.QBA - vgasprite");
  EXPECT_EQ(windowTitle("bad\xff.qba"), "bad\uFFFD.qba - vgasprite");
  EXPECT_EQ(windowTitle(""), "vgasprite");
}

TEST(WindowTitle, MarksUnsavedFramesAndARecoveredCopy) {
  const struct {
    const char* file;
    TitleMarks marks;
    const char* title;
  } cases[] = {
      {"/s/ship.qba", {false, ""}, "ship.qba - vgasprite"},
      {"/s/ship.qba", {true, ""}, "*ship.qba - vgasprite"},
      {"/s/ship.qba", {false, "recovered copy"}, "ship.qba (recovered copy) - vgasprite"},
      {"/s/ship.qba",
       {true, "wiederhergestellte Kopie"},
       "*ship.qba (wiederhergestellte Kopie) - vgasprite"},
      {"", {true, ""}, "*vgasprite"},
      {"", {false, "recovered copy"}, "vgasprite"},
  };
  for (const auto& c : cases) EXPECT_EQ(markedWindowTitle(c.file, c.marks), c.title) << c.file;
}

// The window host itself, on SDL's invisible driver: a file dropped on the window is opened at
// the next pass, as Load opens it, and the title names it.
TEST(WindowDrop, ADroppedSpriteIsOpenedAsLoadOpensIt) {
  namespace fs = std::filesystem;
  [[maybe_unused]] const DriverAllocationsUnchecked unchecked;  // empty without a sanitizer
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_Init(SDL_INIT_VIDEO) != 0)
    GTEST_SKIP() << "no offscreen video driver: " << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("vgasprite", 0, 0, 640, 480, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  const fs::path folder = test::emptyTestFolder("window_drop");
  fs::create_directories(folder / "state");
  const test::ScopedEnv state("XDG_STATE_HOME", (folder / "state").string());
  FrameStore sprite;
  for (int f = 1; f <= kSpriteFrames; ++f)
    for (int x = 1; x <= kFrameSize; ++x)
      for (int y = 1; y <= kFrameSize; ++y)
        sprite.at(f, x, y) = static_cast<std::int16_t>((f + x * y) % 16);
  const std::vector<std::uint8_t> bytes = stripFileFromFrames(sprite);
  test::writeWholeFile(folder / "ship.qba", bytes);

  int status = -1;
  FrameStore loaded;
  fs::path editorFolder;
  {
    const auto host = makeWindowHost(window, 0);
    ASSERT_NE(host, nullptr) << SDL_GetError();
    Editor editor(*host);
    // As the window system delivers a drop: the path in memory SDL frees, then Esc to end.
    SDL_Event drop{};
    drop.type = SDL_DROPFILE;
    drop.drop.file = SDL_strdup((folder / "ship.qba").c_str());
    drop.drop.windowID = SDL_GetWindowID(window);
    ASSERT_EQ(SDL_PushEvent(&drop), 1) << SDL_GetError();
    SDL_Event esc = keyDown(SDLK_ESCAPE);
    ASSERT_EQ(SDL_PushEvent(&esc), 1) << SDL_GetError();
    status = runEditor(editor);
    loaded = editor.frames;
    editorFolder = editor.fileFolder;
  }
  const std::string title = SDL_GetWindowTitle(window);
  SDL_DestroyWindow(window);
  SDL_Quit();
  EXPECT_EQ(status, 0);
  for (int f = 1; f <= kSpriteFrames; ++f)
    for (int x = 1; x <= kFrameSize; ++x)
      for (int y = 1; y <= kFrameSize; ++y)
        ASSERT_EQ(loaded.at(f, x, y), sprite.at(f, x, y))
            << "frame " << f << " cell " << x << "," << y;
  EXPECT_EQ(editorFolder, fs::absolute(folder).lexically_normal());
  EXPECT_EQ(title, "ship.qba - vgasprite");
  EXPECT_TRUE(fs::is_empty(folder / "state")) << "the loaded frames are no unsaved work";
}

}  // namespace
}  // namespace vgasprite
