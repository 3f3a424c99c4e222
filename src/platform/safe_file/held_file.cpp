// The entry lock: flock on a file that a running session holds.
#include "platform/safe_file/held_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vgasprite {

std::unique_ptr<HeldFile> HeldFile::hold(const std::filesystem::path& path, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
  if (fd < 0) {
    error = "cannot create " + path.string() + ": " + std::strerror(errno);
    return nullptr;
  }
  // Blocking: a look by fileIsHeld holds a shared lock for a moment only.
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    error = "cannot lock " + path.string() + ": " + std::strerror(errno);
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<HeldFile>(new HeldFile(path, fd));
}

HeldFile::~HeldFile() {
  if (fd_ >= 0) ::close(fd_);
}

void HeldFile::removeAndRelease() {
  if (fd_ < 0) return;
  ::unlink(path_.c_str());
  ::close(fd_);
  fd_ = -1;
}

bool fileIsHeld(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  bool held = false;
  while (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    held = errno == EWOULDBLOCK;
    break;
  }
  ::close(fd);  // lets go of the shared lock, if it was taken
  return held;
}

}  // namespace vgasprite
