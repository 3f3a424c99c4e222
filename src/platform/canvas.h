// The drawing surface: colour indices, the palette, the text cursor and the text colour.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vgasprite {

enum class DisplayMode {
  editorMode,    // 640 x 480, 16 colours, text grid of 30 rows x 80 columns
  playbackMode,  // 320 x 200, 256 colours
};

enum class LineBreak { No, Yes };

struct Rgb {
  std::uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

using Palette = std::array<Rgb, 256>;

// The 16 colours of the editor; entries 0..15 of both modes' palettes.
const Palette& editorPalette();
// The standard VGA default 256-colour palette of the playback mode.
const Palette& playbackPalette();

inline constexpr int kTextColourArgument = -1;  // as a colour: the current text colour

// A computed single-precision coordinate or radius as a whole pixel: to the nearest integer,
// halves to the even neighbour (2.5 gives 2, 3.5 gives 4), whatever the FPU rounding mode.
inline double roundHalfEven(double value) {
  const double below = std::floor(value);
  const double fraction = value - below;
  if (fraction > 0.5) return below + 1;
  if (fraction < 0.5) return below;
  return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

class Canvas {
 public:
  static constexpr int kCellWidth = 8;
  static constexpr int kCellHeight = 16;

  Canvas() { setMode(DisplayMode::editorMode); }

  void setMode(DisplayMode mode);
  DisplayMode mode() const { return mode_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int textRows() const { return height_ / kCellHeight; }
  int textColumns() const { return width_ / kCellWidth; }
  const Palette& palette() const { return *palette_; }

  void clearScreen();
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  void setPixel(int x, int y, int colour) {
    if (contains(x, y)) pixels_[y * width_ + x] = static_cast<std::uint8_t>(resolve(colour));
  }
  // -1 for a point off the screen.
  int getPixel(int x, int y) const { return contains(x, y) ? pixels_[y * width_ + x] : -1; }
  void fillBox(int x1, int y1, int x2, int y2, int colour);

  void setTextColour(int colour) { textColour_ = colour; }
  int textColour() const { return textColour_; }
  void setCursor(int row, int column) {
    cursorRow_ = row;
    cursorColumn_ = column;
  }
  int cursorRow() const { return cursorRow_; }
  int cursorColumn() const { return cursorColumn_; }

  // Draws code page 437 text at the cursor, whole cells; cells past the screen are not drawn.
  void printText(std::string_view cp437, LineBreak lineBreak);
  // A minus or a blank, the digits, a blank; whole floats print like integers.
  void printNumber(double number, LineBreak lineBreak);
  void printChar(unsigned char code);

  // The colour an argument stands for: -1 is the text colour.
  int resolve(int colour) const { return colour == kTextColourArgument ? textColour_ : colour; }

  const std::uint8_t* pixels() const { return pixels_.data(); }
  std::uint8_t* pixels() { return pixels_.data(); }
  std::size_t pixelCount() const { return static_cast<std::size_t>(width_) * height_; }

  // The same picture, palette, text colour and cursor.
  bool operator==(const Canvas&) const = default;

 private:
  DisplayMode mode_ = DisplayMode::editorMode;
  int width_ = 640;
  int height_ = 480;
  const Palette* palette_ = nullptr;
  std::vector<std::uint8_t> pixels_;
  int textColour_ = 15;
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
};

// The number format of printNumber, as code page 437 text.
std::string formatNumber(double number);

}  // namespace vgasprite
