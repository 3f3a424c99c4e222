// Cost of export to PNG and GIF and of import from PNG, in memory and as the whole command.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "convert/convert.h"
#include "convert/convert_frames.h"
#include "convert/convert_gif.h"
#include "convert/png_image.h"
#include "files/strip_file.h"

namespace vgasprite {
namespace {

// Each cell value is taken modulo 16, so it stays within 0 to 15: frame 1, cell (1, 1) gives 5 + 3
// + 7 + 1 = 16, stored as 0. The formula has no random part, so byte counts can be compared
// between runs.
SpriteFrames busyFrames() {
  SpriteFrames frames;
  for (int f = 1; f <= kSpriteFrames; ++f)
    for (int x = 1; x <= kFrameSize; ++x)
      for (int y = 1; y <= kFrameSize; ++y)
        frames.at(f, x, y) = static_cast<std::uint8_t>((f * 5 + x * 3 + y * 7 + (x * y) % 4) % 16);
  return frames;
}

std::vector<std::uint8_t> encodePng(const SpriteFrames& frames, int scale) {
  const StripPixels strip = composeStrip(frames, FrameRange{1, 10}, scale);
  std::vector<std::uint8_t> bytes;
  (void)encodeIndexedPng(
      {strip.width, strip.height, strip.pixels, spriteColours(), 4, std::nullopt}, bytes);
  return bytes;
}

// The timed loop covers composing the scaled strip as well as compressing it, because encodePng
// does both; only the source frames are made beforehand.
void BM_EncodePngStrip(benchmark::State& state) {
  const SpriteFrames frames = busyFrames();
  const int scale = static_cast<int>(state.range(0));
  std::size_t size = 0;
  for (auto _ : state) {
    std::vector<std::uint8_t> bytes = encodePng(frames, scale);
    // The input is the same on every pass, so the size from the last one can stand for all in the
    // counter.
    size = bytes.size();
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_EncodePngStrip)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

void BM_EncodeGifAnimation(benchmark::State& state) {
  const SpriteFrames frames = busyFrames();
  const int scale = static_cast<int>(state.range(0));
  std::size_t size = 0;
  for (auto _ : state) {
    // Built afresh inside the loop, since the frames are appended to it; the cost of composing
    // them is therefore part of the figure. Both sides grow with the scale, so scale 4 means 16
    // times the pixels of scale 1.
    GifAnimation animation{kFrameSize * scale, kFrameSize * scale, {}, spriteColours(), 10,
                           std::nullopt};
    for (int f = 1; f <= kSpriteFrames; ++f) {
      animation.frames.push_back(composeFrame(frames, f, scale).pixels);
    }
    std::vector<std::uint8_t> bytes;
    (void)encodeGif(animation, bytes);
    size = bytes.size();
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_EncodeGifAnimation)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

void BM_DecodePngStrip(benchmark::State& state) {
  // Encoded once before timing starts, so the loop measures only decoding and the conversion back
  // to frames.
  const std::vector<std::uint8_t> png = encodePng(busyFrames(), static_cast<int>(state.range(0)));
  for (auto _ : state) {
    RgbaImage image;
    SpriteFrames frames;
    (void)decodePngRgba(png, image);
    benchmark::DoNotOptimize(framesFromStrip(image, frames));
  }
}
BENCHMARK(BM_DecodePngStrip)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

// The whole export command: read and decode the sprite file, encode, write through a temporary
// file with a flush to disk and a rename.
void BM_ExportCommand(benchmark::State& state) {
  // The process id keeps two benchmark runs at the same time out of each other's folder.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vgasprite-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  FrameStore store;
  copyIntoFrameStore(busyFrames(), store);
  const std::vector<std::uint8_t> sprite = stripFileFromFrames(store);
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // runExport opens the file.
  std::ofstream(dir / "s.qba", std::ios::binary)
      .write(reinterpret_cast<const char*>(sprite.data()),
             static_cast<std::streamsize>(sprite.size()));
  ExportOptions options;
  options.input = dir / "s.qba";
  // Argument 0 exports PNG and 1 exports GIF; the output name is all that differs between the two
  // runs.
  options.output = dir / (state.range(0) == 0 ? "s.png" : "s.gif");
  options.scale = 4;
  for (auto _ : state) {
    // From the second pass on, the output of the previous pass is already there and gets replaced.
    if (runExport(options) != 0) state.SkipWithError("export failed");
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ExportCommand)->Arg(0)->Arg(1)->ArgNames({"gif"})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vgasprite
