// The results of the file calls in words, and names fit for an error message.
#include "platform/safe_file/file_result.h"

#include <cstring>
#include <utility>

#include "platform/cp437.h"

namespace vgasprite {

namespace {

// Turns a failed step of a file operation into a result, and the result into an English message.
// failure() stores the step and its cause, and message() later joins the step's phrase, the cause
// and the place of a kept backup. Nothing here reads errno itself, so callers pass the number in.
// escapedPrefix works apart from these and makes arbitrary bytes printable.
const char* stepText(FileStep step) {
  switch (step) {
    case FileStep::Open:
      return "cannot open the file";
    case FileStep::Read:
      return "cannot read the file";
    case FileStep::Target:
      return "cannot write to the file";
    case FileStep::Create:
      return "cannot create a file in its folder";
    case FileStep::Backup:
      return "cannot keep a copy of the old contents";
    case FileStep::Write:
      return "cannot write the file";
    case FileStep::Flush:
      return "cannot flush the file to disk";
    case FileStep::Rename:
      return "cannot replace the file";
  }
  return "file error";
}

}  // namespace

FileResult failure(FileStep step, int errorNumber, std::string detail) {
  FileResult result;
  result.failedStep = step;
  result.errorNumber = errorNumber;
  result.detail = std::move(detail);
  return result;
}

std::string FileResult::message() const {
  if (ok()) return "ok";
  std::string text = stepText(*failedStep);
  // The detail hides the errno text: Open with EISDIR and "it is a folder" reads "cannot open the
  // file: it is a folder".
  if (!detail.empty()) {
    text += ": " + detail;
  } else if (errorNumber != 0) {
    text += ": ";
    text += std::strerror(errorNumber);
  }
  if (!backup.empty()) text += "; the old contents are kept in " + backup.string();
  return text;
}

std::string escapedPrefix(std::string_view text, std::size_t limit) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::string piece;
    std::size_t consumed = 1;
    // A well-formed multi-byte character from U+00A0 on stays as it is; the C1 controls do not.
    if (const auto decoded = decodeUtf8(text.substr(i));
        decoded && decoded->length > 1 && decoded->codePoint >= 0xA0) {
      piece = text.substr(i, decoded->length);
      consumed = decoded->length;
    } else if (c == '\\') {
      // Doubled, so that a backslash in the text cannot be mistaken for the start of an escape.
      piece = "\\\\";
    } else if (c >= 0x20 && c < 0x7F) {
      piece = static_cast<char>(c);
    } else {
      piece = {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
    }
    // Pieces go in whole or not at all, so no escape or character is cut. With limit 5, "ab" and a
    // newline give "ab...", since \x0A would make 6 bytes; the dots come on top of the limit.
    if (out.size() + piece.size() > limit) return out + "...";
    out += piece;
    i += consumed;
  }
  return out;
}

}  // namespace vgasprite
