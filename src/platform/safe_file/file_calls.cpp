// The system's file calls for a write, and the loop that writes all bytes through them.
#include "platform/safe_file/file_calls.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace vgasprite {

bool writeAll(const FileCalls& calls, int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const std::ptrdiff_t n = calls.write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = EIO;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

int FileCalls::create(const std::filesystem::path& path) const {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
}

std::ptrdiff_t FileCalls::write(int fd, const void* data, std::size_t size) const {
  return ::write(fd, data, size);
}

int FileCalls::flush(int fd) const { return ::fsync(fd); }

int FileCalls::rename(const std::filesystem::path& from, const std::filesystem::path& to) const {
  return ::rename(from.c_str(), to.c_str());
}

// Built before anything runs, so a write from a signal handler finds it ready.
constinit const FileCalls systemCalls;

const FileCalls& systemFileCalls() { return systemCalls; }

}  // namespace vgasprite
