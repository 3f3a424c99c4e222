// The strip file's layout: the check, the header, and the encode and decode over a screen.
#include "files/strip_file.h"

#include <algorithm>

#include "platform/cp437.h"

namespace vgasprite {

namespace {

// Converts between sprite frames and the strip file: a 7-byte header, then a payload that starts
// with an image of the thumbnail strip. Both directions go through a Canvas, where frames are
// drawn and captured, or an image is pasted and its cells read back. checkStripFile must succeed
// before a payload is copied, because the copy relies on the checked length. Header words are
// stored low byte first; reading one needs two bytes from the given position.
std::uint16_t word(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

void putWord(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

}  // namespace

StripCheck checkStripFile(std::span<const std::uint8_t> fileBytes) {
  StripCheck check;
  if (fileBytes.size() < kStripHeaderBytes) {
    check.problem = StripProblem::HeaderTooShort;
    return check;
  }
  // The length follows the marker byte and two words, in bytes 5 and 6. Bytes 80 3E (hex) give
  // 0x3E80 = 16000, the largest length accepted.
  check.length = word(fileBytes, 5);
  // The tests build on each other and the first problem found is the one reported. Extra bytes
  // after the payload are accepted and ignored.
  if (check.length > kStripMaxLength) {
    check.problem = StripProblem::LengthTooLarge;
  } else if (fileBytes.size() < kStripHeaderBytes + check.length) {
    check.problem = StripProblem::PayloadTruncated;
  } else if (check.length < kImageHeaderBytes) {
    check.problem = StripProblem::NoImageHeader;
  } else {
    (void)readImageHeader(fileBytes.subspan(kStripHeaderBytes), check.image);  // length >= 4
    // The sides are limited before the image size is computed from them. An image smaller than the
    // payload is fine; the remaining bytes are simply carried along.
    if (check.image.width > kStripMaxImageWidth)
      check.problem = StripProblem::ImageTooWide;
    else if (check.image.height > kStripMaxImageHeight)
      check.problem = StripProblem::ImageTooHigh;
    else if (imageBytes(check.image.width, check.image.height) > check.length)
      check.problem = StripProblem::ImageLargerThanPayload;
  }
  return check;
}

// The limits are written out in these texts, so a changed constant needs a changed text here and
// in germanCause.
const char* describe(StripProblem problem) {
  switch (problem) {
    case StripProblem::None:
      return "ok";
    case StripProblem::HeaderTooShort:
      return "the file is shorter than its 7-byte header";
    case StripProblem::LengthTooLarge:
      return "the header gives a length above 16000 bytes";
    case StripProblem::PayloadTruncated:
      return "the file ends before the length its header gives";
    case StripProblem::NoImageHeader:
      return "the payload is too short to hold an image";
    case StripProblem::ImageTooWide:
      return "the image is wider than 624 pixels";
    case StripProblem::ImageTooHigh:
      return "the image is higher than 96 pixels";
    case StripProblem::ImageLargerThanPayload:
      return "the image is larger than the payload";
  }
  return "unknown problem";
}

// The text is UTF-8 and must go through cp437FromUtf8 before it is printed, as showFileError does.
std::string germanCause(StripProblem problem) {
  switch (problem) {
    case StripProblem::None:
      return "in Ordnung";
    case StripProblem::HeaderTooShort:
      return "Datei zu kurz, kein Dateikopf";
    case StripProblem::LengthTooLarge:
      return "Längenangabe über 16000";
    case StripProblem::PayloadTruncated:
      return "Datei kürzer als angegeben";
    case StripProblem::NoImageHeader:
      return "kein Bild in der Datei";
    case StripProblem::ImageTooWide:
      return "Bild zu breit";
    case StripProblem::ImageTooHigh:
      return "Bild zu hoch";
    case StripProblem::ImageLargerThanPayload:
      return "Bild größer als die Daten";
  }
  return "unbekannter Fehler";
}

// The result has the same size whatever the buffer holds: a longer buffer is cut to the payload, a
// shorter one is filled up with zeros. The header gives the full payload length in both cases.
std::vector<std::uint8_t> stripFileFromBuffer(std::span<const std::uint8_t> stripBuffer) {
  std::vector<std::uint8_t> out;
  out.reserve(kStripFileBytes);
  out.push_back(kStripMarker);
  putWord(out, kStripSegment);
  putWord(out, kStripOffset);
  putWord(out, static_cast<std::uint16_t>(kStripPayloadBytes));
  const auto payload = stripBuffer.first(std::min(stripBuffer.size(), kStripPayloadBytes));
  out.insert(out.end(), payload.begin(), payload.end());
  out.resize(kStripFileBytes, 0);
  return out;
}

// Takes the whole strip rectangle as it stands, so outlines and gaps go into the image along with
// the thumbnails.
ImageStatus captureStrip(const Canvas& canvas, std::span<std::uint8_t> stripBuffer) {
  return captureImage(canvas, kStripX1, kStripY1, kStripX2, kStripY2, stripBuffer);
}

// Builds the file without touching the editor's screen. payloadRest holds the bytes to keep behind
// the image.
std::vector<std::uint8_t> stripFileFromFrames(const FrameStore& frames,
                                              std::span<const std::uint8_t> payloadRest) {
  Canvas scratch;  // black, so the outlines and the gaps of the strip are colour 0
  forEachSpriteCell([&](int f, int x, int y) {
    scratch.setPixel(thumbnailPixelX(f, x), thumbnailPixelY(y), frames.at(f, x, y));
  });
  std::vector<std::uint8_t> buffer(kStripBufferBytes, 0);
  // Only the room between the image and the end of the payload is available; bytes beyond it are
  // dropped.
  const std::size_t rest = std::min(payloadRest.size(), kStripPayloadBytes - kStripImageBytes);
  std::copy_n(payloadRest.begin(), rest, buffer.begin() + kStripImageBytes);
  (void)captureStrip(scratch, buffer);  // a whole screen and a whole strip buffer
  return stripFileFromBuffer(buffer);
}

// Needs a successful check of these same bytes and a buffer of at least check.length bytes. Buffer
// bytes past that length keep their old values.
void copyPayloadToStripBuffer(std::span<const std::uint8_t> fileBytes, const StripCheck& check,
                              std::span<std::uint8_t> stripBuffer) {
  const auto payload = fileBytes.subspan(kStripHeaderBytes, check.length);
  std::copy(payload.begin(), payload.end(), stripBuffer.begin());
}

ImageStatus pasteStrip(Canvas& canvas, std::span<const std::uint8_t> stripBuffer) {
  // Xor gives the image's own colours only over 0: colour 4 on a leftover 15 would become 11.
  // Clearing the box also leaves 0 wherever a smaller image does not reach.
  canvas.fillBox(kStripX1, kStripY1, kStripX2, kStripY2, 0);
  return pasteImage(canvas, kStripX1, kStripY1, stripBuffer, PasteAction::Xor);
}

StripCheck framesFromStripFile(std::span<const std::uint8_t> fileBytes, FrameStore& frames) {
  const StripCheck check = checkStripFile(fileBytes);
  // A file that fails the check leaves the frames as they were.
  if (!check.ok()) return check;
  std::vector<std::uint8_t> buffer(kStripBufferBytes, 0);
  copyPayloadToStripBuffer(fileBytes, check, buffer);
  Canvas scratch;
  (void)pasteStrip(scratch, buffer);  // its size was checked above
  forEachSpriteCell([&](int f, int x, int y) {
    frames.at(f, x, y) = static_cast<std::int16_t>(readStripCell(scratch, f, x, y));
  });
  return check;
}

// The extension is added even if it was typed: "cat.qba" becomes "cat.qba.qba".
std::filesystem::path stripFilePath(std::string_view typedNameCp437) {
  return std::filesystem::path(utf8FromCp437(typedNameCp437) + std::string(kStripExtension));
}

}  // namespace vgasprite
