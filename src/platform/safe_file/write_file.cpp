// The target rules of the writer: what a name stands for decides how it is written, or refused.
#include "platform/safe_file/write_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/safe_file/atomic_replace.h"
#include "platform/safe_file/in_place_write.h"

namespace vgasprite {

namespace {

// The target a write goes to: symbolic links are followed, so the link keeps working and a
// link to a device writes the device.
std::filesystem::path resolveTarget(const std::filesystem::path& path) {
  std::filesystem::path target = path;
  std::error_code ec;
  // Link by link, so that a link to a name that does not exist yet creates that name.
  for (int hop = 0; hop < 40; ++hop) {
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(target, ec))) break;
    const std::filesystem::path next = std::filesystem::read_symlink(target, ec);
    if (ec) break;
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return target;
}

// Devices, FIFOs, sockets and standard output: written where they are, never replaced.
FileResult writeToOpenFile(int fd, std::span<const std::uint8_t> bytes,
                           const WriteOptions& options) {
  if (!writeAll(*options.calls, fd, bytes.data(), bytes.size()))
    return failure(FileStep::Write, errno);
  return {};
}

FileResult writeSpecial(const std::filesystem::path& target, const struct stat& info,
                        std::span<const std::uint8_t> bytes, const WriteOptions& options) {
  if (S_ISSOCK(info.st_mode)) return failure(FileStep::Target, 0, "it is a socket");
  // Without O_NONBLOCK a FIFO nobody reads would hold the program for ever.
  const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENXIO && S_ISFIFO(info.st_mode))
      return failure(FileStep::Target, 0, "it is a FIFO that no process is reading");
    return failure(FileStep::Target, errno);
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  FileResult result = writeToOpenFile(fd, bytes, options);
  if (::close(fd) != 0 && result.ok()) result = failure(FileStep::Write, errno);
  return result;
}

// The descriptor a name like /dev/stdout or /dev/fd/3 stands for: written as it is open, so
// that a redirection to a file is neither replaced nor cut short.
std::optional<int> namedDescriptor(const std::filesystem::path& path) {
  const std::string name = path.lexically_normal().string();
  if (name == "/dev/stdout") return STDOUT_FILENO;
  if (name == "/dev/stderr") return STDERR_FILENO;
  for (const std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size() ||
        name.size() > prefix.size() + 6)
      continue;
    int fd = 0;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
      if (name[i] < '0' || name[i] > '9') return std::nullopt;
      fd = fd * 10 + (name[i] - '0');
    }
    return fd;
  }
  return std::nullopt;
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A refusal of the target for what it is, or nullopt when it may be written.
std::optional<FileResult> refusal(const struct stat& info,
                                  const std::vector<std::filesystem::path>& inputs) {
  if (S_ISDIR(info.st_mode)) return failure(FileStep::Target, EISDIR, "it is a folder");
  for (const std::filesystem::path& input : inputs) {
    struct stat other {};
    if (input == "-" || ::stat(input.c_str(), &other) != 0) continue;
    if (sameFile(info, other))
      return failure(FileStep::Target, 0,
                     "it is the same file as the input " + escapedPrefix(input.native(), 200));
  }
  return std::nullopt;
}

}  // namespace

FileResult checkOutput(const std::filesystem::path& path,
                       const std::vector<std::filesystem::path>& inputs) {
  if (path == "-") return {};
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return {};  // a new file
  if (std::optional<FileResult> refused = refusal(info, inputs)) return *refused;
  return {};
}

FileResult writeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                     const WriteOptions& options) {
  if (path == "-") return writeToOpenFile(STDOUT_FILENO, bytes, options);
  if (const std::optional<int> fd = namedDescriptor(path)) {
    struct stat open {};
    if (::fstat(*fd, &open) != 0) return failure(FileStep::Target, errno);
    if (std::optional<FileResult> refused = refusal(open, options.inputs)) return *refused;
    return writeToOpenFile(*fd, bytes, options);
  }
  const Producer produce = [&](int fd) {
    return writeAll(*options.calls, fd, bytes.data(), bytes.size());
  };

  // What the name stands for once the system has followed every link (/dev/stdout included).
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) return failure(FileStep::Target, errno);
    return replaceAtomically(resolveTarget(path), nullptr, produce, options);
  }
  if (std::optional<FileResult> refused = refusal(info, options.inputs)) return *refused;
  if (!S_ISREG(info.st_mode)) return writeSpecial(path, info, bytes, options);

  // The file itself, so that the rename replaces it and not a link to it.
  std::error_code code;
  std::filesystem::path target = std::filesystem::canonical(path, code);
  if (code) target = resolveTarget(path);
  // A file the user may not write stays protected, as a direct write would have found.
  if (::access(target.c_str(), W_OK) != 0) return failure(FileStep::Target, errno);
  if (info.st_nlink > 1) return writeInPlace(target, info, bytes, options);
  FileResult result = replaceAtomically(target, &info, produce, options);
  // A folder that refuses the temporary file: the file itself may still be written.
  const bool folderRefused = result.failedStep == FileStep::Create &&
                             (result.errorNumber == EACCES || result.errorNumber == EPERM);
  if (folderRefused) return writeInPlace(target, info, bytes, options);
  return result;
}

}  // namespace vgasprite
