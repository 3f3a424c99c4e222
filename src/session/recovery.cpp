// The list of recovery copies, its text, the copy --recover opens and the start-up notice.
#include "session/recovery.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "files/strip_file.h"
#include "platform/cp437.h"
#include "platform/safe_file.h"

namespace vgasprite {

namespace {

// WallTime counts nanoseconds, so the division leaves whole seconds. localtime_r fills the struct
// given to it, not a buffer shared with other callers.
std::tm localTime(WallTime when) {
  const std::time_t seconds = static_cast<std::time_t>(when / 1'000'000'000);
  std::tm parts{};
  localtime_r(&seconds, &parts);
  return parts;
}

}  // namespace

// One "key value" line per field. An empty file name gets no line, and parseRecoveryNote then
// leaves the field empty, so the note reads back the same.
std::string recoveryNoteText(const RecoveryNote& note) {
  std::string text = "folder " + note.folder + "\n";
  if (!note.file.empty()) text += "file " + note.file + "\n";
  return text;
}

// Tolerant by design of the loop: lines without a blank and unknown keys are passed over, a
// repeated key keeps its last value, and an empty text gives an empty note.
RecoveryNote parseRecoveryNote(std::string_view text) {
  RecoveryNote note;
  while (!text.empty()) {
    // The last line may lack a newline; find then gives npos, which is cut to the text's size
    // here, and the removal below is limited in the same way.
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, space);
    // Only the first blank separates, so "folder my work" gives the value "my work".
    const std::string value(line.substr(space + 1));
    if (key == "folder") note.folder = value;
    if (key == "file") note.file = value;
  }
  return note;
}

// This order defines the numbers users see: the list and --recover both count from it. Equal times
// fall back to the name, so ties come out in the same order on each call.
std::vector<RecoveryEntry> newestFirst(RecoveryStore& store) {
  std::vector<RecoveryEntry> entries = store.entries();
  std::sort(entries.begin(), entries.end(), [](const RecoveryEntry& a, const RecoveryEntry& b) {
    if (a.written != b.written) return a.written > b.written;
    return a.name > b.name;
  });
  return entries;
}

void pruneRecoveryCopies(RecoveryStore& store) {
  const std::vector<RecoveryEntry> entries = newestFirst(store);
  // Starts behind the newest kRecoveryCopiesKept entries; with that many or fewer the loop does
  // nothing.
  for (std::size_t i = kRecoveryCopiesKept; i < entries.size(); ++i) store.remove(entries[i].name);
}

// Joins neighbouring used frames into ranges: with frames 1, 2, 3 and 7 used the text is "1-3,7".
std::string framesUsedText(const FrameStore& frames) {
  std::string text;
  for (int f = 1; f <= kSpriteFrames; ++f) {
    if (!frameUsed(frames, f)) continue;
    int last = f;
    while (last < kSpriteFrames && frameUsed(frames, last + 1)) ++last;
    if (!text.empty()) text += ',';
    text += std::to_string(f);
    if (last > f) text.append("-").append(std::to_string(last));
    // Continues behind the range; the frame after it is already known to be unused or past the
    // end.
    f = last;
  }
  return text.empty() ? "none" : text;
}

std::string localTimeText(WallTime when) {
  const std::tm parts = localTime(when);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
  return text;
}

std::string recoveryListText(RecoveryStore& store) {
  std::string text;
  int n = 0;
  for (const RecoveryEntry& entry : newestFirst(store)) {
    // This text stays when the copy cannot be read or does not decode. The entry is listed all the
    // same, so the numbers still agree with those recoveredCopy accepts.
    std::string frames = "damaged, does not load";
    if (const auto bytes = store.readCopy(entry.name)) {
      FrameStore decoded;
      if (framesFromStripFile(*bytes, decoded).ok()) frames = "frames " + framesUsedText(decoded);
    }
    const RecoveryNote note = parseRecoveryNote(store.readNote(entry.name));
    char number[16];
    std::snprintf(number, sizeof number, "%2d", ++n);
    const std::string parts[] = {number, localTimeText(entry.written), frames,
                                 note.folder.empty() ? "(folder unknown)" : note.folder};
    text.append(parts[0]);
    for (std::size_t i = 1; i < std::size(parts); ++i) text.append("  ").append(parts[i]);
    if (!note.file.empty()) text.append("  (").append(note.file).append(")");
    text.push_back('\n');
  }
  return text;
}

// Here n is 1-based, 1 being the newest copy. On each failure error is set and nothing is
// returned; on success error is left alone.
std::optional<RecoveredCopy> recoveredCopy(RecoveryStore& store, int n, std::string& error) {
  const std::vector<RecoveryEntry> entries = newestFirst(store);
  if (entries.empty()) {
    error = "no recovery copy is kept";
    return std::nullopt;
  }
  // The test for n below 1 comes first, so a negative n is never converted to an unsigned size,
  // where it would become huge.
  if (n < 1 || static_cast<std::size_t>(n) > entries.size()) {
    error = "there is no recovery copy " + std::to_string(n) + " (" +
            std::to_string(entries.size()) + " kept; vgasprite --list-recovered lists them)";
    return std::nullopt;
  }
  const RecoveryEntry& entry = entries[static_cast<std::size_t>(n - 1)];
  RecoveredCopy copy;
  copy.location = store.location(entry.name);
  copy.written = entry.written;
  std::optional<std::vector<std::uint8_t>> bytes = store.readCopy(entry.name);
  if (!bytes) {
    error = "cannot read the recovery copy " + copy.location;
    return std::nullopt;
  }
  // Checked before anything is returned, so a caller gets only bytes that passed checkStripFile,
  // or else the reason they did not.
  const StripCheck check = checkStripFile(*bytes);
  if (!check.ok()) {
    error = "the recovery copy " + copy.location + " does not load: " + describe(check.problem);
    return std::nullopt;
  }
  copy.bytes = std::move(*bytes);
  copy.note = parseRecoveryNote(store.readNote(entry.name));
  return copy;
}

std::optional<RecoveryNotice> recoveryNotice(RecoveryStore& store) {
  const std::vector<RecoveryEntry> entries = newestFirst(store);
  if (entries.empty()) return std::nullopt;
  const WallTime newest = entries.front().written;
  // A save at the same time as the newest copy or later means there is nothing to announce. When
  // no save is recorded, the notice is given.
  if (const std::optional<WallTime> saved = store.lastSave(); saved && *saved >= newest)
    return std::nullopt;
  RecoveryNotice notice;
  const std::string when = localTimeText(newest);
  notice.line =
      "vgasprite: unsaved frames of " + when + " are kept; get them back with: vgasprite --recover";
  const std::tm parts = localTime(newest);
  char date[32];
  // This makes 20 characters, "vom " and 16 for day and time, which is just the width
  // showRecoveryNotice keeps of a line.
  std::strftime(date, sizeof date, "vom %d.%m.%Y %H:%M", &parts);
  const char* const lines[] = {"Ungesicherte Arbeit", date, "ist aufbewahrt.",
                               "Zur\u00fcckholen mit", "vgasprite --recover"};
  // In code page 437 each character is one byte, so cutting a line by bytes later cannot split the
  // umlaut.
  for (const char* line : lines) notice.panelCp437.push_back(cp437FromUtf8(line));
  return notice;
}

void showRecoveryNotice(Canvas& canvas, const std::vector<std::string>& panelCp437) {
  const int textColour = canvas.textColour();
  canvas.setTextColour(4);
  int row = 17;
  // Five lines fill rows 17 to 21. Each starts at column 60 and is cut to 20 characters, so it
  // ends by column 79. The caller's text colour is put back afterwards.
  for (const std::string& line : panelCp437) {
    canvas.setCursor(row++, 60);
    canvas.printText(line.substr(0, 20), LineBreak::Yes);
  }
  canvas.setTextColour(textColour);
}

// A null result means that stateFolder found no folder and error is expected to say why.
std::unique_ptr<RecoveryStore> stateStore(std::string& error) {
  const std::optional<std::filesystem::path> folder = stateFolder(error);
  if (!folder) return nullptr;
  return folderRecoveryStore(*folder);
}

int listRecoveryCopies() {
  std::string error;
  const std::unique_ptr<RecoveryStore> store = stateStore(error);
  if (!store) {
    std::fprintf(stderr, "vgasprite: no recovery copies: %s\n", error.c_str());
    return 1;
  }
  const std::string list = recoveryListText(*store);
  // An empty list is not a failure: the status stays 0, and the message goes to standard error so
  // that standard output carries only list lines.
  if (list.empty()) {
    std::fputs("vgasprite: no recovery copy is kept\n", stderr);
    return 0;
  }
  std::fputs(list.c_str(), stdout);
  return 0;
}

std::optional<RecoveryToOpen> findRecoveryCopy(int n) {
  std::string error;
  const std::unique_ptr<RecoveryStore> store = stateStore(error);
  std::optional<RecoveredCopy> copy;
  // Runs only with a store, so the error printed below comes from whichever step failed, finding
  // the store or picking the copy.
  if (store) copy = recoveredCopy(*store, n, error);
  if (!copy) {
    std::fprintf(stderr, "vgasprite: --recover: %s\n", error.c_str());
    return std::nullopt;
  }
  return RecoveryToOpen{copy->location, {copy->note.folder, copy->note.file}};
}

void announceRecoverableWork(Editor& editor) {
  std::string error;
  const std::unique_ptr<RecoveryStore> store = stateStore(error);
  // Without a store start-up goes on silently. Otherwise the terminal gets the one-line notice and
  // the editor the panel lines, which mainLoop draws after its first full redraw.
  if (!store) return;
  std::optional<RecoveryNotice> notice = recoveryNotice(*store);
  if (!notice) return;
  std::fprintf(stderr, "%s\n", notice->line.c_str());
  editor.startupNotice = std::move(notice->panelCp437);
}

}  // namespace vgasprite
