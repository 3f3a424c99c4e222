// Screen checks for tests: regions as hex rows, whole-screen comparisons, and the actual screen
// written as a BMP picture next to the test output when a test fails.
//
// Usage:
//   ScreenOnFailure keep(editor.canvas);          // a failing test leaves <suite>.<test>.bmp
//   EXPECT_TRUE(regionMatches(canvas, 4, 4, {"0f0", "fff", "0f0"}));
//   EXPECT_TRUE(screenMatches(canvas, expectedPixels));
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/canvas.h"

namespace vgasprite::test {

// The pixels of (x1, y1)-(x2, y2) as rows of hex digits, one digit a pixel ('.' off the
// screen, '+' for a colour above 15).
std::vector<std::string> hexRows(const Canvas& canvas, int x1, int y1, int x2, int y2);

// The rows starting at (x, y) against the expected hex rows; a mismatch shows both side by side.
::testing::AssertionResult regionMatches(const Canvas& canvas, int x, int y,
                                         const std::vector<std::string>& expected);

// Every pixel against the expected indices (width * height, row by row); a mismatch names the
// first differing pixels and the count, and writes the actual and expected screens as BMPs.
::testing::AssertionResult screenMatches(const Canvas& canvas,
                                         std::span<const std::uint8_t> expected);

// The box (x1, y1)-(x2, y2), both corners included, against the same box of the expected
// screen (width * height indices, row by row). A mismatch names the first differing pixels and
// the count, shows a small box as expected | actual hex rows, and writes both screens as BMPs.
::testing::AssertionResult boxMatches(const Canvas& canvas, std::span<const std::uint8_t> expected,
                                      int x1, int y1, int x2, int y2);
::testing::AssertionResult boxMatches(const Canvas& canvas, const Canvas& expected, int x1, int y1,
                                      int x2, int y2);

// "<suite>.<test>" of the running test, made safe for a file name.
std::string currentTestName();

// Writes the canvas as an uncompressed BMP in the test output folder; returns the path ("" on
// failure).
std::string writeScreenPicture(const Canvas& canvas, const std::string& name);
std::string writeScreenPicture(int width, int height, std::span<const std::uint8_t> pixels,
                               const Palette& palette, const std::string& name);

// At the end of its scope, writes the canvas as "<suite>.<test>.bmp" if the test has failed.
class ScreenOnFailure {
 public:
  explicit ScreenOnFailure(const Canvas& canvas) : canvas_(canvas) {}
  ~ScreenOnFailure();
  ScreenOnFailure(const ScreenOnFailure&) = delete;
  ScreenOnFailure& operator=(const ScreenOnFailure&) = delete;

 private:
  const Canvas& canvas_;
};

}  // namespace vgasprite::test
