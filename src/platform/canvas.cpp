// Canvas: pixels, boxes and text cells in the two display modes.
#include "platform/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/font.h"

namespace vgasprite {

namespace {

// Scales a 6-bit level (0..63) to 0..255, with the 31 rounding the integer division to the nearest
// value: 21 gives 5386 / 63 = 85, 42 gives 170 and 63 gives exactly 255.
constexpr std::uint8_t level8(int level6) {
  return static_cast<std::uint8_t>((level6 * 255 + 31) / 63);
}

// clang-format off
constexpr std::array<std::array<int, 3>, 16> kEgaLevels = {{
    {0, 0, 0}, {0, 0, 42}, {0, 42, 0}, {0, 42, 42},
    {42, 0, 0}, {42, 0, 42}, {42, 21, 0}, {42, 42, 42},
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
}};
// clang-format on

Palette makeEditorPalette() {
  // The empty braces matter: entries 16..255 stay black in editor mode, since the loop fills only
  // the first 16.
  Palette p{};
  for (int i = 0; i < 16; ++i)
    p[i] = {level8(kEgaLevels[i][0]), level8(kEgaLevels[i][1]), level8(kEgaLevels[i][2])};
  return p;
}

// The VGA default 256-colour table: the 16 colours, a 16-step grey ramp, nine blocks of 24 hues
// (three intensities by three saturations, each block ramping over five levels), then black.
Palette makePlaybackPalette() {
  Palette p = makeEditorPalette();
  static constexpr int kGrey[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) p[16 + i] = {level8(kGrey[i]), level8(kGrey[i]), level8(kGrey[i])};
  static constexpr int kLevels[9][5] = {
      {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
      {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
      {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},
  };
  // Hue order: blue, magenta, red, yellow, green, cyan and back to blue; values index kLevels.
  static constexpr int kHues[24][3] = {
      {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
      {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
      {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4},
  };
  // The greys end at 31, and the nine blocks of 24 take 32..247, so the last loop blackens
  // 248..255.
  int index = 32;
  for (const auto& levels : kLevels)
    for (const auto& hue : kHues)
      p[index++] = {level8(levels[hue[0]]), level8(levels[hue[1]]), level8(levels[hue[2]])};
  for (; index < 256; ++index) p[index] = {0, 0, 0};
  return p;
}

}  // namespace

// Built on the first call and kept until the program ends. Canvas stores the table's address and
// its == compares that pointer, so there must be just one table per mode.
const Palette& editorPalette() {
  static const Palette palette = makeEditorPalette();
  return palette;
}

const Palette& playbackPalette() {
  static const Palette palette = makePlaybackPalette();
  return palette;
}

void Canvas::setMode(DisplayMode mode) {
  mode_ = mode;
  width_ = mode == DisplayMode::editorMode ? 640 : 320;
  height_ = mode == DisplayMode::editorMode ? 480 : 200;
  palette_ = mode == DisplayMode::editorMode ? &editorPalette() : &playbackPalette();
  // The size must be set before this, because pixelCount() multiplies the new width and height.
  // The buffer may move here, so pointers taken earlier from pixels() must not be kept across a
  // mode change.
  pixels_.assign(pixelCount(), 0);
  textColour_ = 15;
  cursorRow_ = 1;
  cursorColumn_ = 1;
}

// Unlike setMode, this leaves the text colour, mode and palette as they are.
void Canvas::clearScreen() {
  std::fill(pixels_.begin(), pixels_.end(), 0);
  cursorRow_ = 1;
  cursorColumn_ = 1;
}

void Canvas::fillBox(int x1, int y1, int x2, int y2, int colour) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, width_ - 1);
  y2 = std::min(y2, height_ - 1);
  // A box wholly off the screen ends up reversed by the clipping: x from 700 to 710 at width 640
  // becomes 700..639. Returning here keeps the fill from a negative count.
  if (x1 > x2 || y1 > y2) return;
  const auto c = static_cast<std::uint8_t>(resolve(colour));
  for (int y = y1; y <= y2; ++y) std::fill_n(&pixels_[y * width_ + x1], x2 - x1 + 1, c);
}

void Canvas::printChar(unsigned char code) {
  const int row = cursorRow_, column = cursorColumn_;
  // The cursor moves on even when the cell is not drawn, so text starting left of the screen
  // appears from column 1 on. Nothing wraps at the right edge.
  ++cursorColumn_;
  // This test alone keeps the 8-byte writes below inside pixels_. In playback mode 200 / 16 gives
  // 12 text rows, so the lowest 8 pixel lines take no text.
  if (row < 1 || column < 1 || row > textRows() || column > textColumns()) return;
  // The status texts are printed again on every pass, so a glyph row is written as one 8-byte
  // word: the row's bit pattern spread to one byte a pixel, times the colour.
  static const std::array<std::uint64_t, 256> kSpread = [] {
    std::array<std::uint64_t, 256> table{};
    for (unsigned bits = 0; bits < 256; ++bits) {
      std::uint8_t bytes[8];
      // Bit 0x80 is the leftmost pixel. Filling bytes and copying them into the word keeps that
      // order on any byte order.
      for (int gx = 0; gx < 8; ++gx) bytes[gx] = (bits & (0x80u >> gx)) ? 1 : 0;
      std::memcpy(&table[bits], bytes, sizeof bytes);
    }
    return table;
  }();
  const auto& glyph = kVgaFont[code];
  const std::uint64_t colour = static_cast<std::uint8_t>(textColour_);
  const int x0 = (column - 1) * kCellWidth, y0 = (row - 1) * kCellHeight;
  std::uint8_t* line = &pixels_[y0 * width_ + x0];
  for (int gy = 0; gy < kCellHeight; ++gy, line += width_) {
    // Each spread byte is 0 or 1 and the colour fits one byte, so no product carries into its
    // neighbour. Unset bits write colour 0, which wipes whatever the cell showed before.
    const std::uint64_t word = kSpread[glyph[gy]] * colour;
    std::memcpy(line, &word, sizeof word);
  }
}

void Canvas::printText(std::string_view cp437, LineBreak lineBreak) {
  for (const char ch : cp437) printChar(static_cast<unsigned char>(ch));
  if (lineBreak == LineBreak::Yes) {
    // The row may run past the bottom without any scrolling; printChar then draws nothing there.
    ++cursorRow_;
    cursorColumn_ = 1;
  }
}

std::string formatNumber(double number) {
  std::string text = number < 0 ? "-" : " ";
  const double magnitude = std::fabs(number);
  char digits[64];
  // Whole numbers below 1e15 print all their digits, so 3 gives " 3 "; others get seven
  // significant digits, which hides single-precision noise: 0.1f prints as 0.1. Infinity fails the
  // size test and takes the second form.
  if (magnitude == std::floor(magnitude) && magnitude < 1e15)
    std::snprintf(digits, sizeof digits, "%.0f", magnitude);
  else
    std::snprintf(digits, sizeof digits, "%.7g", magnitude);
  text += digits;
  text += ' ';
  return text;
}

void Canvas::printNumber(double number, LineBreak lineBreak) {
  printText(formatNumber(number), lineBreak);
}

}  // namespace vgasprite
