// Where the recovery copies live, behind one small interface: a folder of files on the desktop
// (the state folder), the browser's storage in a web page. The journal and the list only speak
// to this interface.
//
// An entry is one session's unsaved frames: its copy (a whole ".qba" file) and its note (where
// the frames came from). The note is written before the copy, so no reader finds a journal's
// copy without its note; removing takes the copy first. A running session holds its entry, and
// nothing else removes a held entry.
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
inline constexpr WallTime kWallDay = WallTime{24} * 3600 * 1'000'000'000;

struct RecoveryEntry {
  std::string name;    // the store's name for it, also its id: e.g. "tl5m2a-3ab-1"
  WallTime written{};  // when its copy was last written
  bool held = false;   // a running session holds it
};

// A store operation that can fail: empty `error` means done.
struct [[nodiscard]] StoreResult {
  std::string error;  // English, names the cause
  bool ok() const { return error.empty(); }
};

class RecoveryStore {
 public:
  virtual ~RecoveryStore() = default;

  // Every entry that holds a copy, in no particular order; nullopt with `error` naming why the
  // store cannot be read (an empty store is an empty list).
  virtual std::optional<std::vector<RecoveryEntry>> list(std::string& error) = 0;
  std::vector<RecoveryEntry> entries() {
    std::string ignored;
    return list(ignored).value_or(std::vector<RecoveryEntry>{});
  }
  // Writes the entry as one unit: its note, then its copy, each replaced at once, so a reader
  // finds the old or the new bytes, never a part, and never the copy without a note.
  virtual StoreResult writeEntry(std::string_view name, std::span<const std::uint8_t> bytes,
                                 std::string_view note) = 0;
  // Replaces the copy of an entry whose note is written.
  virtual StoreResult writeCopy(std::string_view name, std::span<const std::uint8_t> bytes) = 0;
  virtual std::optional<std::vector<std::uint8_t>> readCopy(std::string_view name) = 0;
  // The entry's note; nullopt when it has none.
  virtual std::optional<std::string> readNote(std::string_view name) = 0;
  // Removes the copy, then the note (and this session's hold on it).
  virtual void remove(std::string_view name) = 0;
  // This session holds the entry until it lets go or ends: others see it as held.
  virtual StoreResult hold(std::string_view name) = 0;
  virtual void release(std::string_view name) = 0;
  // Removes what entries leave behind with no owner: notes and holds without a copy, not held,
  // written before `olderThan`, and temporary files of writers that are gone.
  virtual void sweepOrphans(WallTime olderThan) = 0;
  // The last time any sprite was saved, and noting a save.
  virtual std::optional<WallTime> lastSave() = 0;
  virtual void noteSave(WallTime when) = 0;
  // Where the entry's copy is, for messages.
  virtual std::string location(std::string_view name) = 0;
  // The folder the store keeps its entries in; Save never writes there. Empty when none.
  virtual std::filesystem::path folder() const = 0;
};

// Copies as recovered/NAME.qba, notes as recovered/NAME.note and holds as recovered/NAME.lock
// in the folder (normally the state folder, stateFolder in platform/safe_file/state_folder.h);
// the time of the last save in last-save. Folders are made on the first write, private to the
// user.
std::unique_ptr<RecoveryStore> folderRecoveryStore(const std::filesystem::path& folder);

}  // namespace vgasprite
