// The bounded readers.
#include "platform/safe_file/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace vgasprite {

namespace {

// What a file is, for refusals that name it.
const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  return "not a regular file";
}

// Leaves errno as it was, so destroying an InputFile does not hide an earlier failure from code
// that reads errno afterwards.
int closeKeepingErrno(int fd) {
  const int saved = errno;
  const int result = ::close(fd);
  errno = saved;
  return result;
}

}  // namespace

InputFile::InputFile(const std::filesystem::path& path, bool allowStandardInput) {
  if (allowStandardInput && path == "-") {
    // Standard input is borrowed: ownsFd_ stays false so the destructor leaves it open, and size_
    // stays unset.
    fd_ = STDIN_FILENO;
    return;
  }
  // O_NONBLOCK: opening a FIFO must not wait for a writer; the kind is checked right after.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd_ < 0) {
    status_ = failure(FileStep::Open, errno);
    return;
  }
  ownsFd_ = true;
  struct stat info {};
  // Asks the open descriptor, not the path, so the answer is about the very file that will be
  // read.
  if (::fstat(fd_, &info) != 0) {
    status_ = failure(FileStep::Open, errno);
  } else if (S_ISDIR(info.st_mode)) {
    status_ = failure(FileStep::Open, EISDIR, "it is a folder");
  } else if (!S_ISREG(info.st_mode)) {
    status_ = failure(FileStep::Open, EINVAL,
                      std::string("it is ") + kindOf(info.st_mode) + ", not a regular file");
  } else {
    size_ = static_cast<std::uint64_t>(info.st_size);
  }
  if (!status_.ok()) {
    ::close(fd_);
    // With -1 here, fill and rewind refuse to work on a refused file.
    fd_ = -1;
    ownsFd_ = false;
  }
}

InputFile::~InputFile() {
  if (ownsFd_) closeKeepingErrno(fd_);
}

// False means the end or an error; callers tell them apart by status_.
bool InputFile::fill() {
  if (ended_ || fd_ < 0) return false;
  if (bufferStart_ == buffer_.size()) {
    buffer_.clear();
    bufferStart_ = 0;
  }
  std::array<std::uint8_t, 65536> chunk;  // filled by the read below
  for (;;) {
    const ssize_t n = ::read(fd_, chunk.data(), chunk.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      status_ = failure(FileStep::Read, errno);
      return false;
    }
    if (n == 0) {
      // Remembered, so a terminal is not asked for more input after its end, until a rewind.
      ended_ = true;
      return false;
    }
    buffer_.insert(buffer_.end(), chunk.data(), chunk.data() + n);
    return true;
  }
}

// Appends up to `count` bytes. An early end is still true, with fewer bytes added; after a
// failure, the bytes already appended stay in `out`.
bool InputFile::read(std::vector<std::uint8_t>& out, std::size_t count) {
  if (!status_.ok()) return false;
  // The smaller of the two, so a 10-byte file read with a limit of a million reserves room for 10.
  // The size is only a hint: the loop below goes on to the real end.
  if (size_)
    out.reserve(out.size() + static_cast<std::size_t>(std::min<std::uint64_t>(*size_, count)));
  while (count > 0) {
    if (bufferStart_ == buffer_.size() && !fill()) return status_.ok();
    const std::size_t take = std::min(count, buffer_.size() - bufferStart_);
    out.insert(out.end(), buffer_.begin() + static_cast<std::ptrdiff_t>(bufferStart_),
               buffer_.begin() + static_cast<std::ptrdiff_t>(bufferStart_ + take));
    bufferStart_ += take;
    count -= take;
  }
  return true;
}

// Keeps the newline: "ab\ncd" with count 10 gives "ab\n", then "cd". With count 2 the first call
// gives "ab" and the next "\n". At the end it returns true and appends nothing.
bool InputFile::readLine(std::string& out, std::size_t count) {
  if (!status_.ok()) return false;
  while (count > 0) {
    if (bufferStart_ == buffer_.size() && !fill()) return status_.ok();
    const std::size_t available = std::min(count, buffer_.size() - bufferStart_);
    const auto* start = buffer_.data() + bufferStart_;
    const void* newline = std::memchr(start, '\n', available);
    const std::size_t take =
        newline != nullptr
            ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(newline) - start) + 1
            : available;
    out.append(reinterpret_cast<const char*>(start), take);
    bufferStart_ += take;
    count -= take;
    if (newline != nullptr) return true;
  }
  return true;
}

// Buffered bytes belong to the old position, so they go once the seek has worked. A pipe cannot
// seek: the result is false and the buffer stays.
bool InputFile::rewind() {
  if (!status_.ok() || fd_ < 0 || ::lseek(fd_, 0, SEEK_SET) != 0) return false;
  buffer_.clear();
  bufferStart_ = 0;
  ended_ = false;
  return true;
}

std::optional<std::int64_t> regularFileWriteTime(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  // Nanoseconds since the epoch, widened before multiplying: 2 s and 5 ns give 2000000005.
  return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

ReadResult readFileBytes(const std::filesystem::path& path, std::size_t limit) {
  ReadResult result;
  InputFile file(path);
  file.read(result.bytes, limit);
  result.status = file.status();
  // A read that fails midway leaves no partial content in the result.
  if (!result.status.ok()) result.bytes.clear();
  return result;
}

}  // namespace vgasprite
