// The fuzz targets' properties over their seeds and over every input a fuzz run ever found
// (fuzz/regressions/<target>/), so that the ordinary test run keeps each finding mended.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "../fuzz/editor_load.h"
#include "../fuzz/png_import.h"
#include "../fuzz/script_parse.h"
#include "../fuzz/seeds.h"
#include "../fuzz/strip_load.h"

namespace vgasprite::fuzz {
namespace {

using Property = std::function<std::string(std::span<const std::uint8_t>)>;

// An unknown name gives an empty std::function, which both tests compare with nullptr before they
// use it, since calling it would throw. A property returns "" when the input keeps it and a
// message when it does not.
Property propertyOf(const std::string& target) {
  if (target == "editor_load") {
    // The lambda shares ownership of the fixture, so it lives as long as any copy of the property
    // and one fixture serves all inputs of the target.
    auto fixture = std::make_shared<EditorLoadFixture>(
        std::filesystem::path(VGASPRITE_TEST_OUTPUT_DIR) / "fuzz_editor_load");
    return [fixture](std::span<const std::uint8_t> bytes) { return fixture->check(bytes); };
  }
  if (target == "strip_load") return checkStripLoad;
  if (target == "png_import") return checkPngImport;
  if (target == "script_parse") return checkScriptParse;
  return nullptr;
}

// A file that cannot be opened gives an empty vector, so the property then runs on empty input.
std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FuzzSeeds, EveryTargetHasAPropertyAndItsSeedsKeepIt) {
  for (const SeedSet& set : allSeeds()) {
    const Property property = propertyOf(set.target);
    ASSERT_NE(property, nullptr) << set.target;
    ASSERT_FALSE(set.seeds.empty()) << set.target;
    for (const Seed& seed : set.seeds)
      EXPECT_EQ(property(seed.bytes), "") << set.target << "/" << seed.name;
  }
}

// The seeds reach past the first check of each input: the valid ones are taken whole.
TEST(FuzzSeeds, ValidSeedsAreAccepted) {
  for (const Seed& seed : stripLoadSeeds()) {
    // These five names are the whole list of valid strip seeds; any other seed must be refused, so
    // a new valid one has to be added here.
    const bool valid = seed.name == "empty.qba" || seed.name == "pattern.qba" ||
                       seed.name == "longest.qba" || seed.name == "tiny.qba" ||
                       seed.name == "no_pixels.qba";
    EXPECT_EQ(checkStripFile(seed.bytes).ok(), valid) << seed.name;
  }
  for (const Seed& seed : pngImportSeeds()) {
    RgbaImage image;
    ASSERT_TRUE(decodePngRgba(seed.bytes, image)) << seed.name;
    SpriteFrames frames;
    const bool strip = seed.name.rfind("strip", 0) == 0;
    // An empty message means the image was taken. Every PNG seed decodes, but just those whose
    // name starts with "strip" may become frames.
    EXPECT_EQ(framesFromStrip(image, frames).empty(), strip) << seed.name;
    if (strip) {
      FrameStore store = seedFrames();
      EXPECT_TRUE(frames == spriteFramesFrom(store)) << seed.name;
    }
  }
  for (const Seed& seed : scriptParseSeeds()) {
    // Pointer and length are passed together, so a zero byte inside a seed does not cut the script
    // short.
    const ScriptParse parse =
        parseScript({reinterpret_cast<const char*>(seed.bytes.data()), seed.bytes.size()});
    const bool valid = seed.name == "paint.txt" || seed.name == "keys.txt";
    EXPECT_EQ(parse.error.empty(), valid) << seed.name << ": " << parse.error;
  }
}

TEST(FuzzRegressions, EveryKeptFindingKeepsTheProperty) {
  const std::filesystem::path root =
      std::filesystem::path(VGASPRITE_SOURCE_DIR) / "fuzz/regressions";
  if (!std::filesystem::exists(root)) GTEST_SKIP() << "no findings kept";
  for (const auto& folder : std::filesystem::directory_iterator(root)) {
    // Loose files beside the target folders are passed over; the name of each folder chooses the
    // property.
    if (!folder.is_directory()) continue;
    const std::string target = folder.path().filename().string();
    const Property property = propertyOf(target);
    ASSERT_NE(property, nullptr) << "no fuzz target " << target;
    for (const auto& file : std::filesystem::directory_iterator(folder.path()))
      EXPECT_EQ(property(fileBytes(file.path())), "") << file.path();
  }
}

}  // namespace
}  // namespace vgasprite::fuzz
