// The page's keyboard and pointer as the editor sees them: browser key events to the editor's key
// strings, and pointer positions on the page to canvas pixels. Pure functions, so that they are
// tested natively without a browser.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/key_codes.h"
#include "platform/pointer_tracker.h"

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
// the code page lacks gives nothing). Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z are undo and redo, and
// Ctrl+S, Ctrl+Shift+S, Ctrl+C, Ctrl+V and Ctrl+E comfort mode's file and frame keys, when
// `undoKeys` is set (comfort mode), else left to the browser. Other keys with Ctrl, Alt or Meta
// stay the browser's shortcuts. Only keys the editor acts on are taken from the page, so that F5,
// Tab and the like keep their meaning in the browser.
BrowserKeyResult translateBrowserKey(const BrowserKey& event, bool undoKeys);

// A position on the canvas element as fractions of its width and height (0..1 inside it; outside
// while a button is held and the pointer leaves the element): the page's place of the shared
// pointer tracker.
using ElementPoint = PointerPlace;

// The canvas pixel under a point on the element, at the canvas's current size; points off the
// element give the nearest pixel on its edge.
CanvasPixel canvasPixelAt(ElementPoint point, int canvasWidth, int canvasHeight);

// The editor's buttons among the DOM's button numbers (0 left, 1 middle, 2 right); the extra
// buttons are none.
std::optional<PointerButton> pageButton(int domButton);

// Colour indices through the palette into RGBA bytes, opaque.
void indicesToRgba(const std::uint8_t* indices, std::size_t count, const Palette& palette,
                   std::uint8_t* rgba);

}  // namespace vgasprite
