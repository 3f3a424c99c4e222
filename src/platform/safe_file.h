// Every file the program reads or writes goes through here: one writer, one set of readers, one
// policy, and the only place that makes POSIX file calls.
//
// Writing: `writeFile(path, bytes, options)`.
//   - "-" is standard output, written in place.
//   - A regular file, or a name that does not exist yet, is replaced atomically: a temporary
//     file in the same folder is written, flushed and renamed over it, so the target is either
//     the old file or the whole new one. A symbolic link is followed and keeps working.
//   - A device, a FIFO or a socket is written in place and never replaced; a FIFO nobody reads
//     is refused at once instead of waiting for a reader.
//   - A folder is refused, and so is a target that is the same file as one of
//     `options.inputs` (checked before anything is written; `checkOutput` lets a command check
//     before it reads its input at all).
//   - A target with more than one hard link, or a writable target in a folder where no
//     temporary file can be made, is written in place, so that the links and the folder stay
//     as the user set them up; the old bytes are first copied to the state folder's backups/
//     so a write that fails midway loses nothing, and the result names the copy.
//   - SIGINT, SIGTERM or SIGHUP during a write remove its temporary file before the signal
//     takes its usual course; a handler of the program's own that ends the process should call
//     `removeInFlightTemporaryFiles()`, which is async-signal-safe.
//
// Reading: `readFileBytes(path, limit)` and the `InputFile` below open without blocking, take
// only regular files (standard input where the caller allows it) and never read past a bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vgasprite {

enum class FileStep {
  Open,    // the input cannot be opened, or is no regular file
  Read,    // reading failed midway, or the input is larger than its bound
  Target,  // the output cannot be used: a folder, the input itself, a FIFO nobody reads
  Create,  // neither a temporary file nor the file itself can be created
  Backup,  // the copy of the old bytes before an in-place write cannot be kept
  Write,
  Flush,
  Rename,
};

struct [[nodiscard]] FileResult {
  std::optional<FileStep> failedStep;  // empty on success
  int errorNumber = 0;                 // errno of the failure, 0 when `detail` says it
  std::string detail;                  // the cause in words where no errno fits
  std::filesystem::path backup;        // the copy of the old bytes an in-place write kept
  bool ok() const { return !failedStep; }
  // English, for command-line tools: "cannot write the file: Permission denied".
  std::string message() const;
};

// --- Writing --------------------------------------------------------------------------------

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

FileResult writeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                     const WriteOptions& options = {});

// The refusals writeFile makes before writing (a folder, the same file as an input), for a
// command to check before it reads anything.
FileResult checkOutput(const std::filesystem::path& path,
                       const std::vector<std::filesystem::path>& inputs);

// Unlinks the temporary files of the writes in progress. Async-signal-safe.
void removeInFlightTemporaryFiles() noexcept;

// A process killed during a write leaves its temporary file behind; this removes those in the
// folder whose process is gone, and those written before `olderThan` (nanoseconds since 1970)
// whatever process now has their writer's id.
void removeTemporariesOfEndedWriters(const std::filesystem::path& folder,
                                     std::int64_t olderThan = 0);

// The backups of in-place writes kept at most: the oldest go first.
inline constexpr std::size_t kBackupsKept = 20;

// $XDG_STATE_HOME/vgasprite, or ~/.local/state/vgasprite when XDG_STATE_HOME is unset, empty
// or relative. Nullopt (with error set) when neither gives a folder.
std::optional<std::filesystem::path> stateFolder(std::string& error);

// Creates the missing folders of the path, each private to the user (mode 0700).
bool createPrivateFolders(const std::filesystem::path& folder, std::error_code& code);

// True when the path lies inside the folder (both taken as absolute, links resolved as far as
// they exist).
bool isInsideFolder(const std::filesystem::path& path, const std::filesystem::path& folder);

// --- Held files (safe_file_lock.cpp) ---------------------------------------------------------

// A file that says its owner still runs: an exclusive advisory lock (flock) on it, held for the
// life of the object; the system lets go of it by itself when the process ends in any way.
class HeldFile {
 public:
  // Creates the file when missing (private to the user) and takes its lock, waiting only for a
  // look by fileIsHeld; nullptr with `error` set when the file cannot be made or locked.
  static std::unique_ptr<HeldFile> hold(const std::filesystem::path& path, std::string& error);
  ~HeldFile();
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  // Removes the file, then lets go of the lock.
  void removeAndRelease();

 private:
  HeldFile(std::filesystem::path path, int fd) : path_(std::move(path)), fd_(fd) {}
  std::filesystem::path path_;
  int fd_ = -1;
};

// True when some process (this one included) holds the file's lock now; false for a file that
// is missing or free.
bool fileIsHeld(const std::filesystem::path& path);

// --- Reading --------------------------------------------------------------------------------

struct [[nodiscard]] ReadResult {
  FileResult status;
  std::vector<std::uint8_t> bytes;
};

// Reads a regular file, at most `limit` bytes of it; the rest is not read.
ReadResult readFileBytes(const std::filesystem::path& path, std::size_t limit);

// When the path names a regular file (through symbolic links), the time it was last written,
// in nanoseconds since 1970; nothing for anything else.
std::optional<std::int64_t> regularFileWriteTime(const std::filesystem::path& path);

// An input opened without blocking: a regular file, or standard input when the caller said so.
// Reads are bounded by what the caller asks for.
class InputFile {
 public:
  // "-" is standard input when allowStandardInput; anything else must be a regular file.
  InputFile(const std::filesystem::path& path, bool allowStandardInput = false);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  const FileResult& status() const { return status_; }
  bool ok() const { return status_.ok(); }
  // The size of a regular file as opened; nullopt for standard input.
  std::optional<std::uint64_t> size() const { return size_; }
  // Appends up to `count` bytes to `out`, fewer only at the end of the file. False (with the
  // status set) on a read error.
  bool read(std::vector<std::uint8_t>& out, std::size_t count);
  // Appends bytes to `out` up to and including the next '\n', at most `count` bytes. Returns
  // false on a read error; an empty append means the end of the file.
  bool readLine(std::string& out, std::size_t count);
  // Back to the first byte, for a second reading; false when the input cannot seek (a pipe).
  bool rewind();

 private:
  bool fill();
  int fd_ = -1;
  bool ownsFd_ = false;
  FileResult status_;
  std::optional<std::uint64_t> size_;
  std::vector<std::uint8_t> buffer_;
  std::size_t bufferStart_ = 0;
  bool ended_ = false;
};

// At most `limit` bytes of `text` for an error message: printable ASCII as it is, anything else
// as \xNN, and "..." when something was left off.
std::string escapedPrefix(std::string_view text, std::size_t limit = 40);

}  // namespace vgasprite
