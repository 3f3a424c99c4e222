// Reading files with a size limit and writing them atomically (temporary file, flush, rename).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/strip_file.h"

namespace vgasprite {

namespace {

// Reads a regular file into memory up to a limit, and replaces a file in a way that leaves either
// the old content or the complete new one under its name. Writing goes to a temporary file in the
// target's folder, which is flushed, closed and then renamed over the target, in that order. Each
// failure is returned as the step that failed plus an errno value, from which the message texts
// are built. Where a descriptor has to be closed on the way out, the errno is taken first, since
// closing can overwrite it.
FileResult failure(FileStep step, int errorNumber) {
  FileResult result;
  result.failedStep = step;
  result.errorNumber = errorNumber;
  return result;
}

const char* stepText(FileStep step) {
  switch (step) {
    case FileStep::Open:
      return "cannot open the file";
    case FileStep::Read:
      return "cannot read the file";
    case FileStep::Create:
      return "cannot create the temporary file";
    case FileStep::Write:
      return "cannot write the file";
    case FileStep::Flush:
      return "cannot flush the file to disk";
    case FileStep::Rename:
      return "cannot replace the file";
  }
  return "file error";
}

// Writes all bytes, going on after a partial write; false with errno set on failure.
bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      // A signal interrupted the call before a byte was written, so the same range is tried again.
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      // A return of 0 sets no errno. Without a value here the caller would report a stale one, and
      // without the return the loop could spin.
      errno = EIO;
      return false;
    }
    // After 60 of 100 bytes are accepted, the next call starts at byte 60 with 40 left.
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The target a save replaces: a symbolic link is followed, so the link keeps working.
std::filesystem::path resolveTarget(const std::filesystem::path& path) {
  std::error_code ec;
  // symlink_status looks at the link itself, where status would follow it and never report a link.
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec))) {
    const auto resolved = std::filesystem::weakly_canonical(path, ec);
    // If the link cannot be resolved, the path is used as given.
    if (!ec) return resolved;
  }
  return path;
}

}  // namespace

std::string FileResult::message() const {
  if (ok()) return "ok";
  std::string text = stepText(*failedStep);
  // An errno of 0 leaves the step's text alone; ENOENT on opening adds the system's wording after
  // a colon.
  if (errorNumber != 0) {
    text += ": ";
    text += std::strerror(errorNumber);
  }
  return text;
}

std::string germanCause(const FileResult& result) {
  if (result.ok()) return "in Ordnung";
  const FileStep step = *result.failedStep;
  switch (result.errorNumber) {
    case ENOENT:
      return step == FileStep::Open ? "Datei nicht gefunden" : "Ordner nicht gefunden";
    case ENOTDIR:
      return "Pfad ungültig";
    case EACCES:
    case EPERM:
      return "Zugriff verweigert";
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return "Datenträger voll";
    case EROFS:
      return "Datenträger schreibgeschützt";
    case EISDIR:
      return "ist ein Ordner";
    case ENAMETOOLONG:
      return "Name zu lang";
    default:
      break;
  }
  switch (step) {
    case FileStep::Open:
      return "Datei nicht lesbar";
    case FileStep::Read:
      return "Lesefehler";
    case FileStep::Create:
      return "Datei nicht anlegbar";
    case FileStep::Write:
    case FileStep::Flush:
      return "Schreibfehler";
    case FileStep::Rename:
      return "Ersetzen gescheitert";
  }
  return "Dateifehler";
}

ReadResult readFileBytes(const std::filesystem::path& path, std::size_t limit) {
  ReadResult result;
  // O_NONBLOCK keeps the open from waiting for a writer when the path is a named pipe; the type
  // check below then turns the pipe away.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    result.status = failure(FileStep::Open, errno);
    return result;
  }
  // Asking the descriptor rather than the path makes sure that the file checked is the file read.
  struct stat info {};
  int statError = ::fstat(fd, &info) != 0 ? errno : 0;
  if (statError == 0 && !S_ISREG(info.st_mode)) statError = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
  if (statError != 0) {
    const int error = statError;
    ::close(fd);
    result.status = failure(FileStep::Open, error);
    return result;
  }
  // The limit cuts without an error: a 12-byte file read with a limit of 10 yields 10 bytes and a
  // good status. A caller that must notice longer files has to pass more than the longest length
  // it accepts.
  result.bytes.resize(limit);
  std::size_t got = 0;
  while (got < limit) {
    const ssize_t n = ::read(fd, result.bytes.data() + got, limit - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      // A failed read hands over no partial content.
      result.bytes.clear();
      result.status = failure(FileStep::Read, error);
      return result;
    }
    // End of file before the limit is normal; the buffer is cut to the bytes received below.
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  result.bytes.resize(got);
  return result;
}

// The target keeps its old content until the rename, so any failure before that costs only the
// temporary file.
FileResult writeFileAtomically(const std::filesystem::path& path,
                               std::span<const std::uint8_t> bytes, const WriteOptions& options) {
  const auto simulated = [&](FileStep step) { return options.simulateFailureAt == step; };
  const std::filesystem::path target = resolveTarget(path);
  std::filesystem::path folder = target.parent_path();
  // A bare file name has an empty parent path, which could not be opened as a folder for the last
  // flush.
  if (folder.empty()) folder = ".";

  // A file the user may not write stays protected, as a direct write would have found.
  if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0)
    return failure(FileStep::Create, errno);

  // A short name of our own next to the target, so that the rename stays on one file system.
  std::filesystem::path temporary;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temporary = folder / (".vgasprite-" + std::to_string(::getpid()) + "-" +
                          std::to_string(attempt) + ".tmp");
    if (simulated(FileStep::Create)) return failure(FileStep::Create, EIO);
    // O_EXCL refuses a name that already exists, so a leftover or a parallel save is never
    // overwritten. EEXIST moves on to the next attempt number, while any other error would only
    // repeat and ends the save.
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return failure(FileStep::Create, errno);
  }
  if (fd < 0) return failure(FileStep::Create, EEXIST);

  // A replaced file keeps its permissions.
  struct stat old {};
  // The new file was created with 0666 less the umask, so the old mode is set explicitly. The mask
  // drops the file type bits: 0100644 becomes 0644.
  if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);

  // The error comes in by value, so an errno passed by the caller is read before close and unlink
  // can change it.
  const auto abandon = [&](FileStep step, int error) {
    ::close(fd);
    ::unlink(temporary.c_str());
    return failure(step, error);
  };

  if (simulated(FileStep::Write)) {
    // Half the bytes are really written, so the simulated full disk leaves a partial temporary
    // file to be removed.
    writeAll(fd, bytes.data(), bytes.size() / 2);
    return abandon(FileStep::Write, ENOSPC);
  }
  if (!writeAll(fd, bytes.data(), bytes.size())) return abandon(FileStep::Write, errno);
  if (simulated(FileStep::Flush)) return abandon(FileStep::Flush, EIO);
  // The data must reach the disk before the rename; otherwise a crash could leave the target's
  // name on a file whose content was never stored.
  if (::fsync(fd) != 0) return abandon(FileStep::Flush, errno);
  // Closing can still report a delayed write error. This path does not go through abandon, which
  // would close the descriptor a second time.
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return failure(FileStep::Flush, error);
  }
  // A simulated failure short-circuits the condition, so the real rename is not called and the
  // target stays. It sets no errno, hence the fixed EIO below.
  if (simulated(FileStep::Rename) || ::rename(temporary.c_str(), target.c_str()) != 0) {
    const int error = simulated(FileStep::Rename) ? EIO : errno;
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
