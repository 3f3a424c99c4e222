// The recovery copies as files in the state folder.
#include "session/recovery_store.h"

#include <chrono>
#include <cstdlib>
#include <system_error>

#include "files/strip_file.h"
#include "platform/safe_file.h"

namespace vgasprite {

namespace fs = std::filesystem;

namespace {

// Entry names are made by the journal; anything else in the folder is not ours to list.
bool isEntryName(std::string_view name) {
  // A journal name such as 20261224-031011-4242-0001 has 25 characters. A dot is refused too, so
  // "a.b.qba", whose stem is "a.b", is not listed.
  if (name.empty() || name.size() > 64) return false;
  for (const char c : name)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
          c == '_'))
      return false;
  return true;
}

// Takes no lock of its own: the journal calls it from its worker until that thread is joined, and
// from the ending only afterwards.
class FolderStore final : public RecoveryStore {
 public:
  explicit FolderStore(fs::path folder) : folder_(std::move(folder)) {}

  std::vector<RecoveryEntry> entries() override {
    std::vector<RecoveryEntry> found;
    std::error_code code;
    // A folder that does not exist yet sets `code` and gives an empty list; an error on the way
    // ends the walk and keeps what was found so far.
    for (fs::directory_iterator it(copies(), code), end; !code && it != end; it.increment(code)) {
      const fs::path& path = it->path();
      if (path.extension() != ".qba") continue;
      const std::string name = path.stem().string();
      if (!isEntryName(name)) continue;
      const std::optional<WallTime> written = regularFileWriteTime(path);
      if (!written) continue;
      found.push_back({name, *written});
    }
    return found;
  }

  StoreResult writeCopy(std::string_view name, std::span<const std::uint8_t> bytes) override {
    return write(copyPath(name), bytes);
  }

  StoreResult writeNote(std::string_view name, std::string_view text) override {
    const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
    return write(notePath(name), std::span<const std::uint8_t>(data, text.size()));
  }

  std::optional<std::vector<std::uint8_t>> readCopy(std::string_view name) override {
    ReadResult read = readStripFileBytes(copyPath(name));
    if (!read.status.ok()) return std::nullopt;
    return std::move(read.bytes);
  }

  std::string readNote(std::string_view name) override {
    // A missing note and one that cannot be read both come back as "".
    const ReadResult read = readFileBytes(notePath(name), 64 * 1024);
    if (!read.status.ok()) return "";
    return std::string(read.bytes.begin(), read.bytes.end());
  }

  void remove(std::string_view name) override {
    std::error_code code;
    // The copy goes first: if only the note is left behind, entries() does not list it, since it
    // looks for ".qba" files. Errors are dropped.
    fs::remove(copyPath(name), code);
    fs::remove(notePath(name), code);
  }

  std::optional<WallTime> lastSave() override {
    const ReadResult read = readFileBytes(folder_ / "last-save", 64);
    if (!read.status.ok()) return std::nullopt;
    // strtoll needs the terminating zero that the string adds to the bytes read.
    const std::string text(read.bytes.begin(), read.bytes.end());
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // No digits at all, as in an empty file, counts as no save known; the newline noteSave writes
    // just ends the number.
    if (end == text.c_str()) return std::nullopt;
    return static_cast<WallTime>(value);
  }

  void noteSave(WallTime when) override {
    const std::string text = std::to_string(when) + "\n";
    const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
    (void)write(folder_ / "last-save", std::span<const std::uint8_t>(data, text.size()));
  }

  std::string location(std::string_view name) override { return copyPath(name).string(); }

 private:
  fs::path copies() const { return folder_ / "recovered"; }
  fs::path copyPath(std::string_view name) const { return copies() / (std::string(name) + ".qba"); }
  fs::path notePath(std::string_view name) const { return copies() / (std::string(name) + ".txt"); }

  // Every write comes through here. The sweep runs once per store, ahead of its first write, so a
  // store that only lists or reads never sweeps.
  StoreResult write(const fs::path& path, std::span<const std::uint8_t> bytes) {
    if (!sweptTemporaries_) {
      sweptTemporaries_ = true;
      removeTemporariesOfEndedWriters(copies());
    }
    std::error_code code;
    // The parent is "recovered" for copies and notes but the state folder itself for last-save, so
    // noting a save does not create "recovered".
    if (!createPrivateFolders(path.parent_path(), code))
      return {"cannot create " + path.parent_path().string() + ": " + code.message()};
    const FileResult written = writeFile(path, bytes);
    if (!written.ok()) return {"cannot write " + path.string() + ": " + written.message()};
    return {};
  }

  fs::path folder_;
  bool sweptTemporaries_ = false;
};

}  // namespace

WallTime wallTimeNow() {
  using namespace std::chrono;
  // The clock's own tick differs between platforms, hence the cast. Present times are near 1.8e18,
  // and 64 signed bits reach 9.2e18, the year 2262.
  return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}

// Touches no disk yet: folders are made by the first write.
std::unique_ptr<RecoveryStore> folderRecoveryStore(const fs::path& folder) {
  return std::make_unique<FolderStore>(folder);
}

}  // namespace vgasprite
