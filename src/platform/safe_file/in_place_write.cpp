// The in-place write: the old bytes copied to the backup folder first, and put back if the
// write fails midway.
#include "platform/safe_file/in_place_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/safe_file/atomic_replace.h"
#include "platform/safe_file/ending_signals.h"
#include "platform/safe_file/input_file.h"
#include "platform/safe_file/state_folder.h"

namespace vgasprite {

namespace {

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

}  // namespace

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

}  // namespace vgasprite
