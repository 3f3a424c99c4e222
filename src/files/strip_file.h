// The ".qba" strip file: its byte layout, the check of a whole file before anything is touched,
// the pure encode and decode over a scratch screen, and the capped read of a file.
//
// Usage: to save frames, `stripFileFromFrames(frames)` gives the 12,007 bytes and
// `writeFile(path, bytes)` stores them. To load, `readStripFileBytes(path)` reads the
// file, `checkStripFile(bytes)` says whether it may be used, and `framesFromStripFile(bytes, f)`
// fills frames 1..10. The editor's own Load and Save run through the same pieces, with the real
// screen in place of the scratch one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/editor_state.h"
#include "platform/canvas.h"
#include "platform/image.h"
#include "platform/safe_file/input_file.h"
#include "platform/safe_file/write_file.h"

namespace vgasprite {

// --- Layout -------------------------------------------------------------------------------

inline constexpr std::size_t kStripHeaderBytes = 7;
inline constexpr std::size_t kStripPayloadBytes = 12000;  // the length every save writes
inline constexpr std::size_t kStripFileBytes = kStripHeaderBytes + kStripPayloadBytes;
inline constexpr std::size_t kStripMaxLength = kStripBufferBytes;  // 16,000
inline constexpr std::uint8_t kStripMarker = 0xFD;
// Readers ignore the segment word; this program always writes the same one.
inline constexpr std::uint16_t kStripSegment = 0x0000;
inline constexpr std::uint16_t kStripOffset = 54;

// The captured rectangle is the thumbnail strip (kStripX1..kStripX2, kStripY1..kStripY2 of
// core/layout.h), both corners included.
inline constexpr int kStripImageWidth = kStripX2 - kStripX1 + 1;   // 321
inline constexpr int kStripImageHeight = kStripY2 - kStripY1 + 1;  // 33
inline constexpr std::size_t kStripImageBytes = imageBytes(kStripImageWidth, kStripImageHeight);
// The largest image that still fits the 640 x 480 screen when pasted at (16, 384).
inline constexpr int kStripMaxImageWidth = kScreenWidth - kStripX1;    // 624
inline constexpr int kStripMaxImageHeight = kScreenHeight - kStripY1;  // 96

inline constexpr std::string_view kStripExtension = ".qba";

// --- Checking a whole file ----------------------------------------------------------------

enum class StripProblem {
  None,
  HeaderTooShort,          // fewer than 7 bytes
  LengthTooLarge,          // `length` above 16,000
  PayloadTruncated,        // the file holds fewer than 7 + `length` bytes
  NoImageHeader,           // `length` below 4: no width and height words
  ImageTooWide,            // width above 624
  ImageTooHigh,            // height above 96
  ImageLargerThanPayload,  // 4 + height * 4 * ceil(width / 8) above `length`
};

struct [[nodiscard]] StripCheck {
  StripProblem problem = StripProblem::None;
  std::uint16_t length = 0;  // valid from the header on
  ImageHeader image{0, 0};   // valid once the image words are in the payload
  bool ok() const { return problem == StripProblem::None; }
};

// Checks the file's bytes as read (at least everything up to 7 + `length`). The marker, segment
// and offset words are not tested; bytes after the payload are ignored.
StripCheck checkStripFile(std::span<const std::uint8_t> fileBytes);

// English, for command-line tools.
const char* describe(StripProblem problem);
// A short German cause for the editor's info panel, UTF-8.
std::string germanCause(StripProblem problem);

// --- Encode and decode --------------------------------------------------------------------

// The 7 header bytes followed by stripBuffer bytes 0..11,999 (the buffer must hold 12,000).
std::vector<std::uint8_t> stripFileFromBuffer(std::span<const std::uint8_t> stripBuffer);

// Captures the strip rectangle into the start of stripBuffer (its rest is left alone).
ImageStatus captureStrip(const Canvas& canvas, std::span<std::uint8_t> stripBuffer);

// The 12,007 bytes the editor saves for these frames 1..10: the thumbnails drawn on a black
// scratch screen with their outlines in colour 0, captured, with `payloadRest` as payload bytes
// 5,416..11,999 (missing bytes are 0; normally the whole rest is 0).
std::vector<std::uint8_t> stripFileFromFrames(const FrameStore& frames,
                                              std::span<const std::uint8_t> payloadRest = {});

// Copies the checked file's payload into stripBuffer from its first byte; the bytes after
// `length` keep their values.
void copyPayloadToStripBuffer(std::span<const std::uint8_t> fileBytes, const StripCheck& check,
                              std::span<std::uint8_t> stripBuffer);

// Clears the strip rectangle to colour 0 and pastes the image at the start of stripBuffer at
// (16, 384) with xor. The image must have been checked.
ImageStatus pasteStrip(Canvas& canvas, std::span<const std::uint8_t> stripBuffer);

// Reads one cell back from the pasted strip.
inline int readStripCell(const Canvas& canvas, int frame, int x, int y) {
  return canvas.getPixel(thumbnailPixelX(frame, x), thumbnailPixelY(y));
}

// Frames 1..10 from a file's bytes exactly as Load reads them: checked first, then pasted with
// xor on the cleared strip of a scratch screen and read back pixel by pixel. Cells the image does
// not cover become 0. On a failed check `frames` is left as it was.
StripCheck framesFromStripFile(std::span<const std::uint8_t> fileBytes, FrameStore& frames);

// The path of a typed name (code page 437 bytes): converted to UTF-8, ".qba" always appended.
std::filesystem::path stripFilePath(std::string_view typedNameCp437);

// --- Reading a file -----------------------------------------------------------------------

// Reads a strip file: at most the 16,007 bytes a strip file can use; the rest is not read.
inline ReadResult readStripFileBytes(const std::filesystem::path& path) {
  return readFileBytes(path, kStripHeaderBytes + kStripMaxLength);
}

}  // namespace vgasprite
