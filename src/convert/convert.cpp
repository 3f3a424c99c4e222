// The export and import commands: a sprite file to a PNG strip or a looping GIF, and back.
#include "convert/convert.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "convert/convert_frames.h"
#include "convert/convert_gif.h"
#include "convert/png_image.h"
#include "files/strip_file.h"

namespace vgasprite {
namespace {

// The sysexits codes the tools use.
constexpr int kExitOk = 0;
// Wrong arguments, found before the input is read.
constexpr int kExitUsage = 64;
// The input could be read but its content was refused.
constexpr int kExitBadData = 65;
constexpr int kExitNoInput = 66;
constexpr int kExitCannotCreate = 73;
constexpr int kExitIo = 74;

// Returns the status it was given, so a caller can report and leave in one statement. The command
// is a string_view, which need not end in a zero byte, hence the explicit length in the format.
int fail(std::string_view command, const std::string& message, int status) {
  std::fprintf(stderr, "vgasprite %.*s: %s\n", static_cast<int>(command.size()), command.data(),
               message.c_str());
  return status;
}

int statusFor(PngFailure failure) {
  // Without a default case the compiler can warn when a new failure kind is not mapped; the return
  // after the switch covers values outside the enumeration.
  switch (failure) {
    case PngFailure::None:
      return kExitOk;
    case PngFailure::NoInput:
      return kExitNoInput;
    case PngFailure::BadData:
      return kExitBadData;
    case PngFailure::CannotCreate:
      return kExitCannotCreate;
    case PngFailure::Io:
      return kExitIo;
  }
  return kExitIo;
}

std::string lowerExtension(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a folder name: "art.d/ship" has no extension, while
  // "art.d/Ship.PNG" gives ".png".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string extension = path.substr(dot);
  std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) {
    // Only ASCII letters are changed, whatever the locale: 'G' is 71 and becomes 103, 'g'.
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  });
  return extension;
}

enum class ExportFormat { Png, Gif };

// Reads and checks a sprite file the way the editor's Load would take it.
int readSprite(const std::string& path, SpriteFrames& frames) {
  const ReadResult read = readStripFileBytes(path);
  if (!read.status.ok()) {
    // A failure at the open step counts as missing input, status 66; one at a later step is an
    // input error, status 74. The dereference relies on a failed status naming its step.
    const bool missing = *read.status.failedStep == FileStep::Open;
    return fail("export", path + ": " + read.status.message(), missing ? kExitNoInput : kExitIo);
  }
  FrameStore store;
  // The store is converted only after the check has passed, so the caller's frames stay as they
  // were when a file is refused.
  const StripCheck check = framesFromStripFile(read.bytes, store);
  if (!check.ok()) {
    return fail("export", path + ": not a sprite file: " + describe(check.problem), kExitBadData);
  }
  frames = spriteFramesFrom(store);
  return kExitOk;
}

PngResult encodeExport(const SpriteFrames& frames, const ExportOptions& options,
                       ExportFormat format, FrameRange range, std::vector<std::uint8_t>& bytes) {
  // Transparency is either colour index 0 or absent; both formats take the same value.
  const std::optional<int> transparent = options.transparent ? std::optional<int>(0) : std::nullopt;
  if (format == ExportFormat::Png) {
    const StripPixels strip = composeStrip(frames, range, options.scale);
    // The PNG is one picture holding the whole range, and four bits per pixel are enough for the
    // colour indices 0..15.
    const IndexedPng image{.width = strip.width,
                           .height = strip.height,
                           .pixels = strip.pixels,
                           .palette = spriteColours(),
                           .bitDepth = 4,
                           .transparentIndex = transparent};
    return encodeIndexedPng(image, bytes);
  }
  // Each GIF picture is a single frame, so at scale 4 a 30 x 30 frame gives 120 x 120 pixels.
  GifAnimation animation{.width = kFrameSize * options.scale,
                         .height = kFrameSize * options.scale,
                         .frames = {},
                         .palette = spriteColours(),
                         .delay = options.delay,
                         .transparentIndex = transparent};
  // Both ends are included: the range 2-7 gives six pictures, and a single frame 3 gives one.
  for (int f = range.first; f <= range.last; ++f) {
    animation.frames.push_back(composeFrame(frames, f, options.scale).pixels);
  }
  return encodeGif(animation, bytes);
}

// Refuses an output that cannot be written for what it is (a folder, the input itself) before
// the input is read.
int checkOutputFirst(std::string_view command, const std::string& output,
                     const std::string& input) {
  // A missing folder is named as such, not as a file that cannot be created.
  const std::filesystem::path folder = std::filesystem::path(output).parent_path();
  // A bare name such as "ship.png" has an empty parent path and means the current folder, so there
  // is nothing to look up.
  if (output != "-" && !folder.empty()) {
    std::error_code ec;
    // The overload with an error code reports a missing folder through the status type instead of
    // throwing.
    const std::filesystem::file_status status = std::filesystem::status(folder, ec);
    if (status.type() == std::filesystem::file_type::not_found)
      return fail(command, output + ": the folder " + folder.string() + " does not exist",
                  kExitCannotCreate);
    if (std::filesystem::exists(status) && !std::filesystem::is_directory(status))
      return fail(command, output + ": " + folder.string() + " is not a folder", kExitCannotCreate);
  }
  const FileResult checked = checkOutput(output, {std::filesystem::path(input)});
  if (checked.ok()) return kExitOk;
  return fail(command, output + ": " + checked.message(), kExitCannotCreate);
}

}  // namespace

// The order goes from cheap to costly: arguments, output, input, encoding, writing. The bytes are
// complete in memory before writeOutputFile is called, so a failed encoding writes no partial
// picture.
int runExport(const ExportOptions& options) {
  // Standard output takes the PNG strip.
  const std::string extension = options.output == "-" ? ".png" : lowerExtension(options.output);
  if (extension != ".png" && extension != ".gif") {
    return fail("export", "the output " + options.output + " must end in .png or .gif", kExitUsage);
  }
  // Anything but ".png" is ".gif" here, because other extensions were refused just above.
  const ExportFormat format = extension == ".png" ? ExportFormat::Png : ExportFormat::Gif;
  // The command line parser checks the same limits for scale and delay; these tests hold them for
  // a caller that fills the options itself.
  if (options.scale < 1 || options.scale > 16) {
    return fail("export", "--scale must lie within 1..16", kExitUsage);
  }
  if (options.delay < 2 || options.delay > 65535) {
    return fail("export", "--delay must lie within 2..65535 hundredths of a second", kExitUsage);
  }
  std::string rangeError;
  const std::optional<FrameRange> range = parseFrameRange(options.frames, rangeError);
  if (!range) return fail("export", rangeError, kExitUsage);

  if (const int status = checkOutputFirst("export", options.output, options.input);
      status != kExitOk)
    return status;
  SpriteFrames frames;
  if (const int status = readSprite(options.input, frames); status != kExitOk) return status;

  std::vector<std::uint8_t> bytes;
  if (PngResult encoded = encodeExport(frames, options, format, *range, bytes); !encoded) {
    return fail("export", encoded.error, statusFor(encoded.failure));
  }
  if (PngResult written = writeOutputFile(options.output, bytes, {options.input}); !written) {
    return fail("export", written.error, statusFor(written.failure));
  }
  return kExitOk;
}

// Import is export run backwards: pixels become sprite frames, then a frame store, then the bytes
// of a strip file. Unlike runExport, it does not look at the output's extension itself.
int runImport(const ImportOptions& options) {
  if (const int status = checkOutputFirst("import", options.output, options.input);
      status != kExitOk)
    return status;
  RgbaImage image;
  // The size is checked before the rows are read, so a huge wrong image costs nothing.
  if (PngResult read = readPngRgba(options.input, image, kDefaultMaxPngPixels, checkStripSize);
      !read) {
    return fail("import", read.error, statusFor(read.failure));
  }
  SpriteFrames frames;
  // An empty string means success; otherwise the text says what is wrong with the image, and the
  // input's name is put before it.
  if (const std::string error = framesFromStrip(image, frames); !error.empty()) {
    return fail("import", options.input + ": " + error, kExitBadData);
  }
  FrameStore store;
  // The strip encoder takes a FrameStore, the same type the editor works on, so the imported
  // frames are copied into one first.
  copyIntoFrameStore(frames, store);
  const std::vector<std::uint8_t> bytes = stripFileFromFrames(store);
  if (PngResult written = writeOutputFile(options.output, bytes, {options.input}); !written) {
    return fail("import", written.error, statusFor(written.failure));
  }
  return kExitOk;
}

}  // namespace vgasprite
