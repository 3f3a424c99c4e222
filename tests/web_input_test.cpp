// The page's pure parts: browser key events to the editor's key strings (and which keys the page
// keeps from the browser), positions on the canvas element to canvas pixels, the driver range,
// the click that falls between two reads, the palette conversion.
#include "web/web_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/canvas.h"

namespace vgasprite {
namespace {

using namespace std::string_literals;

// Builds the two-character string from an initializer list because a plain C string would stop at
// the leading '\0'. ext(75) gives length 2: a zero, then 'K'.
std::string ext(int scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

struct KeyCase {
  const char* name;
  BrowserKey event;
  bool comfort;
  BrowserKeyResult expected;
};

// The flags are positional and go into BrowserKey in the same order, so press("@", true, false,
// true) means Ctrl and Alt without Shift. Reordering either list would silently change what the
// table below tests.
BrowserKey press(std::string key, bool ctrl = false, bool shift = false, bool alt = false,
                 bool meta = false, bool repeat = false) {
  return {std::move(key), ctrl, shift, alt, meta, repeat};
}

// The final true is takeFromPage: the editor gets the key and the browser's own action for it is
// expected to be held back.
BrowserKeyResult taken(std::string key) { return {BrowserKeyAction::Key, std::move(key), true}; }
// Same key for the editor, but takeFromPage is false, so the browser still acts on it too, as with
// F5 reloading.
BrowserKeyResult passed(std::string key) { return {BrowserKeyAction::Key, std::move(key), false}; }
// Relies on the default member values of BrowserKeyResult to mean that nothing goes to the editor
// and nothing is kept from the browser. Changing those defaults changes what the rows using it
// demand.
const BrowserKeyResult kBrowsers{};

TEST(WebKeys, TranslatesAsTheWindowDoes) {
  // Several rows are pairs that pin down one modifier: Ctrl with Alt types a character, but Ctrl
  // or Alt alone with a letter does not in classic mode. A held Alt+Enter expects no action yet is
  // still taken, so key repeat cannot flip full screen back and forth.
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
    // Adds the row's name to a failure message, since the three checks below look alike for all
    // rows.
    SCOPED_TRACE(c.name);
    const BrowserKeyResult got = translateBrowserKey(c.event, c.comfort);
    // The casts let a failure print the action as a number.
    EXPECT_EQ(static_cast<int>(got.action), static_cast<int>(c.expected.action));
    EXPECT_EQ(got.key, c.expected.key);
    EXPECT_EQ(got.takeFromPage, c.expected.takeFromPage);
  }
}

TEST(WebPointer, ElementFractionsToCanvasPixels) {
  struct Case {
    ElementPoint at;
    int width, height;
    CanvasPixel expected;
  };
  // The fractions are cut down, not rounded: 0.999999 * 640 is 639.99936 and must give 639.
  // Results outside the canvas are held at its edge, so 1.7 * 480 = 816 becomes 479. An empty
  // canvas has no last pixel and must still give {0, 0}, not -1.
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

// The arguments are the browser's MouseEvent.button numbers, in which 2 is the right button and 1
// the middle one. Other buttons give no value, so the caller has nothing to report to the tracker.
TEST(WebPointer, OnlyLeftAndRightButtonsCount) {
  EXPECT_EQ(pageButton(0), PointerButton::Left);
  EXPECT_EQ(pageButton(2), PointerButton::Right);
  EXPECT_EQ(pageButton(1), std::nullopt);  // the middle button
  EXPECT_EQ(pageButton(3), std::nullopt);  // back
}

// The page's pointer is the shared tracker with fractions of the element for places, read as
// the page host reads it.
MouseStatus readOnPage(PointerTracker& pointer, const PointerRange& range = {}) {
  // The place is worked out before read() runs, because arguments are evaluated first. That
  // matters for a waiting click: read() uses it up, and after that the place to report is the
  // pointer's current one.
  return pointer.read(canvasPixelAt(pointer.placeToReport(), 640, 480), range);
}

// Press and release both happen before the first read, so the button is already up when the editor
// looks. The read must still show it down, at the press: 0.25 * 640 = 160 and 0.5 * 480 = 240, not
// at the later move to 0.75.
TEST(WebPointer, QuickClickCountsInTheNextReadWherePressed) {
  PointerTracker pointer;
  pointer.moved({0.1, 0.1});
  pointer.pressed(PointerButton::Left, {0.25, 0.5});
  pointer.released(PointerButton::Left);
  pointer.moved({0.75, 0.75});
  MouseStatus s = readOnPage(pointer);
  // A button that is down reads as -1 and one that is up as 0, the same values TestHost::moveTo
  // sets.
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
  // The second read shows that reading uses up only a finished click, not a button still held.
  EXPECT_EQ(readOnPage(pointer).right, -1);
  pointer.releaseAll();  // the tab lost the focus
  EXPECT_EQ(readOnPage(pointer).right, 0);
  pointer.pressed(PointerButton::Left, {0.5, 0.5});
  pointer.released(PointerButton::Left);
  // Without this call the press and release above would show as -1 in the next read, as in the
  // quick click test.
  pointer.forgetClicks();  // the editor was at a prompt
  EXPECT_EQ(readOnPage(pointer).left, 0);
}

TEST(WebPointer, ReportsWithinTheDriverRange) {
  PointerTracker pointer;
  pointer.moved({0.99, 0.0});
  // The corners come larger first, so orderedRange has to sort them before they can serve as
  // limits. Column 0.99 * 640 gives 633, which the range then pulls back to 630.
  const MouseStatus s = readOnPage(pointer, orderedRange(630, 478, 0, 0));
  EXPECT_EQ(s.x, 630);
  EXPECT_EQ(s.y, 0);
}

TEST(WebCanvas, IndicesThroughThePaletteToOpaqueRgba) {
  // 15 stands before 14 so that a lookup by position instead of by index would show up.
  const std::uint8_t indices[] = {0, 1, 15, 14};
  // Four bytes for each of the four pixels. They start at zero, so the 255 checked in the fourth
  // byte must have been written by the conversion.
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

}  // namespace
}  // namespace vgasprite
