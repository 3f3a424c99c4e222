// The page's keyboard and pointer as the editor sees them: browser key events to the editor's key
// strings, and pointer positions on the page to canvas pixels. Pure functions and one small
// tracker, so that they are tested natively without a browser.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/key_codes.h"

namespace vgasprite {

// One keydown event: the DOM `key` (the character the user's layout produced, or the key's name,
// UTF-8) and its modifiers.
struct BrowserKey {
  std::string key;
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
  bool meta = false;
  bool repeat = false;
};

enum class BrowserKeyAction { None, Key, ToggleFullScreen };

struct BrowserKeyResult {
  BrowserKeyAction action = BrowserKeyAction::None;
  std::string key;            // for BrowserKeyAction::Key: one key string of the editor
  bool takeFromPage = false;  // the editor uses the key: the browser's own meaning is held back
  bool operator==(const BrowserKeyResult&) const = default;
};

// As the window maps keys: Esc, Enter, Backspace, Tab, the extended keys as character 0 and the
// PC scan code, Alt+Enter for full screen, printable characters as code page 437 (a character
// the code page lacks gives nothing). Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z are undo and redo when
// `undoKeys` is set (comfort mode), else left to the browser. Other keys with Ctrl, Alt or Meta
// stay the browser's shortcuts. Only keys the editor acts on are taken from the page, so that F5,
// Tab and the like keep their meaning in the browser.
BrowserKeyResult translateBrowserKey(const BrowserKey& event, bool undoKeys);

enum class PageButton { Left, Right };

// A position on the canvas element as fractions of its width and height (0..1 inside it; outside
// while a button is held and the pointer leaves the element).
struct ElementPoint {
  double x = 0, y = 0;
};

// The canvas pixel under a point on the element, at the canvas's current size; points off the
// element give the nearest pixel on its edge.
struct CanvasPixel {
  int x = 0, y = 0;
  bool operator==(const CanvasPixel&) const = default;
};
CanvasPixel canvasPixelAt(ElementPoint point, int canvasWidth, int canvasHeight);

// The driver's limits: reported x stays within x1..x2 and y within y1..y2.
struct PointerLimits {
  int x1 = 0, y1 = 0, x2 = 639, y2 = 479;
  bool operator==(const PointerLimits&) const = default;
};
PointerLimits orderedLimits(int x1, int y1, int x2, int y2);

// The page's pointer read as a mouse driver would: a button pressed since the last read counts
// as held in that read, at the place where it was pressed, so that a quick click is not lost
// between two passes.
class PagePointer {
 public:
  void moved(ElementPoint at);
  void pressed(PageButton button, ElementPoint at);
  void released(PageButton button);
  void releaseAll();
  // Clicks the editor did not read (it was waiting or playing) are dropped; held buttons stay.
  void forgetClicks();
  bool hasUnreadPress() const { return left_.pressedSinceRead || right_.pressedSinceRead; }
  MouseStatus read(int canvasWidth, int canvasHeight, const PointerLimits& limits);

 private:
  struct Button {
    bool held = false;
    bool pressedSinceRead = false;
  };
  Button& button(PageButton b) { return b == PageButton::Left ? left_ : right_; }
  Button left_, right_;
  ElementPoint at_, pressedAt_;
};

// Colour indices through the palette into RGBA bytes, opaque.
void indicesToRgba(const std::uint8_t* indices, std::size_t count, const Palette& palette,
                   std::uint8_t* rgba);

}  // namespace vgasprite
