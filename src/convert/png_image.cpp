// PNG encoding and decoding through libpng.
#include "convert/png_image.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>

#include "platform/safe_file/input_file.h"
#include "platform/safe_file/write_file.h"

namespace vgasprite {
namespace {

// libpng reports errors by longjmp; everything the jump may skip lives in this context, outside
// the frame that calls setjmp, so nothing is left in an indeterminate state.
struct PngContext {
  // Filled by onError, or directly by decodeRows when it refuses an image without a libpng error.
  std::string message;
  // Set for encoding only; in and readPosition serve decoding.
  std::vector<std::uint8_t>* out = nullptr;
  std::span<const std::uint8_t> in;
  std::size_t readPosition = 0;
  PngSizeCheck checkSize = nullptr;
  // Marks a message that came from checkSize and is complete as it stands, so decodePngRgba does
  // not put "not a readable PNG" before it.
  bool sizeRefused = false;
  std::vector<std::uint8_t> indices;  // a palette image's rows as read
};

void onError(png_structp png, png_const_charp message) {
  auto* context = static_cast<PngContext*>(png_get_error_ptr(png));
  // libpng does not allow an error handler to return. The jump lands at the setjmp in encodeRows
  // or decodeRows, so the text has to be stored first.
  context->message = message;
  png_longjmp(png, 1);
}

// Warnings are dropped; without a handler of its own libpng would print them on standard error.
void onWarning(png_structp, png_const_charp) {}

// No exception may cross libpng's C frames: running out of memory becomes a libpng error.
void writeToVector(png_structp png, png_bytep data, png_size_t length) {
  auto* context = static_cast<PngContext*>(png_get_io_ptr(png));
  bool failed = false;
  try {
    context->out->insert(context->out->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    failed = true;
  }
  // Raised only after the catch block has ended, because a longjmp out of the handler would skip
  // the end of the exception's handling.
  if (failed) png_error(png, "out of memory");
}

// It must be passed even though it does nothing: given a null flush function, libpng falls back to
// its default, which treats the io pointer as a FILE*.
void flushNothing(png_structp) {}

void readFromSpan(png_structp png, png_bytep data, png_size_t length) {
  auto* context = static_cast<PngContext*>(png_get_io_ptr(png));
  // readPosition never passes in.size(), so the subtraction cannot wrap, whereas adding length to
  // the position could. With 100 bytes, position 90 and 20 wanted, 10 < 20 ends the decoding.
  if (context->in.size() - context->readPosition < length) {
    png_error(png, "the file ends too early");
  }
  std::memcpy(data, context->in.data() + context->readPosition, length);
  context->readPosition += length;
}

// The rows packed for the chosen bit depth, built before libpng is called.
std::vector<std::uint8_t> packRows(const IndexedPng& image, std::size_t rowBytes) {
  // The zero fill matters for 4 bits, where two pixels are ORed into the same byte.
  std::vector<std::uint8_t> packed(rowBytes * static_cast<std::size_t>(image.height), 0);
  for (int y = 0; y < image.height; ++y) {
    const std::uint8_t* source = image.pixels.data() + static_cast<std::size_t>(y) * image.width;
    std::uint8_t* row = packed.data() + static_cast<std::size_t>(y) * rowBytes;
    if (image.bitDepth == 8) {
      std::memcpy(row, source, static_cast<std::size_t>(image.width));
    } else {
      for (int x = 0; x < image.width; ++x) {
        // The left pixel of a pair takes the high half of the byte. The pixels 3, 12, 5 become
        // 0x3C 0x50, the last half byte staying 0.
        row[x / 2] |= static_cast<std::uint8_t>((source[x] & 0x0F) << ((x % 2 == 0) ? 4 : 0));
      }
    }
  }
  return packed;
}

// The buffers all belong to the caller, because a longjmp out of libpng skips destructors. A local
// vector added here would leak or be left undefined on an error.
bool encodeRows(png_structp png, png_infop info, const IndexedPng& image,
                std::vector<std::uint8_t>& packed, std::size_t rowBytes,
                std::vector<png_color>& plte, png_byte* alpha) {
  // Has to come before the calls below that can fail. On an error control returns here with a
  // non-zero value, and the caller frees the structures.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, png_get_io_ptr(png), writeToVector, flushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), image.bitDepth, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, plte.data(), static_cast<int>(plte.size()));
  if (image.transparentIndex) {
    // tRNS holds one alpha per palette entry from 0 up, and entries after its end are opaque.
    // Index 0 therefore needs 1 byte and index 5 needs 6, the first five of them 255.
    png_set_tRNS(png, info, alpha, *image.transparentIndex + 1, nullptr);
  }
  // The header, palette and transparency must be set before this call, which writes them ahead of
  // the pixel data.
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) {
    png_write_row(png, packed.data() + static_cast<std::size_t>(y) * rowBytes);
  }
  png_write_end(png, info);
  return true;
}

// A palette image read as its indices and turned into RGBA here, so that an index with no
// palette entry is seen (libpng would quietly turn it into black).
bool decodePaletteRows(png_structp png, png_infop info, RgbaImage& image, PngContext& context) {
  const auto width = static_cast<std::size_t>(image.width);
  const auto height = static_cast<std::size_t>(image.height);
  // Spreads indices of 1, 2 or 4 bits to one byte each without scaling them, which is why a row
  // must be exactly width bytes below. A longer row would make png_read_row write past its place
  // in the buffer.
  png_set_packing(png);
  png_set_strip_16(png);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != width) png_error(png, "unexpected row layout");
  std::vector<std::uint8_t>& indices = context.indices;
  // The buffer lives in the context because this function runs under the setjmp of decodeRows, and
  // an error in png_read_row would skip a local vector's destructor.
  indices.assign(width * height, 0);
  for (int pass = 0; pass < passes; ++pass) {
    // An interlaced image takes 7 passes over the same rows, each adding pixels to what the
    // earlier ones left, so the buffer must not be cleared in between. Other images take one pass.
    for (std::size_t y = 0; y < height; ++y) png_read_row(png, indices.data() + y * width, nullptr);
  }
  png_read_end(png, nullptr);

  png_colorp entries = nullptr;
  int entryCount = 0;
  // With no palette the count is 0, and every index then counts as lying beyond it.
  if (png_get_PLTE(png, info, &entries, &entryCount) == 0) entryCount = 0;
  png_bytep alphas = nullptr;
  int alphaCount = 0;
  if (png_get_tRNS(png, info, &alphas, &alphaCount, nullptr) == 0) alphaCount = 0;
  image.rgba.assign(width * height * 4, 0);
  for (std::size_t i = 0; i < indices.size(); ++i) {
    const int index = indices[i];
    std::uint8_t* out = image.rgba.data() + i * 4;
    if (index >= entryCount) {
      // Only the first such pixel in reading order is kept, counted from 0: in an image 300 wide,
      // i = 605 is x = 5, y = 2.
      if (!image.indexBeyondPalette) {
        image.indexBeyondPalette = PaletteIndexBeyond{
            static_cast<int>(i % width), static_cast<int>(i / width), index, entryCount};
      }
      // The colour bytes stay 0 from the fill above, so the pixel becomes opaque black. It looks
      // like a real black one, and only indexBeyondPalette tells them apart.
      out[3] = 255;
      continue;
    }
    out[0] = entries[index].red;
    out[1] = entries[index].green;
    out[2] = entries[index].blue;
    // The transparency table may be shorter than the palette; entries past its end are opaque.
    out[3] = index < alphaCount ? alphas[index] : 255;
  }
  return true;
}

// The bounds are the program's, not the file's: no chunk buffer beyond kMaxPngChunkBytes, few
// ancillary chunks kept, no side beyond what the caller takes; text, profile and unknown chunks
// are skipped unread, so a chunk that claims gigabytes costs nothing before it is refused.
void limitWhatTheFileMayAsk(png_structp png, std::size_t maxPixels) {
  png_set_chunk_malloc_max(png, kMaxPngChunkBytes);
  png_set_chunk_cache_max(png, 32);
  // Limits each side alone, capped at 2^31 - 1, the largest side PNG allows. The product of the
  // two sides is checked in decodeRows once the header is read.
  const auto side = static_cast<png_uint_32>(std::min<std::size_t>(maxPixels, 0x7FFFFFFF));
  png_set_user_limits(png, side, side);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
  // libpng expects 5 bytes per name, four letters and a zero; the literal's own ending supplies
  // the last zero. The count in the call below must grow with the list.
  static constexpr png_byte kSkipped[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf";
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkipped, 6);
}

bool decodeRows(png_structp png, png_infop info, RgbaImage& image, std::size_t maxPixels,
                PngContext& context) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &context, readFromSpan);
  // Must come before png_read_info, which already reads the chunks in front of the pixel data.
  limitWhatTheFileMayAsk(png, maxPixels);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  // Widened before multiplying: 65536 x 65536 would wrap to 0 in 32 bits and pass as small.
  if (width == 0 || height == 0 || static_cast<std::size_t>(width) * height > maxPixels) {
    context.message = "the image of " + std::to_string(width) + " x " + std::to_string(height) +
                      " pixels is too large";
    return false;
  }
  if (context.checkSize != nullptr) {
    // The casts to int keep their value, because the user limits hold each side to at most
    // 0x7FFFFFFF.
    context.message = context.checkSize(static_cast<int>(width), static_cast<int>(height));
    if (!context.message.empty()) {
      context.sizeRefused = true;
      return false;
    }
  }
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  // The caller's image may be a reused one, and a finding left from an earlier decoding would be
  // taken for this file's.
  image.indexBeyondPalette.reset();
  // Palette images branch off before png_set_expand, which would replace the indices by colours
  // and lose the ones with no entry.
  if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE) {
    return decodePaletteRows(png, info, image, context);
  }
  // Everything to 8-bit RGBA; no gamma handling, so the stored values are what is read.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  // Adds an opaque alpha byte only where the image has none; transparency from the file, already
  // expanded to alpha, is kept.
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // The rows below are spaced four bytes per pixel, so any other row length would let png_read_row
  // write outside its row.
  if (png_get_rowbytes(png, info) != static_cast<std::size_t>(width) * 4) {
    context.message = "unexpected row layout";
    return false;
  }
  image.rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y) {
      png_read_row(png, image.rgba.data() + static_cast<std::size_t>(y) * width * 4, nullptr);
    }
  }
  png_read_end(png, nullptr);
  return true;
}

// A path as error messages show it: escaped and at most 200 bytes.
std::string named(const std::string& path) { return escapedPrefix(path, 200); }

}  // namespace

// Everything is checked before libpng is called, and bytes are added to out only on success.
PngResult encodeIndexedPng(const IndexedPng& image, std::vector<std::uint8_t>& out) {
  if (image.width <= 0 || image.height <= 0) return {"the image is empty", PngFailure::BadData};
  if (image.bitDepth != 4 && image.bitDepth != 8)
    return {"the bit depth must be 4 or 8", PngFailure::BadData};
  const std::size_t maxColours = image.bitDepth == 4 ? 16 : 256;
  if (image.palette.empty() || image.palette.size() > maxColours) {
    return {"the palette must hold 1 to " + std::to_string(maxColours) + " colours",
            PngFailure::BadData};
  }
  const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
  if (image.pixels.size() != count)
    return {"the pixel count does not match the size", PngFailure::BadData};
  // Because the palette has at most 16 colours at 4 bits, this check also ensures that the mask in
  // packRows cuts nothing off.
  for (std::uint8_t index : image.pixels) {
    if (index >= image.palette.size()) {
      return {"colour index " + std::to_string(index) + " is not in the palette",
              PngFailure::BadData};
    }
  }
  // Must precede the building of the alpha table, which is indexed with this value.
  if (image.transparentIndex &&
      (*image.transparentIndex < 0 ||
       static_cast<std::size_t>(*image.transparentIndex) >= image.palette.size())) {
    return {"the transparent index is not in the palette", PngFailure::BadData};
  }

  // Two pixels share a byte at 4 bits, and an odd width is rounded up: 5 pixels take 3 bytes.
  const std::size_t rowBytes = image.bitDepth == 8
                                   ? static_cast<std::size_t>(image.width)
                                   : (static_cast<std::size_t>(image.width) + 1) / 2;
  std::vector<std::uint8_t> packed = packRows(image, rowBytes);
  std::vector<png_color> plte;
  for (const Rgb& colour : image.palette) plte.push_back({colour.r, colour.g, colour.b});
  std::vector<png_byte> alpha(image.palette.size(), 0xFF);
  if (image.transparentIndex) alpha[static_cast<std::size_t>(*image.transparentIndex)] = 0;

  PngContext context;
  // Collected apart from out, so a failure halfway leaves the caller's vector as it was.
  std::vector<std::uint8_t> bytes;
  context.out = &bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &context, onError, onWarning);
  if (png == nullptr) return {"out of memory", PngFailure::Io};
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return {"out of memory", PngFailure::Io};
  }
  // Attaches the context as io pointer; encodeRows reads it back with png_get_io_ptr, so this has
  // to come first.
  png_set_write_fn(png, &context, writeToVector, flushNothing);
  const bool ok = encodeRows(png, info, image, packed, rowBytes, plte, alpha.data());
  // Reached both after success and after an error jump, since encodeRows returns false in that
  // case.
  png_destroy_write_struct(&png, &info);
  if (!ok) return {"cannot encode the PNG: " + context.message, PngFailure::BadData};
  // Appended, not assigned: a caller that wants just this PNG passes an empty vector.
  out.insert(out.end(), bytes.begin(), bytes.end());
  return {};
}

PngResult writeIndexedPng(const std::string& path, const IndexedPng& image) {
  std::vector<std::uint8_t> bytes;
  if (PngResult result = encodeIndexedPng(image, bytes); !result) {
    return {named(path) + ": " + result.error, result.failure};
  }
  return writeOutputFile(path, bytes);
}

PngResult decodePngRgba(std::span<const std::uint8_t> bytes, RgbaImage& image,
                        std::size_t maxPixels, PngSizeCheck checkSize) {
  // The length is tested first, because png_sig_cmp reads 8 bytes; it returns 0 for a match.
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0)
    return {"not a PNG file", PngFailure::BadData};
  PngContext context;
  context.in = bytes;
  context.checkSize = checkSize;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &context, onError, onWarning);
  if (png == nullptr) return {"out of memory", PngFailure::Io};
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return {"out of memory", PngFailure::Io};
  }
  const bool ok = decodeRows(png, info, image, maxPixels, context);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) {
    // Drops the size and the rows read before the error, so a caller never sees half an image.
    image = RgbaImage{};
    if (context.sizeRefused) return {context.message, PngFailure::BadData};
    return {"not a readable PNG: " + context.message, PngFailure::BadData};
  }
  return {};
}

PngResult readPngRgba(const std::string& path, RgbaImage& image, std::size_t maxPixels,
                      PngSizeCheck checkSize) {
  InputFile file(path);
  if (!file.ok()) return {named(path) + ": " + file.status().message(), PngFailure::NoInput};
  // The signature and the header first: a wrong or huge file is refused before it is read.
  std::vector<std::uint8_t> bytes;
  if (!file.read(bytes, kPngHeaderBytes))
    return {named(path) + ": " + file.status().message(), PngFailure::Io};
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0)
    return {named(path) + ": not a PNG file", PngFailure::BadData};
  // After the 8 signature bytes and a 4-byte length comes the chunk type at 12, then the width at
  // 16 and the height at 20. A file that is shorter or starts differently goes on to libpng, which
  // reports what is wrong.
  if (bytes.size() == kPngHeaderBytes && std::memcmp(bytes.data() + 12, "IHDR", 4) == 0) {
    const auto word = [&](std::size_t at) {
      // PNG stores numbers with the high byte first: 00 00 01 2C is 300.
      return static_cast<std::size_t>(bytes[at]) << 24 |
             static_cast<std::size_t>(bytes[at + 1]) << 16 |
             static_cast<std::size_t>(bytes[at + 2]) << 8 | bytes[at + 3];
    };
    const std::size_t width = word(16), height = word(20);
    // Dividing avoids a product that could overflow, and the tests for 0 keep the division valid.
    // With a limit of 9000000 and height 300, widths up to 30000 pass.
    if (width != 0 && height != 0 && (width > maxPixels / height))
      return {named(path) + ": the image of " + std::to_string(width) + " x " +
                  std::to_string(height) + " pixels is too large",
              PngFailure::BadData};
    if (checkSize != nullptr && width <= 0x7FFFFFFF && height <= 0x7FFFFFFF) {
      const std::string refused = checkSize(static_cast<int>(width), static_cast<int>(height));
      if (!refused.empty()) return {named(path) + ": " + refused, PngFailure::BadData};
    }
  }
  // Refused by its size before it is read when the system knows it, else once read too far.
  const auto tooLarge = [&] {
    return PngResult{named(path) + ": the file is larger than " +
                         std::to_string(kMaxPngFileBytes >> 20) + " MiB",
                     PngFailure::BadData};
  };
  if (file.size() && *file.size() > kMaxPngFileBytes) return tooLarge();
  // Asks for one byte more than allowed in total, so a file over the limit shows itself without
  // being read to its end.
  if (!file.read(bytes, kMaxPngFileBytes + 1 - bytes.size()))
    return {named(path) + ": " + file.status().message(), PngFailure::Io};
  if (bytes.size() > kMaxPngFileBytes) return tooLarge();
  if (PngResult result = decodePngRgba(bytes, image, maxPixels, checkSize); !result) {
    return {named(path) + ": " + result.error, result.failure};
  }
  return {};
}

PngResult writeOutputFile(const std::string& path, std::span<const std::uint8_t> bytes,
                          const std::vector<std::string>& inputs) {
  WriteOptions options;
  options.inputs.assign(inputs.begin(), inputs.end());
  const FileResult result = writeFile(std::filesystem::path(path), bytes, options);
  if (result.ok()) return {};
  // A failed result is taken to name its step, so the optional is read without a test.
  const FileStep step = *result.failedStep;
  // These steps concern getting the output file into place and are reported as not creatable; any
  // other counts as an input or output error.
  const bool create = step == FileStep::Target || step == FileStep::Create ||
                      step == FileStep::Backup || step == FileStep::Rename;
  return {named(path) + ": " + result.message(),
          create ? PngFailure::CannotCreate : PngFailure::Io};
}

}  // namespace vgasprite
