// Where the recovery copies live, behind one small interface: a folder of files on the desktop
// (the state folder), the browser's storage in a web page. The journal and the list only speak
// to this interface.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vgasprite {

// Nanoseconds since 1970 on the wall clock.
using WallTime = std::int64_t;
WallTime wallTimeNow();

struct RecoveryEntry {
  std::string name;    // the store's name for it, e.g. "20261224-031011-4242-1"
  WallTime written{};  // when its copy was last written
};

// A store operation that can fail: empty `error` means done.
struct [[nodiscard]] StoreResult {
  std::string error;  // English, names the cause
  bool ok() const { return error.empty(); }
};

class RecoveryStore {
 public:
  virtual ~RecoveryStore() = default;

  // Every entry that holds a copy, in no particular order.
  virtual std::vector<RecoveryEntry> entries() = 0;
  // Replaces the entry's copy (a whole ".qba" file) at once: a reader finds the old or the new
  // bytes, never a part. Creates the entry.
  virtual StoreResult writeCopy(std::string_view name, std::span<const std::uint8_t> bytes) = 0;
  // The entry's description ("key value" lines), kept beside the copy.
  virtual StoreResult writeNote(std::string_view name, std::string_view text) = 0;
  virtual std::optional<std::vector<std::uint8_t>> readCopy(std::string_view name) = 0;
  virtual std::string readNote(std::string_view name) = 0;  // "" when it has none
  virtual void remove(std::string_view name) = 0;
  // The last time any sprite was saved, and noting a save.
  virtual std::optional<WallTime> lastSave() = 0;
  virtual void noteSave(WallTime when) = 0;
  // Where the entry's copy is, for messages.
  virtual std::string location(std::string_view name) = 0;
};

// Copies as recovered/NAME.qba with the note recovered/NAME.txt in the folder (normally the
// state folder, platform/safe_file.h's stateFolder); the time of the last save in last-save.
// Folders are made on the first write, private to the user.
std::unique_ptr<RecoveryStore> folderRecoveryStore(const std::filesystem::path& folder);

}  // namespace vgasprite
