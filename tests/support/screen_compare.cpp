// Region and whole-screen comparisons, and the PNG of a failing test's screen.
#include "support/screen_compare.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "convert/png_image.h"

namespace vgasprite::test {

namespace {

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
  if (expected.empty() || width == 0) return ::testing::AssertionFailure() << "empty expectation";
  const std::vector<std::string> actual = hexRows(canvas, x, y, x + static_cast<int>(width) - 1,
                                                  y + static_cast<int>(expected.size()) - 1);
  bool same = true;
  for (std::size_t i = 0; i < expected.size(); ++i)
    if (actual[i].compare(0, expected[i].size(), expected[i]) != 0 || expected[i].size() != width)
      same = false;
  if (same) return ::testing::AssertionSuccess();
  std::ostringstream out;
  out << "region at (" << x << ", " << y << "), expected | actual:\n";
  for (std::size_t i = 0; i < expected.size(); ++i) {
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
      if (++differing <= 10)
        out << "  (" << x << ", " << y << "): expected " << at(x, y) << ", actual "
            << canvas.getPixel(x, y) << '\n';
    }
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  if (x2 - x1 < 48 && y2 - y1 < 48) {
    out << "  expected | actual:\n";
    const std::vector<std::string> rows = hexRows(canvas, x1, y1, x2, y2);
    for (int y = y1; y <= y2; ++y) {
      std::string row;
      for (int x = x1; x <= x2; ++x) row += "0123456789abcdef"[at(x, y) & 15];
      out << "  " << row << " | " << rows[static_cast<std::size_t>(y - y1)] << '\n';
    }
  }
  const std::string name = currentTestName();
  const std::string actualPath = writeScreenPng(canvas, name + ".actual");
  const std::string expectedPath = writeScreenPng(canvas.width(), canvas.height(), expected,
                                                  canvas.palette(), name + ".expected");
  return ::testing::AssertionFailure() << differing << " pixels differ:\n"
                                       << out.str() << "  actual screen: " << actualPath
                                       << "\n  expected screen: " << expectedPath;
}

std::string currentTestName() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "screen";
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') c = '_';
  return name;
}

std::string writeScreenPng(int width, int height, std::span<const std::uint8_t> pixels,
                           const Palette& palette, const std::string& name) {
  std::error_code ignored;
  std::filesystem::create_directories(VGASPRITE_TEST_OUTPUT_DIR, ignored);
  const std::string path = std::string(VGASPRITE_TEST_OUTPUT_DIR) + "/" + name + ".png";
  int highest = 0;
  for (std::uint8_t p : pixels) highest = std::max<int>(highest, p);
  const IndexedPng image{.width = width,
                         .height = height,
                         .pixels = pixels,
                         .palette = std::span<const Rgb>(palette).first(highest < 16 ? 16 : 256),
                         .bitDepth = highest < 16 ? 4 : 8,
                         .transparentIndex = std::nullopt};
  const PngResult result = writeIndexedPng(path, image);
  if (!result) {
    ADD_FAILURE() << "could not keep the screen: " << result.error;
    return "";
  }
  return path;
}

std::string writeScreenPng(const Canvas& canvas, const std::string& name) {
  return writeScreenPng(canvas.width(), canvas.height(),
                        std::span<const std::uint8_t>(canvas.pixels(), canvas.pixelCount()),
                        canvas.palette(), name);
}

ScreenOnFailure::~ScreenOnFailure() {
  if (!::testing::Test::HasFailure()) return;
  const std::string path = writeScreenPng(canvas_, currentTestName());
  if (!path.empty()) std::fprintf(stderr, "screen kept in %s\n", path.c_str());
}

}  // namespace vgasprite::test
