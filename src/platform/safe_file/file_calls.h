// The calls a write makes on the file it writes, and the options of a write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace vgasprite {

// The calls a write makes on the file it writes, in one place: a test passes its own to make a
// write fail at a chosen step as the system would. Each returns what the system call does
// (-1 with errno set on failure); the default ones are the system's.
class FileCalls {
 public:
  FileCalls() = default;
  FileCalls(const FileCalls&) = default;
  FileCalls& operator=(const FileCalls&) = default;
  virtual ~FileCalls() = default;
  // A new file for writing, never an existing name nor a link: a descriptor or -1.
  virtual int create(const std::filesystem::path& path) const;
  virtual std::ptrdiff_t write(int fd, const void* data, std::size_t size) const;
  // The bytes written so far to the disk (fsync).
  virtual int flush(int fd) const;
  virtual int rename(const std::filesystem::path& from, const std::filesystem::path& to) const;
};

// The system's own calls, which every write uses unless told otherwise.
const FileCalls& systemFileCalls();

struct WriteOptions {
  // Files the command has read or will read; an output that is one of them is refused.
  std::vector<std::filesystem::path> inputs;
  // Where in-place writes keep the old bytes; empty: backups/ in the state folder.
  std::filesystem::path backupFolder;
  // The calls made on the file written; the copy of the old bytes always uses the system's.
  const FileCalls* calls = &systemFileCalls();
};

// Writes all bytes, going on after a partial write; false with errno set on failure.
bool writeAll(const FileCalls& calls, int fd, const std::uint8_t* data, std::size_t size);

}  // namespace vgasprite
