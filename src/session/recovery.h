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
std::string recoveryNoteText(const RecoveryNote& note);
RecoveryNote parseRecoveryNote(std::string_view text);

// The store's entries, newest first (the time of their last write, then the name).
std::vector<RecoveryEntry> newestFirst(RecoveryStore& store);
// Removes every entry past the newest kRecoveryCopiesKept.
void pruneRecoveryCopies(RecoveryStore& store);

// The frames 1..10 that hold a pixel other than 0, as "1-3,7"; "none" when all are empty.
std::string framesUsedText(const FrameStore& frames);
// Local date and time, "2026-12-24 03:10:11".
std::string localTimeText(WallTime when);

// One line per copy, newest first: "N  DATE TIME  frames LIST  FOLDER[  (FILE)]"; a copy that
// no longer loads says so in place of its frames.
std::string recoveryListText(RecoveryStore& store);

// The copy --recover N opens (1 the newest), checked to load; nullopt with `error` naming why.
struct RecoveredCopy {
  std::vector<std::uint8_t> bytes;
  RecoveryNote note;
  std::string location;
  WallTime written{};
};
std::optional<RecoveredCopy> recoveredCopy(RecoveryStore& store, int n, std::string& error);

// When the newest copy is newer than the last save: the line for standard error and the
// lines of the info panel (code page 437).
struct RecoveryNotice {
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

// --list-recovered: the list on standard output, or a line on standard error that none is kept.
// Returns the exit status (0; 1 when there is no state folder).
int listRecoveryCopies();

// --recover N: the copy to open and where its frames came from; nullopt after one line on
// standard error saying why not (none kept, no such number, damaged).
struct RecoveryToOpen {
  std::filesystem::path path;
  Editor::Origin origin;
};
std::optional<RecoveryToOpen> findRecoveryCopy(int n);

// At the window's start: when the newest copy is newer than the last save, says so on standard
// error and gives the editor the notice for its info panel. The script host leaves this out, so
// that what a script run shows never depends on the copies earlier runs left.
void announceRecoverableWork(Editor& editor);

}  // namespace vgasprite
