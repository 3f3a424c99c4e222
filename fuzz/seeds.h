// The seed inputs of every fuzz target, made from the program's own encoders so that they stay
// valid as the formats' code changes. fuzz_seeds writes them out for a fuzz run; the regression
// test runs them through the fuzz properties.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "convert/convert_frames.h"
#include "convert/png_image.h"
#include "files/strip_file.h"

namespace vgasprite::fuzz {

// Builds the inputs in memory, as named byte buffers grouped by fuzz target. One drawn pattern
// from seedFrames feeds both the strip files and the PNG pictures, while the scripts are plain
// text; allSeeds joins the groups. Some inputs are well formed and others deliberately broken, so
// both the accepting and the refusing paths get a start.
struct Seed {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

struct SeedSet {
  std::string target;  // the fuzz target's name without "_fuzz"
  std::vector<Seed> seeds;
};

// Neighbouring frames differ by one colour step in each cell, so exchanged frames show up: cell
// (2, 3) is 7 in frame 1 and 8 in frame 2.
inline FrameStore seedFrames() {
  FrameStore frames;
  for (int f = 1; f <= kSpriteFrames; ++f)
    for (int x = 1; x <= kFrameSize; ++x)
      for (int y = 1; y <= kFrameSize; ++y)
        frames.at(f, x, y) = static_cast<std::int16_t>((f + x * y) % 16);
  return frames;
}

// The length goes low byte first: 16000 is 0x3E80, stored as 0x80, 0x3E. It counts the payload
// only, without these seven bytes.
inline std::vector<std::uint8_t> stripHeader(std::uint16_t length) {
  return {kStripMarker,
          0,
          0,
          kStripOffset,
          0,
          static_cast<std::uint8_t>(length & 0xFF),
          static_cast<std::uint8_t>(length >> 8)};
}

inline std::vector<Seed> stripLoadSeeds() {
  std::vector<Seed> seeds;
  seeds.push_back({"empty.qba", stripFileFromFrames(FrameStore{})});
  seeds.push_back({"pattern.qba", stripFileFromFrames(seedFrames())});
  // The longest payload a file may announce, with trailing bytes the loader ignores.
  std::vector<std::uint8_t> longest = stripHeader(16000);
  const std::vector<std::uint8_t> pattern = stripFileFromFrames(seedFrames());
  // The pattern's own header is skipped, since its length would contradict the new one. The resize
  // then fixes the total at header, 16000 payload bytes and three extra, whatever the pattern's
  // size.
  longest.insert(longest.end(), pattern.begin() + kStripHeaderBytes, pattern.end());
  longest.resize(kStripHeaderBytes + 16000 + 3, 0x5A);
  seeds.push_back({"longest.qba", longest});
  // A one-pixel image, and an image with no pixels.
  std::vector<std::uint8_t> tiny = stripHeader(8);
  // Eight bytes, as the header announces; a change to either needs the other.
  tiny.insert(tiny.end(), {1, 0, 1, 0, 0x80, 0x00, 0x80, 0x80});
  seeds.push_back({"tiny.qba", tiny});
  std::vector<std::uint8_t> none = stripHeader(4);
  none.insert(none.end(), {0, 0, 0, 0});
  seeds.push_back({"no_pixels.qba", none});
  // Ends before the length field, so not even the header is whole.
  seeds.push_back({"short.qba", {kStripMarker, 0, 0, kStripOffset}});
  std::vector<std::uint8_t> truncated = pattern;
  truncated.resize(5000);
  seeds.push_back({"truncated.qba", truncated});
  return seeds;
}

// The pixels are palette indices, so another palette recolours the picture without changing them.
inline std::vector<std::uint8_t> pngOf(const StripPixels& strip, int bitDepth,
                                       std::optional<int> transparent = std::nullopt,
                                       std::span<const Rgb> palette = spriteColours()) {
  std::vector<std::uint8_t> out;
  (void)encodeIndexedPng({.width = strip.width,
                          .height = strip.height,
                          .pixels = strip.pixels,
                          .palette = palette,
                          .bitDepth = bitDepth,
                          .transparentIndex = transparent},
                         out);
  return out;
}

inline std::vector<Seed> pngImportSeeds() {
  FrameStore store = seedFrames();
  const SpriteFrames frames = spriteFramesFrom(store);
  const FrameRange all{1, kSpriteFrames};
  std::vector<Seed> seeds;
  seeds.push_back({"strip.png", pngOf(composeStrip(frames, all, 1), 4)});
  // At scale 2 the strip is 600 x 60; index 0 is transparent, which checkPngImport expects to come
  // back as colour 0.
  seeds.push_back({"strip_x2_transparent.png", pngOf(composeStrip(frames, all, 2), 8, 0)});
  seeds.push_back({"one_frame.png", pngOf(composeFrame(frames, 3, 1), 4)});
  // A colour outside the 16: the palette's entry 5 moved by one step.
  std::vector<Rgb> odd(spriteColours().begin(), spriteColours().end());
  odd[5].r = static_cast<std::uint8_t>(odd[5].r + 1);
  seeds.push_back({"odd_colour.png", pngOf(composeStrip(frames, all, 1), 4, std::nullopt, odd)});
  return seeds;
}

inline Seed textSeed(std::string name, std::string_view text) {
  return {std::move(name), std::vector<std::uint8_t>(text.begin(), text.end())};
}

// These reach the parser's edges: a multi-byte key, a bare type, the highest pass count, a
// carriage return, a leading tab and coordinates below zero. In bad.txt a valid line precedes the
// unknown key, so a refusal has a command to discard.
inline std::vector<Seed> scriptParseSeeds() {
  return {
      textSeed("paint.txt",
               "# paint a cell and record the screen\nmouse 100 100 left\npass 3\n"
               "mouse 100 100\npass\ndump out.raw\nframes out.txt\nstate out.state\n"),
      textSeed("keys.txt",
               "key p\npass 5\nkey space\nkey \xc3\xa4\nkey f10\nkey PgDn\nkey +\n"
               "type Sprite 1\ntype\nscreenshot shot.png\n"),
      textSeed("nomouse.txt", "nomouse\npass 1000000000\r\n\tmouse -5 70000 right left\n"),
      textSeed("bad.txt", "mouse 1 2\nkey nosuchkey\n"),
  };
}

// Target names become folder names in fuzz_seeds. Both loaders read the same file format, so they
// share one set.
inline std::vector<SeedSet> allSeeds() {
  return {{"strip_load", stripLoadSeeds()},
          {"editor_load", stripLoadSeeds()},
          {"png_import", pngImportSeeds()},
          {"script_parse", scriptParseSeeds()}};
}

}  // namespace vgasprite::fuzz
