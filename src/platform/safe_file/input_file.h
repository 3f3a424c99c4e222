// The readers: inputs opened without blocking, only regular files (standard input where the
// caller allows it), never read past a bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/safe_file/file_result.h"

namespace vgasprite {

struct [[nodiscard]] ReadResult {
  FileResult status;
  std::vector<std::uint8_t> bytes;
};

// Reads a regular file, at most `limit` bytes of it; the rest is not read.
ReadResult readFileBytes(const std::filesystem::path& path, std::size_t limit);

// When the path names a regular file (through symbolic links), the time it was last written,
// in nanoseconds since 1970; nothing for anything else.
std::optional<std::int64_t> regularFileWriteTime(const std::filesystem::path& path);

// An input opened without blocking: a regular file, or standard input when the caller said so.
// Reads are bounded by what the caller asks for.
class InputFile {
 public:
  // "-" is standard input when allowStandardInput; anything else must be a regular file.
  InputFile(const std::filesystem::path& path, bool allowStandardInput = false);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  const FileResult& status() const { return status_; }
  bool ok() const { return status_.ok(); }
  // The size of a regular file as opened; nullopt for standard input.
  std::optional<std::uint64_t> size() const { return size_; }
  // Appends up to `count` bytes to `out`, fewer only at the end of the file. False (with the
  // status set) on a read error.
  bool read(std::vector<std::uint8_t>& out, std::size_t count);
  // Appends bytes to `out` up to and including the next '\n', at most `count` bytes. Returns
  // false on a read error; an empty append means the end of the file.
  bool readLine(std::string& out, std::size_t count);
  // Back to the first byte, for a second reading; false when the input cannot seek (a pipe).
  bool rewind();

 private:
  bool fill();
  int fd_ = -1;
  bool ownsFd_ = false;
  FileResult status_;
  std::optional<std::uint64_t> size_;
  std::vector<std::uint8_t> buffer_;
  std::size_t bufferStart_ = 0;
  bool ended_ = false;
};

}  // namespace vgasprite
