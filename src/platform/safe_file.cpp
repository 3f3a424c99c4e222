// The safe writer and the bounded readers; the only POSIX file calls of the program.
#include "platform/safe_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>

#include "platform/cp437.h"

namespace vgasprite {

namespace {

FileResult failure(FileStep step, int errorNumber, std::string detail = {}) {
  FileResult result;
  result.failedStep = step;
  result.errorNumber = errorNumber;
  result.detail = std::move(detail);
  return result;
}

const char* stepText(FileStep step) {
  switch (step) {
    case FileStep::Open:
      return "cannot open the file";
    case FileStep::Read:
      return "cannot read the file";
    case FileStep::Target:
      return "cannot write to the file";
    case FileStep::Create:
      return "cannot create a file in its folder";
    case FileStep::Backup:
      return "cannot keep a copy of the old contents";
    case FileStep::Write:
      return "cannot write the file";
    case FileStep::Flush:
      return "cannot flush the file to disk";
    case FileStep::Rename:
      return "cannot replace the file";
  }
  return "file error";
}

// What a file is, for refusals that name it.
const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  return "not a regular file";
}

// Writes all bytes, going on after a partial write; false with errno set on failure.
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

int closeKeepingErrno(int fd) {
  const int saved = errno;
  const int result = ::close(fd);
  errno = saved;
  return result;
}

// --- Temporary files in flight and the signals that may end a write --------------------------

constexpr std::size_t kSlots = 16;
constexpr std::size_t kSlotPath = 4096;

struct Slot {
  std::atomic<int> state{0};  // 0 free, 1 being filled, 2 a path to remove
  char path[kSlotPath] = {};
};
std::array<Slot, kSlots> slots;

constexpr std::array<int, 3> kEndingSignals = {SIGINT, SIGTERM, SIGHUP};
std::array<struct sigaction, 3> previousActions{};
std::mutex handlerMutex;
int writesInFlight = 0;

std::size_t signalIndex(int signal) {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
    if (kEndingSignals[i] == signal) return i;
  return 0;
}

// Passes the signal on to what was there before; when that would end the process, the
// temporary files go first.
void onEndingSignal(int signal, siginfo_t* info, void* context) {
  const struct sigaction& before = previousActions[signalIndex(signal)];
  if ((before.sa_flags & SA_SIGINFO) != 0) {
    if (before.sa_sigaction != nullptr) before.sa_sigaction(signal, info, context);
    return;
  }
  if (before.sa_handler == SIG_IGN) return;
  if (before.sa_handler != SIG_DFL) {
    before.sa_handler(signal);
    return;
  }
  const int saved = errno;
  removeInFlightTemporaryFiles();
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  ::raise(signal);  // delivered, with its usual ending, once this handler returns
  errno = saved;
}

// Blocks the ending signals in this thread for its lifetime; one that arrived meanwhile is
// delivered when it ends.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kEndingSignals) sigaddset(&set, signal);
    ::pthread_sigmask(SIG_BLOCK, &set, &before_);
  }
  ~EndingSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t before_{};
};

// Holds a slot and, while any write is in flight, the signal handlers.
class TemporaryGuard {
 public:
  explicit TemporaryGuard(const std::filesystem::path& path) {
    {
      const std::lock_guard lock(handlerMutex);
      if (writesInFlight++ == 0) install();
    }
    const std::string& text = path.native();
    if (text.size() >= kSlotPath) return;
    for (Slot& slot : slots) {
      int expected = 0;
      if (!slot.state.compare_exchange_strong(expected, 1)) continue;
      std::memcpy(slot.path, text.c_str(), text.size() + 1);
      slot.state.store(2);
      slot_ = &slot;
      return;
    }
  }
  ~TemporaryGuard() {
    if (slot_ != nullptr) slot_->state.store(0);
    const std::lock_guard lock(handlerMutex);
    if (--writesInFlight == 0) restore();
  }
  TemporaryGuard(const TemporaryGuard&) = delete;
  TemporaryGuard& operator=(const TemporaryGuard&) = delete;

 private:
  static void install() {
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
      ::sigaction(kEndingSignals[i], nullptr, &previousActions[i]);
      // Interrupted calls restart or not as they did under the handler passed on to, so a
      // wait that relies on being interrupted still is.
      struct sigaction ours {};
      ours.sa_sigaction = onEndingSignal;
      ours.sa_flags = SA_SIGINFO | (previousActions[i].sa_flags & SA_RESTART);
      ours.sa_mask = previousActions[i].sa_mask;
      ::sigaction(kEndingSignals[i], &ours, nullptr);
    }
  }
  // Puts back what was there, unless someone installed a handler of their own meanwhile.
  static void restore() {
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
      struct sigaction now {};
      ::sigaction(kEndingSignals[i], nullptr, &now);
      if ((now.sa_flags & SA_SIGINFO) != 0 && now.sa_sigaction == onEndingSignal)
        ::sigaction(kEndingSignals[i], &previousActions[i], nullptr);
    }
  }
  Slot* slot_ = nullptr;
};

// --- Writing --------------------------------------------------------------------------------

// The writer's temporary files: ".vgasprite-PID-N.tmp" beside their target.
constexpr std::string_view kTemporaryPrefix = ".vgasprite-";
constexpr std::string_view kTemporaryExtension = ".tmp";

std::string temporaryName(int attempt) {
  return std::string(kTemporaryPrefix) + std::to_string(::getpid()) + "-" +
         std::to_string(attempt) + std::string(kTemporaryExtension);
}

// Writes the content into a new file and renames it over `target`; `produce` writes into the
// open temporary file and returns false with errno set on failure.
using Producer = std::function<bool(int fd)>;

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

std::filesystem::path backupFolderFor(const WriteOptions& options, std::string& error) {
  if (!options.backupFolder.empty()) return options.backupFolder;
  const std::optional<std::filesystem::path> state = stateFolder(error);
  if (!state) return {};
  return *state / "backups";
}

// Copies everything read from `source` into `fd`; false with errno set on failure.
bool copyAll(int source, int fd) {
  std::array<std::uint8_t, 65536> chunk;  // filled by the read below
  if (::lseek(source, 0, SEEK_SET) != 0) return false;
  for (;;) {
    const ssize_t n = ::read(source, chunk.data(), chunk.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    if (!writeAll(systemFileCalls(), fd, chunk.data(), static_cast<std::size_t>(n))) return false;
  }
}

// Keeps the newest kBackupsKept backups of the folder ("*.old"), `keep` always among them: the
// oldest go first.
void pruneBackups(const std::filesystem::path& folder, const std::filesystem::path& keep) {
  std::vector<std::pair<std::int64_t, std::filesystem::path>> backups;
  std::error_code code;
  for (std::filesystem::directory_iterator it(folder, code), end; !code && it != end;
       it.increment(code)) {
    if (it->path().extension() != ".old" || it->path() == keep) continue;
    if (const auto written = regularFileWriteTime(it->path()))
      backups.emplace_back(*written, it->path());
  }
  if (backups.size() < kBackupsKept) return;
  std::sort(backups.begin(), backups.end());
  for (std::size_t i = 0; i + kBackupsKept <= backups.size(); ++i) {
    std::error_code ignored;
    std::filesystem::remove(backups[i].second, ignored);
  }
}

// Writes the bytes over the old ones, keeping the file itself (its links, its folder entry):
// the old bytes go to the backup folder first, and back into the file if the write fails.
FileResult writeInPlace(const std::filesystem::path& target, const struct stat& info,
                        std::span<const std::uint8_t> bytes, const WriteOptions& options) {
  const int fd = ::open(target.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return failure(FileStep::Target, errno);
  std::string stateError;
  const std::filesystem::path folder = backupFolderFor(options, stateError);
  if (folder.empty()) {
    ::close(fd);
    return failure(FileStep::Backup, 0, stateError);
  }
  std::error_code code;
  if (!createPrivateFolders(folder, code)) {
    ::close(fd);
    return failure(FileStep::Backup, code.value(),
                   "cannot create " + folder.string() + ": " + code.message());
  }
  // The file's device and inode name it: two files of one name, or of one inode on two file
  // systems, keep copies of their own.
  const std::filesystem::path backup =
      folder / (target.filename().string() + "." + std::to_string(info.st_dev) + "-" +
                std::to_string(info.st_ino) + ".old");
  WriteOptions backupOptions;
  FileResult kept = replaceAtomically(
      backup, nullptr, [&](int out) { return copyAll(fd, out); }, backupOptions);
  if (kept.ok()) pruneBackups(folder, backup);
  if (!kept.ok()) {
    ::close(fd);
    FileResult result =
        failure(FileStep::Backup, kept.errorNumber, backup.string() + ": " + kept.message());
    return result;
  }

  const auto failed = [&](FileStep step, int error) {
    // The old bytes back where they were; the copy stays either way.
    const int saved = ::open(backup.c_str(), O_RDONLY | O_CLOEXEC);
    if (saved >= 0) {
      if (::lseek(fd, 0, SEEK_SET) == 0 && copyAll(saved, fd) &&
          ::ftruncate(fd, info.st_size) == 0) {
        ::fsync(fd);
      }
      ::close(saved);
    }
    ::close(fd);
    FileResult result = failure(step, error);
    result.backup = backup;
    return result;
  };
  // From here on the old bytes are overwritten: an ending signal waits until the file is whole
  // again, new or restored, as a half-written file is what this write must never leave.
  const EndingSignalsHeld held;
  if (::lseek(fd, 0, SEEK_SET) != 0) return failed(FileStep::Write, errno);
  const FileCalls& calls = *options.calls;
  if (!writeAll(calls, fd, bytes.data(), bytes.size())) return failed(FileStep::Write, errno);
  if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) return failed(FileStep::Write, errno);
  if (calls.flush(fd) != 0) return failed(FileStep::Flush, errno);
  if (::close(fd) != 0) {
    FileResult result = failure(FileStep::Flush, errno);
    result.backup = backup;
    return result;
  }
  FileResult done;
  done.backup = backup;
  return done;
}

}  // namespace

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

std::string FileResult::message() const {
  if (ok()) return "ok";
  std::string text = stepText(*failedStep);
  if (!detail.empty()) {
    text += ": " + detail;
  } else if (errorNumber != 0) {
    text += ": ";
    text += std::strerror(errorNumber);
  }
  if (!backup.empty()) text += "; the old contents are kept in " + backup.string();
  return text;
}

void removeInFlightTemporaryFiles() noexcept {
  for (Slot& slot : slots) {
    if (slot.state.load() == 2) ::unlink(slot.path);
  }
}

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

void removeTemporariesOfEndedWriters(const std::filesystem::path& folder, std::int64_t olderThan) {
  std::error_code code;
  for (std::filesystem::directory_iterator it(folder, code), end; !code && it != end;
       it.increment(code)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(kTemporaryPrefix, 0) != 0 || it->path().extension() != kTemporaryExtension)
      continue;
    const long pid = std::strtol(name.c_str() + kTemporaryPrefix.size(), nullptr, 10);
    // A day-old one has lost its writer even where the process id is in use again.
    const std::optional<std::int64_t> written = regularFileWriteTime(it->path());
    const bool dayOld = written && *written < olderThan;
    const bool writerGone = pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
    if (!dayOld && !writerGone) continue;
    std::error_code ignored;
    std::filesystem::remove(it->path(), ignored);
  }
}

std::optional<std::filesystem::path> stateFolder(std::string& error) {
  const auto absolute = [](const char* variable) -> std::optional<std::filesystem::path> {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') return std::nullopt;
    std::filesystem::path folder(value);
    if (!folder.is_absolute()) return std::nullopt;
    return folder;
  };
  std::optional<std::filesystem::path> state = absolute("XDG_STATE_HOME");
  if (!state) {
    const std::optional<std::filesystem::path> home = absolute("HOME");
    if (!home) {
      error = "neither XDG_STATE_HOME nor HOME names a folder";
      return std::nullopt;
    }
    state = *home / ".local" / "state";
  }
  return *state / "vgasprite";
}

bool isInsideFolder(const std::filesystem::path& path, const std::filesystem::path& folder) {
  std::error_code code;
  const std::filesystem::path inner = std::filesystem::weakly_canonical(path, code);
  if (code) return false;
  const std::filesystem::path outer = std::filesystem::weakly_canonical(folder, code);
  if (code) return false;
  auto a = inner.begin();
  for (auto b = outer.begin(); b != outer.end(); ++b, ++a) {
    if (b->empty() && std::next(b) == outer.end()) break;  // a trailing "/"
    if (a == inner.end() || *a != *b) return false;
  }
  return true;
}

bool createPrivateFolders(const std::filesystem::path& folder, std::error_code& code) {
  std::filesystem::path partial;
  for (const std::filesystem::path& part : folder) {
    partial /= part;
    if (std::filesystem::is_directory(partial, code)) continue;
    if (!std::filesystem::create_directory(partial, code) && code) return false;
    std::filesystem::permissions(partial, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, code);
    if (code) return false;
  }
  code.clear();
  return true;
}

// --- Reading --------------------------------------------------------------------------------

InputFile::InputFile(const std::filesystem::path& path, bool allowStandardInput) {
  if (allowStandardInput && path == "-") {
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
    fd_ = -1;
    ownsFd_ = false;
  }
}

InputFile::~InputFile() {
  if (ownsFd_) closeKeepingErrno(fd_);
}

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
      ended_ = true;
      return false;
    }
    buffer_.insert(buffer_.end(), chunk.data(), chunk.data() + n);
    return true;
  }
}

bool InputFile::read(std::vector<std::uint8_t>& out, std::size_t count) {
  if (!status_.ok()) return false;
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
  return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

ReadResult readFileBytes(const std::filesystem::path& path, std::size_t limit) {
  ReadResult result;
  InputFile file(path);
  file.read(result.bytes, limit);
  result.status = file.status();
  if (!result.status.ok()) result.bytes.clear();
  return result;
}

std::string escapedPrefix(std::string_view text, std::size_t limit) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::string piece;
    std::size_t consumed = 1;
    // A well-formed multi-byte character from U+00A0 on stays as it is; the C1 controls do not.
    if (const auto decoded = decodeUtf8(text.substr(i));
        decoded && decoded->length > 1 && decoded->codePoint >= 0xA0) {
      piece = text.substr(i, decoded->length);
      consumed = decoded->length;
    } else if (c == '\\') {
      piece = "\\\\";
    } else if (c >= 0x20 && c < 0x7F) {
      piece = static_cast<char>(c);
    } else {
      piece = {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
    }
    if (out.size() + piece.size() > limit) return out + "...";
    out += piece;
    i += consumed;
  }
  return out;
}

}  // namespace vgasprite
