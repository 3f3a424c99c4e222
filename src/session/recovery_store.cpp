// The recovery copies as files in the state folder.
#include "session/recovery_store.h"

#include <chrono>
#include <cstdlib>
#include <map>
#include <system_error>

#include "files/strip_file.h"
#include "platform/safe_file/held_file.h"
#include "platform/safe_file/input_file.h"
#include "platform/safe_file/state_folder.h"
#include "platform/safe_file/temporary_files.h"
#include "platform/safe_file/write_file.h"

namespace vgasprite {

namespace fs = std::filesystem;

namespace {

// Entry names are made by the journal; anything else in the folder is not ours to list.
bool isEntryName(std::string_view name) {
  // Letters, digits, '-' and '_' only, 1 to 64 of them: "tl5m2a-3ab-1" passes, while the stem
  // "a.b" of "a.b.qba" does not.
  if (name.empty() || name.size() > 64) return false;
  for (const char c : name)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
          c == '_'))
      return false;
  return true;
}

// A view, not a copy: the text has to outlive the span.
std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// An entry is up to three files in one folder: NAME.qba (the copy), NAME.note and NAME.lock. Only
// the .qba makes it an entry that list() returns. There is no mutex here, so calls must not
// overlap; the journal uses its store from the worker, and from the ending only after the join.
class FolderStore final : public RecoveryStore {
 public:
  explicit FolderStore(fs::path folder) : folder_(std::move(folder)) {}

  std::optional<std::vector<RecoveryEntry>> list(std::string& error) override {
    std::vector<RecoveryEntry> found;
    std::error_code code;
    fs::directory_iterator it(copies(), code);
    if (code) {
      // No folder yet means nothing was ever kept: an empty list, not an error. Other failures
      // give nullopt with the reason.
      if (code == std::errc::no_such_file_or_directory) return found;
      error = "cannot read " + copies().string() + ": " + code.message();
      return std::nullopt;
    }
    for (fs::directory_iterator end; it != end; it.increment(code)) {
      if (code) {
        error = "cannot read " + copies().string() + ": " + code.message();
        return std::nullopt;
      }
      const fs::path& path = it->path();
      if (path.extension() != ".qba") continue;
      const std::string name = path.stem().string();
      if (!isEntryName(name)) continue;
      const std::optional<WallTime> written = regularFileWriteTime(path);
      // A path that yields no write time is left out; it does not fail the whole list.
      if (!written) continue;
      found.push_back({name, *written, isHeld(name)});
    }
    return found;
  }

  StoreResult writeEntry(std::string_view name, std::span<const std::uint8_t> bytes,
                         std::string_view note) override {
    // The note goes first: a stop between the two writes leaves a note without a copy, which
    // list() passes over and sweepOrphans() later clears. The other order could leave a listed
    // copy whose folder is unknown.
    if (StoreResult result = write(notePath(name), bytesOf(note)); !result.ok()) return result;
    return write(copyPath(name), bytes);
  }

  StoreResult writeCopy(std::string_view name, std::span<const std::uint8_t> bytes) override {
    return write(copyPath(name), bytes);
  }

  std::optional<std::vector<std::uint8_t>> readCopy(std::string_view name) override {
    ReadResult read = readStripFileBytes(copyPath(name));
    if (!read.status.ok()) return std::nullopt;
    // A member is not moved on return by itself; without the move the whole copy would be
    // duplicated.
    return std::move(read.bytes);
  }

  std::optional<std::string> readNote(std::string_view name) override {
    const ReadResult read = readFileBytes(notePath(name), 64 * 1024);
    if (!read.status.ok()) return std::nullopt;
    return std::string(read.bytes.begin(), read.bytes.end());
  }

  // The lock goes last, so the entry stays held while its files disappear. A lock held elsewhere
  // is left in place. Failures are not reported.
  void remove(std::string_view name) override {
    std::error_code code;
    fs::remove(copyPath(name), code);
    fs::remove(notePath(name), code);
    if (const auto held = holds_.find(std::string(name)); held != holds_.end()) {
      held->second->removeAndRelease();
      holds_.erase(held);
    } else if (!fileIsHeld(lockPath(name))) {
      fs::remove(lockPath(name), code);
    }
  }

  StoreResult hold(std::string_view name) override {
    // Holding a name twice succeeds and keeps the first hold.
    if (holds_.count(std::string(name)) > 0) return {};
    std::error_code code;
    // The lock file lies in the copies' folder, so that must exist first, even before the first
    // write.
    if (!createPrivateFolders(copies(), code))
      return {"cannot create " + copies().string() + ": " + code.message()};
    std::string error;
    std::unique_ptr<HeldFile> held = HeldFile::hold(lockPath(name), error);
    if (!held) return {error};
    holds_.emplace(std::string(name), std::move(held));
    return {};
  }

  // Gives up the hold and leaves the copy and note where they are; a name not held here is
  // ignored.
  void release(std::string_view name) override {
    const auto held = holds_.find(std::string(name));
    if (held == holds_.end()) return;
    held->second->removeAndRelease();
    holds_.erase(held);
  }

  // Removes a note or lock only when it is older than the limit, has no copy beside it and is held
  // by nobody. The age matters because hold() and writeEntry() create the lock and the note before
  // the copy, so a fresh one may belong to an entry still being made.
  void sweepOrphans(WallTime olderThan) override {
    removeTemporariesOfEndedWriters(copies(), olderThan);
    std::error_code code;
    for (fs::directory_iterator it(copies(), code), end; !code && it != end; it.increment(code)) {
      const fs::path& path = it->path();
      if (path.extension() != ".note" && path.extension() != ".lock") continue;
      const std::string name = path.stem().string();
      if (!isEntryName(name) || holds_.count(name) > 0) continue;
      const std::optional<WallTime> written = regularFileWriteTime(path);
      if (!written || *written >= olderThan) continue;
      if (regularFileWriteTime(copyPath(name)) || fileIsHeld(lockPath(name))) continue;
      std::error_code ignored;
      fs::remove(path, ignored);
    }
  }

  std::optional<WallTime> lastSave() override {
    const ReadResult read = readFileBytes(folder_ / "last-save", 64);
    if (!read.status.ok()) return std::nullopt;
    // strtoll needs a terminated string, which the raw bytes are not. It stops at the newline
    // noteSave() adds: "1500000000\n" gives 1500000000.
    const std::string text(read.bytes.begin(), read.bytes.end());
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str()) return std::nullopt;
    return static_cast<WallTime>(value);
  }

  void noteSave(WallTime when) override {
    const std::string text = std::to_string(when) + "\n";
    (void)write(folder_ / "last-save", bytesOf(text));
  }

  std::string location(std::string_view name) override { return copyPath(name).string(); }

  fs::path folder() const override { return folder_; }

 private:
  // For "tl5m2a-3ab-1" the copy is recovered/tl5m2a-3ab-1.qba under the state folder; list() gets
  // the name back with stem().
  fs::path copies() const { return folder_ / "recovered"; }
  fs::path copyPath(std::string_view name) const { return copies() / (std::string(name) + ".qba"); }
  fs::path notePath(std::string_view name) const {
    return copies() / (std::string(name) + ".note");
  }
  fs::path lockPath(std::string_view name) const {
    return copies() / (std::string(name) + ".lock");
  }
  bool isHeld(const std::string& name) {
    return holds_.count(name) > 0 || fileIsHeld(lockPath(name));
  }

  StoreResult write(const fs::path& path, std::span<const std::uint8_t> bytes) {
    // Leftover temporaries are swept once per store, before its first write, so a store that only
    // reads does not trigger this.
    if (!sweptTemporaries_) {
      sweptTemporaries_ = true;
      removeTemporariesOfEndedWriters(copies());
    }
    std::error_code code;
    if (!createPrivateFolders(path.parent_path(), code))
      return {"cannot create " + path.parent_path().string() + ": " + code.message()};
    const FileResult written = writeFile(path, bytes);
    if (!written.ok()) return {"cannot write " + path.string() + ": " + written.message()};
    return {};
  }

  fs::path folder_;
  bool sweptTemporaries_ = false;
  // The locks this store itself holds, by entry name; an element lives from hold() to release() or
  // remove().
  std::map<std::string, std::unique_ptr<HeldFile>> holds_;
};

}  // namespace

// Nanoseconds since the system clock's epoch, not the steady clock: the value is stored by
// noteSave() and has to mean the same in a later run.
WallTime wallTimeNow() {
  using namespace std::chrono;
  return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}

// Touches no disk: the folders are created by the first hold or write.
std::unique_ptr<RecoveryStore> folderRecoveryStore(const fs::path& folder) {
  return std::make_unique<FolderStore>(folder);
}

}  // namespace vgasprite
