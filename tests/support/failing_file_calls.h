// File calls that make a write fail at one step as the system would.
#pragma once

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <optional>

#include "platform/safe_file/file_calls.h"
#include "platform/safe_file/file_result.h"

namespace vgasprite {

// Fails the write at `failAt` after doing everything before it: a short write and then ENOSPC
// at Write, EIO at Create, Flush and Rename. No step: every call is the system's.
class FailingFileCalls : public FileCalls {
 public:
  explicit FailingFileCalls(std::optional<FileStep> failAt) : failAt_(failAt) {}

  int create(const std::filesystem::path& path) const override {
    if (failAt_ == FileStep::Create) return failWith(EIO);
    return FileCalls::create(path);
  }
  std::ptrdiff_t write(int fd, const void* data, std::size_t size) const override {
    if (failAt_ != FileStep::Write) return FileCalls::write(fd, data, size);
    // Half of the first chunk goes through, as a disk that fills up midway leaves it.
    if (!wroteHalf_ && size / 2 > 0) {
      wroteHalf_ = true;
      return FileCalls::write(fd, data, size / 2);
    }
    return failWith(ENOSPC);
  }
  int flush(int fd) const override {
    if (failAt_ == FileStep::Flush) return failWith(EIO);
    return FileCalls::flush(fd);
  }
  int rename(const std::filesystem::path& from, const std::filesystem::path& to) const override {
    if (failAt_ == FileStep::Rename) return failWith(EIO);
    return FileCalls::rename(from, to);
  }

 private:
  static int failWith(int error) {
    errno = error;
    return -1;
  }
  std::optional<FileStep> failAt_;
  mutable bool wroteHalf_ = false;
};

}  // namespace vgasprite
