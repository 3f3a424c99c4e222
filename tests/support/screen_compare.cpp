// Region and whole-screen comparisons, and the picture of a failing test's screen.
#include "support/screen_compare.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vgasprite::test {

namespace {

// Compares canvas pixels with expected ones and turns a mismatch into a readable message. Hex rows
// serve both as the form of small expectations and as the picture in the message; the larger
// comparisons all end in the boxMatches that takes a span, which also writes the actual and
// expected screens as files named after the running test. Those files are built byte by byte in
// memory and written in one go.
char hexDigit(int colour) {
  if (colour < 0) return '.';
  if (colour > 15) return '+';
  return "0123456789abcdef"[colour];
}

}  // namespace

std::vector<std::string> hexRows(const Canvas& canvas, int x1, int y1, int x2, int y2) {
  std::vector<std::string> rows;
  for (int y = y1; y <= y2; ++y) {
    std::string row;
    for (int x = x1; x <= x2; ++x) row += hexDigit(canvas.getPixel(x, y));
    rows.push_back(row);
  }
  return rows;
}

::testing::AssertionResult regionMatches(const Canvas& canvas, int x, int y,
                                         const std::vector<std::string>& expected) {
  std::size_t width = 0;
  for (const std::string& row : expected) width = std::max(width, row.size());
  // An expectation without pixels fails, so a test cannot pass without having compared anything.
  if (expected.empty() || width == 0) return ::testing::AssertionFailure() << "empty expectation";
  const std::vector<std::string> actual = hexRows(canvas, x, y, x + static_cast<int>(width) - 1,
                                                  y + static_cast<int>(expected.size()) - 1);
  bool same = true;
  // Every row must have the full width: with rows "0f0" and "0f", the second fails even if its two
  // pixels match, because the third was left unsaid.
  for (std::size_t i = 0; i < expected.size(); ++i)
    if (actual[i].compare(0, expected[i].size(), expected[i]) != 0 || expected[i].size() != width)
      same = false;
  if (same) return ::testing::AssertionSuccess();
  std::ostringstream out;
  out << "region at (" << x << ", " << y << "), expected | actual:\n";
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // Short rows are padded to keep the actual column aligned, and a differing row is marked with
    // its y on the screen, not its index.
    out << "  " << expected[i] << std::string(width - expected[i].size(), ' ') << " | " << actual[i]
        << (expected[i] == actual[i] ? "" : "   <- y " + std::to_string(y + i)) << '\n';
  }
  return ::testing::AssertionFailure() << out.str();
}

::testing::AssertionResult screenMatches(const Canvas& canvas,
                                         std::span<const std::uint8_t> expected) {
  return boxMatches(canvas, expected, 0, 0, canvas.width() - 1, canvas.height() - 1);
}

::testing::AssertionResult boxMatches(const Canvas& canvas, const Canvas& expected, int x1, int y1,
                                      int x2, int y2) {
  return boxMatches(canvas, {expected.pixels(), expected.pixelCount()}, x1, y1, x2, y2);
}

::testing::AssertionResult boxMatches(const Canvas& canvas, std::span<const std::uint8_t> expected,
                                      int x1, int y1, int x2, int y2) {
  // Checked first because the lookup below indexes the span without a bounds check; for the same
  // reason the box must lie within the screen.
  if (expected.size() != canvas.pixelCount())
    return ::testing::AssertionFailure()
           << "expected " << expected.size() << " pixels, the screen has " << canvas.pixelCount();
  const auto at = [&](int x, int y) {
    return int{expected[static_cast<std::size_t>(y) * static_cast<std::size_t>(canvas.width()) +
                        static_cast<std::size_t>(x)]};
  };
  std::ostringstream out;
  std::size_t differing = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      if (canvas.getPixel(x, y) == at(x, y)) continue;
      // The count goes on past ten, but only the first ten pixels are listed, so a wholly wrong
      // screen keeps a short message.
      if (++differing <= 10)
        out << "  (" << x << ", " << y << "): expected " << at(x, y) << ", actual "
            << canvas.getPixel(x, y) << '\n';
    }
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  // Hex rows are added for boxes of at most 48 by 48 pixels, where they still fit side by side.
  if (x2 - x1 < 48 && y2 - y1 < 48) {
    out << "  expected | actual:\n";
    const std::vector<std::string> rows = hexRows(canvas, x1, y1, x2, y2);
    for (int y = y1; y <= y2; ++y) {
      std::string row;
      for (int x = x1; x <= x2; ++x) row += hexDigit(at(x, y));
      out << "  " << row << " | " << rows[static_cast<std::size_t>(y - y1)] << '\n';
    }
  }
  const std::string name = currentTestName();
  const std::string actualPath = writeScreenPicture(canvas, name + ".actual");
  // The expected indices are shown through the canvas's own palette, so the two pictures differ
  // only where the indices do.
  const std::string expectedPath = writeScreenPicture(canvas.width(), canvas.height(), expected,
                                                      canvas.palette(), name + ".expected");
  return ::testing::AssertionFailure() << differing << " pixels differ:\n"
                                       << out.str() << "  actual screen: " << actualPath
                                       << "\n  expected screen: " << expectedPath;
}

std::string currentTestName() {
  // There is no test info outside a running test; the name is then "screen".
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "screen";
  // Parameterized tests have slashes in their names, which would otherwise act as folder
  // separators in the path.
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') c = '_';
  return name;
}

std::string writeScreenPicture(int width, int height, std::span<const std::uint8_t> pixels,
                               const Palette& palette, const std::string& name) {
  std::error_code ignored;
  // An error here needs no handling of its own: without the folder the file cannot be opened, and
  // the check after writing reports that.
  std::filesystem::create_directories(VGASPRITE_TEST_OUTPUT_DIR, ignored);
  const std::string path = std::string(VGASPRITE_TEST_OUTPUT_DIR) + "/" + name + ".bmp";
  if (width <= 0 || height <= 0 ||
      pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    ADD_FAILURE() << "could not keep the screen: " << pixels.size() << " pixels for " << width
                  << " x " << height;
    return "";
  }
  // An uncompressed 24-bit BMP, bottom row first, each row padded to four bytes: every image
  // viewer opens it, and the tests below the converters need no image library for it.
  const std::size_t w = static_cast<std::size_t>(width);
  const std::size_t h = static_cast<std::size_t>(height);
  // Rounds up to a multiple of four: a width of 5 takes 15 bytes and is stored in 16, a width of
  // 640 takes 1920 and needs no padding.
  const std::size_t rowBytes = (w * 3 + 3) / 4 * 4;
  const std::size_t dataBytes = rowBytes * h;
  std::string file;
  // BMP numbers are stored low byte first; shifting gives that order on any machine, so 24 becomes
  // the bytes 24 and 0.
  const auto put16 = [&](std::size_t v) {
    for (int i = 0; i < 2; ++i) file += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  const auto put32 = [&](std::size_t v) {
    for (int i = 0; i < 4; ++i) file += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  file += "BM";
  put32(54 + dataBytes);
  put32(0);
  // The pixels start after the 14-byte file header and the 40-byte info header, 54 bytes in all.
  put32(54);
  put32(40);
  put32(w);
  // A positive height declares the bottom row first, which the loop below must follow.
  put32(h);
  put16(1);
  put16(24);
  put32(0);
  put32(dataBytes);
  put32(2835);
  put32(2835);
  put32(0);
  put32(0);
  // The test comes before the decrement, so the unsigned y runs from h - 1 down to 0 and the loop
  // ends without using a wrapped value.
  for (std::size_t y = h; y-- > 0;) {
    for (std::size_t x = 0; x < w; ++x) {
      const Rgb& colour = palette[pixels[y * w + x]];
      file += static_cast<char>(colour.b);
      file += static_cast<char>(colour.g);
      file += static_cast<char>(colour.r);
    }
    file.append(rowBytes - w * 3, '\0');
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(file.data(), static_cast<std::streamsize>(file.size()));
  // Closing flushes the buffered bytes, so a failure at that point still shows in the check that
  // follows.
  out.close();
  if (!out) {
    ADD_FAILURE() << "could not keep the screen: cannot write " << path;
    return "";
  }
  return path;
}

std::string writeScreenPicture(const Canvas& canvas, const std::string& name) {
  return writeScreenPicture(canvas.width(), canvas.height(),
                            std::span<const std::uint8_t>(canvas.pixels(), canvas.pixelCount()),
                            canvas.palette(), name);
}

// The picture shows the canvas as it is when this object dies, so the canvas must outlive it:
// declare it after the canvas's owner.
ScreenOnFailure::~ScreenOnFailure() {
  if (!::testing::Test::HasFailure()) return;
  const std::string path = writeScreenPicture(canvas_, currentTestName());
  // An empty path has already been reported as a test failure by the writer.
  if (!path.empty()) std::fprintf(stderr, "screen kept in %s\n", path.c_str());
}

}  // namespace vgasprite::test
