// The atomic replace: a temporary file written beside the target, flushed and renamed over it.
#include "platform/safe_file/atomic_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/safe_file/ending_signals.h"
#include "platform/safe_file/temporary_files.h"

namespace vgasprite {

FileResult replaceAtomically(const std::filesystem::path& target, const struct stat* old,
                             const Producer& produce, const WriteOptions& options) {
  const FileCalls& calls = *options.calls;
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";

  // A short name of our own next to the target, so that the rename stays on one file system.
  std::filesystem::path temporary;
  int fd = -1;
  std::optional<TemporaryGuard> guard;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temporary = folder / temporaryName(attempt);
    guard.emplace(temporary);
    fd = calls.create(temporary);
    if (fd < 0) {
      guard.reset();
      if (errno != EEXIST) return failure(FileStep::Create, errno);
    }
  }
  if (fd < 0) return failure(FileStep::Create, EEXIST);

  // A replaced file keeps its permissions and, where the system lets us, its owner.
  if (old != nullptr) {
    ::fchmod(fd, old->st_mode & 07777);
    if (::fchown(fd, old->st_uid, old->st_gid) != 0) { /* only root or the same owner may */
    }
  }

  const auto abandon = [&](FileStep step, int error) {
    ::close(fd);
    ::unlink(temporary.c_str());
    return failure(step, error);
  };

  if (!produce(fd)) return abandon(FileStep::Write, errno);
  if (calls.flush(fd) != 0) return abandon(FileStep::Flush, errno);
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return failure(FileStep::Flush, error);
  }
  if (calls.rename(temporary, target) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return failure(FileStep::Rename, error);
  }
  // Make the rename itself durable; the data is already safe, so a failure here is not one.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

}  // namespace vgasprite
