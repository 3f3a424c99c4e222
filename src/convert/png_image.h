// PNG files through libpng: indexed images out (screenshots, export), RGBA images in (import).
//
// Usage:
//   IndexedPng image{.width = 640, .height = 480, .pixels = indices,
//                    .palette = std::span(editorPalette()).first(16), .bitDepth = 4};
//   if (PngResult r = writeIndexedPng("shot.png", image); !r) fputs(r.error.c_str(), stderr);
//
//   RgbaImage strip;
//   if (PngResult r = readPngRgba("strip.png", strip); !r) ...;   // strip.rgba: 4 bytes a pixel
//
// writeIndexedPng writes through the program's file writer (platform/safe_file/write_file.h):
// a regular file is replaced atomically, so it is either the old file or the whole new one,
// never half written. Errors name
// the file and the cause in one line without a trailing newline.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/canvas.h"

namespace vgasprite {

// What went wrong, so that a command-line tool can pick its exit status.
enum class PngFailure {
  None,
  NoInput,       // the file to read cannot be opened
  BadData,       // not a PNG, a damaged one, or an image the caller cannot write
  CannotCreate,  // the output (or its temporary file) cannot be created or renamed
  Io,            // reading or writing failed midway
};

struct [[nodiscard]] PngResult {
  std::string error;  // empty on success
  PngFailure failure = PngFailure::None;
  explicit operator bool() const { return error.empty(); }
};

struct IndexedPng {
  int width = 0;
  int height = 0;
  std::span<const std::uint8_t> pixels;  // width * height colour indices, row by row from the top
  std::span<const Rgb> palette;          // the PLTE entries, 1..256 of them
  int bitDepth = 8;                      // 4 (indices below 16) or 8
  std::optional<int> transparentIndex;   // written as a tRNS chunk: this index fully transparent
};

// Encodes the image into PNG bytes in memory (appended to out).
PngResult encodeIndexedPng(const IndexedPng& image, std::vector<std::uint8_t>& out);

// Encodes and writes the image to path atomically; an existing file is replaced.
PngResult writeIndexedPng(const std::string& path, const IndexedPng& image);

// A pixel of a palette image whose index has no entry in the file's palette.
struct PaletteIndexBeyond {
  int x = 0, y = 0;
  int index = 0;
  int paletteSize = 0;
};

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes: R, G, B, A, row by row, 8 bits
  // The first such pixel, row by row; its RGBA is opaque black.
  std::optional<PaletteIndexBeyond> indexBeyondPalette;
};

// Reads any PNG (palette, grey or true colour, with or without alpha, 8 or 16 bits) as 8-bit
// RGBA without gamma correction, so stored values come back exactly. Images of more than
// maxPixels pixels are refused before their rows are read, and so are sizes for which
// checkSize (when given) returns a message; that message is then the error.
inline constexpr std::size_t kDefaultMaxPngPixels = std::size_t{1} << 26;
// readPngRgba reads the signature and the header chunk (33 bytes) before anything else, and
// refuses files above 64 MiB (a strip of the largest size compresses to far less).
inline constexpr std::size_t kPngHeaderBytes = 33;
inline constexpr std::size_t kMaxPngFileBytes = std::size_t{64} << 20;
// The most a PNG chunk other than the image data may make the reader allocate.
inline constexpr std::size_t kMaxPngChunkBytes = std::size_t{1} << 20;
using PngSizeCheck = std::string (*)(int width, int height);
PngResult readPngRgba(const std::string& path, RgbaImage& image,
                      std::size_t maxPixels = kDefaultMaxPngPixels,
                      PngSizeCheck checkSize = nullptr);
PngResult decodePngRgba(std::span<const std::uint8_t> bytes, RgbaImage& image,
                        std::size_t maxPixels = kDefaultMaxPngPixels,
                        PngSizeCheck checkSize = nullptr);

// The outcome of the program's file writer, in this module's terms; an output that is one of
// `inputs` is refused.
PngResult writeOutputFile(const std::string& path, std::span<const std::uint8_t> bytes,
                          const std::vector<std::string>& inputs = {});

}  // namespace vgasprite
