// The page's pure parts: browser key events to the editor's key strings (and which keys the page
// keeps from the browser), positions on the canvas element to canvas pixels, the driver range,
// the click that falls between two reads, the palette conversion, the changed bands of the
// picture.
#include "web/web_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "web/changed_bands.h"

namespace vgasprite {
namespace {

using namespace std::string_literals;

// Two characters, a zero and then the scan code. The braces build the string from its characters,
// so the leading zero is kept and counts towards the length.
std::string ext(int scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

struct KeyCase {
  const char* name;
  BrowserKey event;
  bool comfort;
  BrowserKeyResult expected;
};

// The flags go by position: press("@", true, false, true) is Ctrl and Alt held with Shift up, and
// a repeat needs all four modifiers spelled out before it.
BrowserKey press(std::string key, bool ctrl = false, bool shift = false, bool alt = false,
                 bool meta = false, bool repeat = false) {
  return {std::move(key), ctrl, shift, alt, meta, repeat};
}

// The editor gets the key and the page keeps it from the browser. passed() expects the same key
// for the editor but lets the browser act on it as well.
BrowserKeyResult taken(std::string key) { return {BrowserKeyAction::Key, std::move(key), true}; }
BrowserKeyResult passed(std::string key) { return {BrowserKeyAction::Key, std::move(key), false}; }
// The default-made result, expected where an event is left to the browser or the system, such as
// F11, Ctrl+R or Meta+Z.
const BrowserKeyResult kBrowsers{};

// Key strings hold one byte per character in code page 437, so the umlaut is expected as \x84 and
// the euro sign, which has no place there, gives no key. Ctrl with Alt has to type its character
// because AltGr arrives that way, while Ctrl+R or Alt+F alone must not type a letter. Ctrl+Z
// stands in the table twice, as only the comfort flag decides whether it becomes kUndoKey.
TEST(WebKeys, TranslatesAsTheWindowDoes) {
  const KeyCase cases[] = {
      {"letter", press("y"), false, taken("y")},
      {"capital", press("Y", false, true), false, taken("Y")},
      {"plus", press("+", false, true), false, taken("+")},
      {"umlaut from the layout", press("ä"), false, taken("\x84")},
      {"AltGr as Ctrl+Alt types", press("@", true, false, true), false, taken("@")},
      {"no code page character", press("€"), false, kBrowsers},
      {"dead key", press("Dead"), false, kBrowsers},
      {"space", press(" "), false, taken(" ")},
      {"Enter", press("Enter"), false, taken("\r")},
      {"Escape", press("Escape"), false, taken("\x1b")},
      {"Backspace", press("Backspace"), false, taken("\b")},
      {"Tab stays the browser's", press("Tab"), false, passed("\t")},
      {"left arrow", press("ArrowLeft"), false, taken(ext(75))},
      {"right arrow", press("ArrowRight"), false, taken(ext(77))},
      {"up arrow", press("ArrowUp"), false, taken(ext(72))},
      {"down arrow", press("ArrowDown"), false, taken(ext(80))},
      {"Home", press("Home"), false, passed(ext(71))},
      {"PageDown", press("PageDown"), false, passed(ext(81))},
      {"Delete", press("Delete"), false, passed(ext(83))},
      {"F1", press("F1"), false, passed(ext(59))},
      {"F5 still reloads", press("F5"), false, passed(ext(63))},
      {"F10", press("F10"), false, passed(ext(68))},
      {"F11 is the browser's", press("F11"), false, kBrowsers},
      {"Shift alone", press("Shift", false, true), false, kBrowsers},
      {"Ctrl+R reloads", press("r", true), false, kBrowsers},
      {"Ctrl+Z in classic mode", press("z", true), false, kBrowsers},
      {"Ctrl+Z in comfort mode", press("z", true), true, taken(kUndoKey)},
      {"Ctrl+Y in comfort mode", press("y", true), true, taken(kRedoKey)},
      {"Ctrl+Shift+Z in comfort mode", press("Z", true, true), true, taken(kRedoKey)},
      {"Meta+Z is the system's", press("z", false, false, false, true), true, kBrowsers},
      {"Alt+letter is a menu", press("f", false, false, true), false, kBrowsers},
      {"Alt+Enter",
       press("Enter", false, false, true),
       false,
       {BrowserKeyAction::ToggleFullScreen, "", true}},
      {"held Alt+Enter",
       press("Enter", false, false, true, false, true),
       false,
       {BrowserKeyAction::None, "", true}},
  };
  for (const KeyCase& c : cases) {
    // Names the case in every failure of this pass through the loop, which would otherwise show
    // only the shared line.
    SCOPED_TRACE(c.name);
    const BrowserKeyResult got = translateBrowserKey(c.event, c.comfort);
    // Compared as integers so that a mismatch prints two plain numbers.
    EXPECT_EQ(static_cast<int>(got.action), static_cast<int>(c.expected.action));
    EXPECT_EQ(got.key, c.expected.key);
    EXPECT_EQ(got.takeFromPage, c.expected.takeFromPage);
  }
}

// A fraction times the size is cut down to a whole pixel and held on the canvas: 0.999999 of 640
// is 639.99 and gives 639, while 1.0 gives 640 and has to come back to 639. An empty canvas must
// give 0, not the -1 that size minus one would make.
TEST(WebPointer, ElementFractionsToCanvasPixels) {
  struct Case {
    ElementPoint at;
    int width, height;
    CanvasPixel expected;
  };
  const Case cases[] = {
      {{0.0, 0.0}, 640, 480, {0, 0}},
      {{0.5, 0.5}, 640, 480, {320, 240}},
      {{0.999999, 0.999999}, 640, 480, {639, 479}},
      {{1.0, 1.0}, 640, 480, {639, 479}},  // the far edge is the last pixel
      {{-0.2, 1.7}, 640, 480, {0, 479}},   // held and dragged off the element
      {{0.5, 0.5}, 320, 200, {160, 100}},  // the playback's screen
      {{0.5, 0.5}, 0, 0, {0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(canvasPixelAt(c.at, c.width, c.height), c.expected);
}

// Browsers number the buttons 0 left, 1 middle, 2 right, so the middle and right ones are easily
// swapped. Any further button must give no value rather than fall back to one of the three.
TEST(WebPointer, OnlyLeftRightAndMiddleButtonsCount) {
  EXPECT_EQ(pageButton(0), PointerButton::Left);
  EXPECT_EQ(pageButton(2), PointerButton::Right);
  EXPECT_EQ(pageButton(1), PointerButton::Middle);
  EXPECT_EQ(pageButton(3), std::nullopt);  // back
}

// The page's pointer is the shared tracker with fractions of the element for places, read as
// the page host reads it.
MouseStatus readOnPage(PointerTracker& pointer, const PointerRange& range = {}) {
  // The place is an argument, so it is worked out before read() runs. That order matters: read()
  // uses a waiting click up, and afterwards placeToReport() gives the pointer's current place
  // instead of the place pressed.
  return pointer.read(canvasPixelAt(pointer.placeToReport(), 640, 480), range);
}

// Press and release both fall before the first read, which must still show the button down (-1) at
// the place pressed: 0.25 of 640 is 160 and 0.5 of 480 is 240. The later move to 0.75 shows only
// in the second read, as 480 and 360.
TEST(WebPointer, QuickClickCountsInTheNextReadWherePressed) {
  PointerTracker pointer;
  pointer.moved({0.1, 0.1});
  pointer.pressed(PointerButton::Left, {0.25, 0.5});
  pointer.released(PointerButton::Left);
  pointer.moved({0.75, 0.75});
  MouseStatus s = readOnPage(pointer);
  EXPECT_EQ(s.left, -1);
  EXPECT_EQ(s.right, 0);
  EXPECT_EQ(s.x, 160);
  EXPECT_EQ(s.y, 240);
  s = readOnPage(pointer);  // the click is used up; the pointer is where it went
  EXPECT_EQ(s.left, 0);
  EXPECT_EQ(s.x, 480);
  EXPECT_EQ(s.y, 360);
}

TEST(WebPointer, HeldButtonsStayAcrossReadsAndForgottenClicksDoNot) {
  PointerTracker pointer;
  pointer.pressed(PointerButton::Right, {0.5, 0.5});
  EXPECT_EQ(readOnPage(pointer).right, -1);
  // Read twice on purpose: a read uses up a finished click but must not let go of a button still
  // held.
  EXPECT_EQ(readOnPage(pointer).right, -1);
  pointer.releaseAll();  // the tab lost the focus
  EXPECT_EQ(readOnPage(pointer).right, 0);
  pointer.pressed(PointerButton::Left, {0.5, 0.5});
  pointer.released(PointerButton::Left);
  // Press and release are both over by now, so only the remembered click could still report the
  // button down.
  pointer.forgetClicks();  // the editor was at a prompt
  EXPECT_EQ(readOnPage(pointer).left, 0);
}

// The range's corners are given in reverse, which orderedRange has to sort out. 0.99 of 640 is
// pixel 633, beyond the right limit, so x is held at 630.
TEST(WebPointer, ReportsWithinTheDriverRange) {
  PointerTracker pointer;
  pointer.moved({0.99, 0.0});
  const MouseStatus s = readOnPage(pointer, orderedRange(630, 478, 0, 0));
  EXPECT_EQ(s.x, 630);
  EXPECT_EQ(s.y, 0);
}

TEST(WebCanvas, IndicesThroughThePaletteToOpaqueRgba) {
  const std::uint8_t indices[] = {0, 1, 15, 14};
  // Starts as all zeros, so the alpha check below passes only if 255 is really written for each
  // pixel.
  std::uint8_t rgba[16] = {};
  const Palette& palette = editorPalette();
  indicesToRgba(indices, 4, palette, rgba);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(rgba[4 * i], palette[indices[i]].r);
    EXPECT_EQ(rgba[4 * i + 1], palette[indices[i]].g);
    EXPECT_EQ(rgba[4 * i + 2], palette[indices[i]].b);
    EXPECT_EQ(rgba[4 * i + 3], 255);
  }
}

// The obvious way: pixel by pixel, row by row.
std::vector<PictureBand> slowBands(const std::vector<std::uint8_t>& a,
                                   const std::vector<std::uint8_t>& b, int width, int height) {
  std::vector<PictureBand> bands;
  // True while the row above had a change, so that the next changed row extends the last band
  // instead of starting one.
  bool open = false;
  for (int y = 0; y < height; ++y) {
    // right lies one past the last changed pixel, so it is at least 1 in a changed row and 0 can
    // mark an unchanged one.
    int left = width, right = 0;
    for (int x = 0; x < width; ++x) {
      if (a[y * width + x] == b[y * width + x]) continue;
      left = std::min(left, x);
      right = x + 1;
    }
    if (right == 0) {
      open = false;
    } else if (open) {
      // The band widens to cover both rows. With changes at (10, 5) and (600, 6), row 5 opens {10,
      // 5, 11, 6} and row 6 turns it into {10, 5, 601, 7}.
      bands.back().left = std::min(bands.back().left, left);
      bands.back().right = std::max(bands.back().right, right);
      bands.back().bottom = y + 1;
    } else {
      bands.push_back({left, y, right, y + 1});
      open = true;
    }
  }
  return bands;
}

// Bands are compared as text, so a mismatch prints readable boxes, and their order counts too. The
// closing round bracket marks right and bottom as exclusive.
std::string describe(const std::vector<PictureBand>& bands) {
  std::string text;
  for (const PictureBand& b : bands) {
    text.append("[").append(std::to_string(b.left)).append(",").append(std::to_string(b.top));
    text.append(" to ").append(std::to_string(b.right)).append(",");
    text.append(std::to_string(b.bottom)).append(")");
  }
  return text.empty() ? "none" : text;
}

struct BandCase {
  const char* name;
  int width, height;
  std::vector<std::pair<int, int>> changed;  // pixels (x, y) that differ
  std::vector<PictureBand> expected;
};

// Pixels 7 and 8 lie on either side of a multiple of eight, and widths 13 and 5 leave a row with a
// short rest or with no full group of eight, so a comparison by words is tested at its edges.
TEST(WebCanvas, ChangedBandsHoldEveryChangedPixelAndNoUnchangedRow) {
  const BandCase cases[] = {
      {"nothing changed", 640, 480, {}, {}},
      {"the first pixel", 640, 480, {{0, 0}}, {{0, 0, 1, 1}}},
      {"the last pixel", 640, 480, {{639, 479}}, {{639, 479, 640, 480}}},
      {"a cell's four corners: the rows between are the same",
       640,
       480,
       {{31, 31}, {41, 31}, {31, 41}, {41, 41}},
       {{31, 31, 42, 32}, {31, 41, 42, 42}}},
      {"a cell's two edges: one band",
       640,
       480,
       {{31, 31}, {31, 32}, {31, 33}, {41, 32}},
       {{31, 31, 42, 34}}},
      {"two places on the same rows", 640, 480, {{10, 5}, {600, 6}}, {{10, 5, 601, 7}}},
      {"rows apart are bands apart", 640, 480, {{3, 2}, {3, 4}}, {{3, 2, 4, 3}, {3, 4, 4, 5}}},
      {"either side of a word's edge", 640, 480, {{7, 9}, {8, 9}}, {{7, 9, 9, 10}}},
      {"a width that is no multiple of eight",
       13,
       3,
       {{12, 0}, {0, 2}},
       {{12, 0, 13, 1}, {0, 2, 1, 3}}},
      {"narrower than a word", 5, 2, {{4, 1}}, {{4, 1, 5, 2}}},
  };
  for (const BandCase& c : cases) {
    // Both pictures start out the same, and only the listed pixels then differ, 3 against 12.
    std::vector<std::uint8_t> shown(static_cast<std::size_t>(c.width) * c.height, 3);
    std::vector<std::uint8_t> now = shown;
    for (const auto& [x, y] : c.changed) now[y * c.width + x] = 12;
    const std::vector<PictureBand> bands =
        changedBands(shown.data(), now.data(), c.width, c.height);
    EXPECT_EQ(describe(bands), describe(c.expected)) << c.name;
  }
}

TEST(WebCanvas, ChangedBandsAgreeWithPixelByPixelOnScatteredChanges) {
  std::uint32_t seed = 12345;
  // The comma steps the seed first and then returns its upper 16 bits. The fixed start makes every
  // run draw the same pictures, so a failing round can be repeated.
  const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
  for (int round = 0; round < 50; ++round) {
    const int width = 1 + static_cast<int>(next() % 90), height = 1 + static_cast<int>(next() % 40);
    std::vector<std::uint8_t> shown(static_cast<std::size_t>(width) * height);
    for (auto& p : shown) p = static_cast<std::uint8_t>(next() % 16);
    std::vector<std::uint8_t> now = shown;
    // From 0 to 11 changes, so identical pictures come up as well.
    const int changes = static_cast<int>(next() % 12);
    for (int i = 0; i < changes; ++i) {
      std::uint8_t& pixel = now[next() % now.size()];
      // The xor value is 1 to 15, never 0, so each step changes its pixel and keeps it within 0 to
      // 15. A pixel drawn twice may return to its old value, which does no harm, as both methods
      // compare the same finished pictures.
      pixel = static_cast<std::uint8_t>(pixel ^ (1 + next() % 15));
    }
    EXPECT_EQ(describe(changedBands(shown.data(), now.data(), width, height)),
              describe(slowBands(shown, now, width, height)))
        << width << " x " << height << ", round " << round;
  }
}

}  // namespace
}  // namespace vgasprite
