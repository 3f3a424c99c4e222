// Browser key events to key strings, page positions to canvas pixels.
#include "web/web_input.h"

#include <array>
#include <cstring>
#include <string_view>

#include "platform/cp437.h"

namespace vgasprite {

namespace {

struct NamedKey {
  std::string_view name;
  unsigned char scanCode;
  bool used;  // the editor acts on it
};

// The DOM names of the extended keys with their PC scan codes. The keypad's cursor block with Num
// Lock off arrives under these names too.
constexpr NamedKey kNamedKeys[] = {
    {"Home", kHomeScan, false},       {"ArrowUp", kUpScan, true},
    {"PageUp", kPageUpScan, false},   {"ArrowLeft", kLeftScan, true},
    {"ArrowRight", kRightScan, true}, {"End", kEndScan, false},
    {"ArrowDown", kDownScan, true},   {"PageDown", kPageDownScan, false},
    {"Insert", kInsertScan, false},   {"Delete", kDeleteScan, false},
};

BrowserKeyResult key(std::string k, bool used) {
  return {BrowserKeyAction::Key, std::move(k), used};
}

// The one character of a `key` that names a character, as code page 437; nullopt otherwise.
std::optional<char> printable(std::string_view text) {
  const auto decoded = decodeUtf8(text);
  if (!decoded || decoded->length != text.size()) return std::nullopt;
  const auto code = cp437FromTypedCharacter(decoded->codePoint);
  if (!code) return std::nullopt;
  return static_cast<char>(*code);
}

}  // namespace

BrowserKeyResult translateBrowserKey(const BrowserKey& event, bool undoKeys) {
  const std::string_view name = event.key;
  if (name == "Enter") {
    if (event.alt) {
      // Held Alt+Enter would flip full screen back and forth with every repeat.
      return event.repeat ? BrowserKeyResult{BrowserKeyAction::None, {}, true}
                          : BrowserKeyResult{BrowserKeyAction::ToggleFullScreen, {}, true};
    }
    return key(kEnterKey, true);
  }
  if (event.ctrl && !event.alt && !event.meta && undoKeys) {
    if (name == "z" || name == "Z") return key(event.shift ? kRedoKey : kUndoKey, true);
    if (name == "y" || name == "Y") return key(kRedoKey, true);
    // Quick save, save as, frame copy and paste, export.
    if (name == "s" || name == "S") return key(event.shift ? kSaveAsKey : kQuickSaveKey, true);
    if (name == "c" || name == "C") return key(kCopyFrameKey, true);
    if (name == "v" || name == "V") return key(kPasteFrameKey, true);
    if (name == "e" || name == "E") return key(kExportKey, true);
  }
  if (name == "Escape") return key(kEscKey, true);
  if (name == "Backspace") return key(kBackspaceKey, true);
  if (name == "Tab") return key(kTabKey, false);
  for (const NamedKey& k : kNamedKeys)
    if (name == k.name) return key(extendedKey(k.scanCode), k.used);
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
    int n = 0;
    for (char c : name.substr(1)) n = c >= '0' && c <= '9' ? n * 10 + (c - '0') : -100;
    if (n >= 1 && n <= 10)
      return key(extendedKey(static_cast<unsigned char>(kF1Scan - 1 + n)), false);
  }
  // Ctrl with Alt is how some systems report AltGr: its characters are typed text.
  const bool shortcut = event.meta || (event.ctrl != event.alt);
  if (shortcut) return {};
  if (const auto c = printable(name)) return key(std::string(1, *c), true);
  return {};
}

CanvasPixel canvasPixelAt(ElementPoint point, int canvasWidth, int canvasHeight) {
  // The element is the picture: fractions 0 to 1 of its size.
  return {canvasPixelAlong(point.x, 0, 1, canvasWidth),
          canvasPixelAlong(point.y, 0, 1, canvasHeight)};
}

std::optional<PointerButton> pageButton(int domButton) {
  if (domButton == 0) return PointerButton::Left;
  if (domButton == 1) return PointerButton::Middle;
  if (domButton == 2) return PointerButton::Right;
  return std::nullopt;
}

void indicesToRgba(const std::uint8_t* indices, std::size_t count, const Palette& palette,
                   std::uint8_t* rgba) {
  // Four bytes a pixel in one store: the page converts a whole picture before its first frame,
  // while the code still runs uncompiled by the browser's optimiser.
  std::array<std::uint32_t, 256> pixel{};
  for (std::size_t c = 0; c < pixel.size(); ++c) {
    const std::uint8_t bytes[4] = {palette[c].r, palette[c].g, palette[c].b, 255};
    std::memcpy(&pixel[c], bytes, sizeof bytes);
  }
  for (std::size_t i = 0; i < count; ++i) std::memcpy(rgba + 4 * i, &pixel[indices[i]], 4);
}

}  // namespace vgasprite
