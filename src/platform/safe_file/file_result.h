// What a file call of the program did: the step that failed and why, in words for the user.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vgasprite {

enum class FileStep {
  Open,    // the input cannot be opened, or is no regular file
  Read,    // reading failed midway, or the input is larger than its bound
  Target,  // the output cannot be used: a folder, the input itself, a FIFO nobody reads
  Create,  // neither a temporary file nor the file itself can be created
  Backup,  // the copy of the old bytes before an in-place write cannot be kept
  Write,
  Flush,
  Rename,
};

struct [[nodiscard]] FileResult {
  std::optional<FileStep> failedStep;  // empty on success
  int errorNumber = 0;                 // errno of the failure, 0 when `detail` says it
  std::string detail;                  // the cause in words where no errno fits
  std::filesystem::path backup;        // the copy of the old bytes an in-place write kept
  bool ok() const { return !failedStep; }
  // English, for command-line tools: "cannot write the file: Permission denied".
  std::string message() const;
};

// The failure of `step`, for the file module's own pieces.
FileResult failure(FileStep step, int errorNumber, std::string detail = {});

// At most `limit` bytes of `text` for an error message: printable ASCII as it is, anything else
// as \xNN, and "..." when something was left off.
std::string escapedPrefix(std::string_view text, std::size_t limit = 40);

}  // namespace vgasprite
