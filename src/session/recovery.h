// The recovery copies: sessions that end with frames never saved keep them, the last ten of
// them, so that an accidental Esc, a closed window or a crash loses no work. This is the list
// (newest first, pruned to ten), its text for --list-recovered, the copy --recover opens, and
// the notice at start-up; recovery_journal.h writes the copies.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/editor.h"
#include "platform/canvas.h"
#include "session/recovery_store.h"

namespace vgasprite {

inline constexpr std::size_t kRecoveryCopiesKept = 10;

// What a copy's note says about where its frames came from.
struct RecoveryNote {
  std::string folder;  // the folder Load and Save worked in
  std::string file;    // the sprite's file name last loaded or saved there, "" when none
};
// One line, "vgasprite-note 1 folder=... file=...": each value percent-encoded, so that no
// folder or file name can change what the line says; read back byte for byte.
std::string recoveryNoteText(const RecoveryNote& note);
// Nullopt for anything that is not such a line (then the entry's folder is unknown).
std::optional<RecoveryNote> parseRecoveryNote(std::string_view text);

// A name the journal makes for an entry: "tl5m2a-3ab-1" (the session's start and process in
// base 36, then its entries counted from 1). Also the entry's id.
bool isJournalEntryName(std::string_view name);

// The store's entries, newest first (the time of their last write, then the name).
std::vector<RecoveryEntry> newestFirst(RecoveryStore& store);
// The rotation: of the complete entries the journal made (a name of its own, a copy that loads,
// a note that parses) that no session holds, the newest kRecoveryCopiesKept stay; held entries,
// and any other file, stay too. Then the orphans a day old go (RecoveryStore::sweepOrphans).
void pruneRecoveryCopies(RecoveryStore& store);

// The frames 1..10 that hold a pixel other than 0, as "1-3,7"; "none" when all are empty.
std::string framesUsedText(const FrameStore& frames);
// Local date and time, "2026-12-24 03:10:11".
std::string localTimeText(WallTime when);

// One line per copy, newest first: "ID  N  DATE TIME  frames LIST  FOLDER[  (FILE)]"; a copy
// that no longer loads says so in place of its frames, one a running editor holds says so after
// its folder, and one whose note is missing or does not parse shows "(folder unknown)".
std::string recoveryListText(RecoveryStore& store);

// The copy --recover N opens (1 the newest), or --recover ID, checked to load; nullopt with
// `error` naming why. A copy whose note is missing or does not parse has an empty folder.
struct RecoveredCopy {
  std::string id;
  std::vector<std::uint8_t> bytes;
  RecoveryNote note;
  std::string location;
  WallTime written{};
};
std::optional<RecoveredCopy> recoveredCopy(RecoveryStore& store, int n, std::string& error);
std::optional<RecoveredCopy> recoveredCopy(RecoveryStore& store, std::string_view id,
                                           std::string& error);

// When the newest copy no running editor holds is newer than the last save: the line for
// standard error and the lines of the info panel (code page 437), both naming its id.
struct RecoveryNotice {
  std::string id;
  std::string line;
  std::vector<std::string> panelCp437;
};
std::optional<RecoveryNotice> recoveryNotice(RecoveryStore& store);

// The notice's panel lines in the info panel, rows 17 on, in colour 4; they stay until the
// panel is next cleared.
void showRecoveryNotice(Canvas& canvas, const std::vector<std::string>& panelCp437);

// The copies in the user's state folder; nullptr with `error` naming why when there is none.
std::unique_ptr<RecoveryStore> stateStore(std::string& error);

// --- The command line and the window's start ------------------------------------------------

// The exit statuses of the recovery commands where the state folder is at fault.
inline constexpr int kExitNoStateFolder = 78;  // EX_CONFIG: neither XDG_STATE_HOME nor HOME
inline constexpr int kExitStateRefused = 77;   // EX_NOPERM: the state folder cannot be read
inline constexpr int kExitOutputFailed = 74;   // EX_IOERR: the list cannot be written

// --list-recovered: the list on standard output, or a line on standard error that none is kept.
// Returns the exit status: 0, or one of the above after a line on standard error.
int listRecoveryCopies();

// --recover N or --recover ID: the copy to open and where its frames came from; or, after one
// line on standard error saying why not (none kept, no such copy, damaged, no state folder),
// the exit status.
struct RecoveryToOpen {
  std::filesystem::path path;
  Editor::Origin origin;
};
struct RecoveryLookup {
  std::optional<RecoveryToOpen> copy;
  int status = 0;
};
RecoveryLookup findRecoveryCopy(std::string_view which);

// At the window's start: when the newest copy is newer than the last save, says so on standard
// error and gives the editor the notice for its info panel. The script host leaves this out, so
// that what a script run shows never depends on the copies earlier runs left.
// In comfort mode the editor also keeps the copy as its offer (Enter opens it).
void announceRecoverableWork(Editor& editor);

// Comfort mode's notice of the offer in the info panel: when the copy was written, the file and
// folder it came from, and Enter to open it; it stays until the next key or click.
void postRecoveryOffer(Editor& editor);

}  // namespace vgasprite
