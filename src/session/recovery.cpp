// The list of recovery copies, its text, the copy --recover opens and the start-up notice.
#include "session/recovery.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "files/strip_file.h"
#include "platform/cp437.h"
#include "platform/safe_file/file_result.h"
#include "platform/safe_file/state_folder.h"

namespace vgasprite {

namespace {

// Lists, prunes, opens and offers the copies of unsaved frames that a RecoveryStore holds. One
// order, newest first, ties the parts together: the list prints positions in it, recoveredCopy
// takes such a position back, and pruning drops from its far end. A copy may carry a one-line note
// of its folder and file; without a valid one it can still be listed and opened. The two commands
// report to standard error and give an exit status, while start-up only fills startupNotice and
// recoveryOffer, which mainLoop then shows.
std::tm localTime(WallTime when) {
  const std::time_t seconds = static_cast<std::time_t>(when / 1'000'000'000);
  std::tm parts{};
  localtime_r(&seconds, &parts);
  return parts;
}

}  // namespace

namespace {

// A note that does not start with exactly this text is refused by parseRecoveryNote, so changing
// it makes the notes already on disk unreadable, and pruning then leaves their copies alone.
constexpr std::string_view kNoteMagic = "vgasprite-note 1";

// Every byte but letters, digits and "/._-~" as %XX: no space, line break or "=" is left.
std::string percentEncoded(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    // Unsigned first: a negative char shifted right would index before the start of kHex. A space,
    // byte 0x20, becomes "%20".
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '/' || c == '.' || c == '_' || c == '-' || c == '~';
    if (plain) {
      out += c;
    } else {
      out += {'%', kHex[byte >> 4], kHex[byte & 15]};
    }
  }
  return out;
}

// The strict reverse of percentEncoded: nullopt for a bare byte the encoder would have escaped,
// for a cut-off escape and for lower-case hex digits.
std::optional<std::string> percentDecoded(std::string_view text) {
  const auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '%') {
      const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                         (c >= '0' && c <= '9') || c == '/' || c == '.' || c == '_' || c == '-' ||
                         c == '~';
      if (!plain) return std::nullopt;
      out += c;
      continue;
    }
    // Both digits must lie within the text: with "%4" the size is 2, so i = 0 already fails.
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = hex(text[i + 1]), low = hex(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    // "%C3" gives 12 * 16 + 3 = 195, the byte 0xC3. The loop's own ++i steps over the "%", the
    // added 2 over its digits.
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

bool isBase36Word(std::string_view word, std::size_t longest) {
  if (word.empty() || word.size() > longest) return false;
  for (const char c : word)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))) return false;
  return true;
}

}  // namespace

// Folder "/art/my work" and file "cat" give "vgasprite-note 1 folder=/art/my%20work file=cat" and
// a line break. Nothing is checked here: a note with an empty or relative folder is written, but
// parseRecoveryNote will not take it back.
std::string recoveryNoteText(const RecoveryNote& note) {
  std::string text(kNoteMagic);
  text += " folder=" + percentEncoded(note.folder);
  if (!note.file.empty()) text += " file=" + percentEncoded(note.file);
  return text + "\n";
}

// Takes " key=value" fields off the front until nothing is left. Any surprise, such as an unknown
// key or a second folder, refuses the whole note rather than giving half of one.
std::optional<RecoveryNote> parseRecoveryNote(std::string_view text) {
  // The closing line break is required, so a note cut short before its end is not taken for a
  // whole one. The size test comes first because back() needs a non-empty text.
  if (text.size() < kNoteMagic.size() + 1 || text.back() != '\n') return std::nullopt;
  text.remove_suffix(1);
  if (text.substr(0, kNoteMagic.size()) != kNoteMagic) return std::nullopt;
  text.remove_prefix(kNoteMagic.size());
  RecoveryNote note;
  bool folderSeen = false;
  while (!text.empty()) {
    if (text.front() != ' ') return std::nullopt;
    text.remove_prefix(1);
    // For the last field find gives npos, and min turns that into the rest of the text. Two spaces
    // in a row give an empty field, which fails for want of "=".
    const std::size_t end = std::min(text.find(' '), text.size());
    const std::string_view field = text.substr(0, end);
    text.remove_prefix(end);
    const std::size_t equals = field.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const std::string_view key = field.substr(0, equals);
    // Only the first "=" divides the field; another one in the value is not a plain byte, and
    // percentDecoded refuses it.
    std::optional<std::string> value = percentDecoded(field.substr(equals + 1));
    if (!value) return std::nullopt;
    if (key == "folder" && !folderSeen) {
      folderSeen = true;
      note.folder = std::move(*value);
    } else if (key == "file" && note.file.empty()) {
      note.file = std::move(*value);
    } else {
      return std::nullopt;
    }
  }
  // The folder is a whole path and the file a name within it, or the note is not ours.
  if (!folderSeen || note.folder.empty() || note.folder.front() != '/') return std::nullopt;
  if (note.file.find('/') != std::string::npos || note.file == "." || note.file == "..")
    return std::nullopt;
  // "%00" decodes to a zero byte, at which a path handed to the system as a C string would end
  // early and name something else.
  if (note.folder.find('\0') != std::string::npos || note.file.find('\0') != std::string::npos)
    return std::nullopt;
  return note;
}

// Accepts two words of 1 to 13 digits or lower-case letters and a count of 1 to 9 digits without a
// leading zero, joined by "-". "a1-b2-12" passes; "a1-b2-012" and "a1-b2" do not. A third "-"
// falls into the count and fails its digit test.
bool isJournalEntryName(std::string_view name) {
  const std::size_t first = name.find('-');
  if (first == std::string_view::npos) return false;
  const std::size_t second = name.find('-', first + 1);
  if (second == std::string_view::npos) return false;
  const std::string_view count = name.substr(second + 1);
  if (count.empty() || count.size() > 9 || count.front() == '0') return false;
  for (const char c : count)
    if (c < '0' || c > '9') return false;
  return isBase36Word(name.substr(0, first), 13) &&
         isBase36Word(name.substr(first + 1, second - first - 1), 13);
}

// Equal times are ordered by name, so that the positions come out the same in the list and in a
// later --recover as long as the store's entries stay as they are.
std::vector<RecoveryEntry> newestFirst(RecoveryStore& store) {
  std::vector<RecoveryEntry> entries = store.entries();
  std::sort(entries.begin(), entries.end(), [](const RecoveryEntry& a, const RecoveryEntry& b) {
    if (a.written != b.written) return a.written > b.written;
    return a.name > b.name;
  });
  return entries;
}

// Keeps the newest kRecoveryCopiesKept copies that would be of use. The loop runs over its own
// sorted vector, so removing from the store does not disturb it.
void pruneRecoveryCopies(RecoveryStore& store) {
  std::size_t kept = 0;
  for (const RecoveryEntry& entry : newestFirst(store)) {
    // An entry skipped here or below is neither counted nor removed: a running editor keeps its
    // copy, a strange name stays untouched, and a damaged copy cannot push a loadable one out.
    if (entry.held || !isJournalEntryName(entry.name)) continue;
    const std::optional<std::string> note = store.readNote(entry.name);
    if (!note || !parseRecoveryNote(*note)) continue;
    const std::optional<std::vector<std::uint8_t>> copy = store.readCopy(entry.name);
    if (!copy || !checkStripFile(*copy).ok()) continue;
    if (++kept > kRecoveryCopiesKept) store.remove(entry.name);
  }
  store.sweepOrphans(wallTimeNow() - kWallDay);
}

// Runs of used frames joined as ranges: with 1, 2, 3 and 5 used the text is "1-3,5", and with no
// frame used "none".
std::string framesUsedText(const FrameStore& frames) {
  std::string text;
  for (int f = 1; f <= kSpriteFrames; ++f) {
    if (!frameUsed(frames, f)) continue;
    int last = f;
    while (last < kSpriteFrames && frameUsed(frames, last + 1)) ++last;
    if (!text.empty()) text += ',';
    text += std::to_string(f);
    if (last > f) text.append("-").append(std::to_string(last));
    // Goes on after the run: for 1-3, f becomes 3 and the loop's ++f makes it 4.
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

// One line for each entry, damaged and held ones included, because recoveredCopy counts them too.
// An empty store gives an empty text, by which listRecoveryCopies knows that there is nothing to
// list.
std::string recoveryListText(RecoveryStore& store) {
  const std::vector<RecoveryEntry> entries = newestFirst(store);
  std::size_t idWidth = 2;
  for (const RecoveryEntry& entry : entries) idWidth = std::max(idWidth, entry.name.size());
  std::string text;
  int n = 0;
  for (const RecoveryEntry& entry : entries) {
    // Stands unless the copy is both read and decoded, so a failure of either kind shows the same
    // words.
    std::string frames = "damaged, does not load";
    if (const auto bytes = store.readCopy(entry.name)) {
      FrameStore decoded;
      if (framesFromStripFile(*bytes, decoded).ok()) frames = "frames " + framesUsedText(decoded);
    }
    const std::optional<std::string> noteText = store.readNote(entry.name);
    const std::optional<RecoveryNote> note = noteText ? parseRecoveryNote(*noteText) : std::nullopt;
    char number[16];
    std::snprintf(number, sizeof number, "%2d", ++n);
    std::string id = entry.name;
    // Only ever pads: idWidth is at least the longest name.
    id.resize(idWidth, ' ');
    // Names as they are, but a line break or a control byte shows as \xNN: one entry, one line.
    const std::string parts[] = {id, number, localTimeText(entry.written), frames,
                                 note ? escapedPrefix(note->folder, 8192) : "(folder unknown)"};
    text.append(parts[0]);
    for (std::size_t i = 1; i < std::size(parts); ++i) text.append("  ").append(parts[i]);
    if (note && !note->file.empty())
      text.append("  (").append(escapedPrefix(note->file, 8192)).append(")");
    if (entry.held) text.append("  (open in a running editor)");
    text.push_back('\n');
  }
  return text;
}

namespace {

// Gives the checked bytes of one entry, or nullopt with the reason in error. The bytes are checked
// before they are moved into the copy, so a copy returned from here has passed checkStripFile.
std::optional<RecoveredCopy> loadedCopy(RecoveryStore& store, const RecoveryEntry& entry,
                                        std::string& error) {
  RecoveredCopy copy;
  copy.id = entry.name;
  copy.location = store.location(entry.name);
  copy.written = entry.written;
  std::optional<std::vector<std::uint8_t>> bytes = store.readCopy(entry.name);
  if (!bytes) {
    error = "cannot read the recovery copy " + copy.location;
    return std::nullopt;
  }
  const StripCheck check = checkStripFile(*bytes);
  if (!check.ok()) {
    error = "the recovery copy " + copy.location + " does not load: " + describe(check.problem);
    return std::nullopt;
  }
  copy.bytes = std::move(*bytes);
  // The note is a help, not a condition: when it is absent or refused, copy.note keeps its
  // defaults and the frames can still be opened.
  if (const std::optional<std::string> note = store.readNote(entry.name)) {
    if (std::optional<RecoveryNote> parsed = parseRecoveryNote(*note))
      copy.note = std::move(*parsed);
  }
  return copy;
}

}  // namespace

// n counts from 1 in the order of the printed list, so n = 1 is the newest copy at index 0.
std::optional<RecoveredCopy> recoveredCopy(RecoveryStore& store, int n, std::string& error) {
  const std::vector<RecoveryEntry> entries = newestFirst(store);
  if (entries.empty()) {
    error = "no recovery copy is kept";
    return std::nullopt;
  }
  // n < 1 is tested first; a negative n cast to size_t would turn into a huge number.
  if (n < 1 || static_cast<std::size_t>(n) > entries.size()) {
    error = "there is no recovery copy " + std::to_string(n) + " (" +
            std::to_string(entries.size()) + " kept; vgasprite --list-recovered lists them)";
    return std::nullopt;
  }
  return loadedCopy(store, entries[static_cast<std::size_t>(n - 1)], error);
}

// The id must match a name in full. Unlike a position, it still means the same copy after others
// have been added or removed.
std::optional<RecoveredCopy> recoveredCopy(RecoveryStore& store, std::string_view id,
                                           std::string& error) {
  for (const RecoveryEntry& entry : store.entries())
    if (entry.name == id) return loadedCopy(store, entry, error);
  error =
      "there is no recovery copy " + escapedPrefix(id) + " (vgasprite --list-recovered lists them)";
  return std::nullopt;
}

// Looks at the newest copy that no running editor holds, and gives nullopt when there is none or
// when a save was made at or after its time. Older copies are not considered then, since that save
// is later than they are as well.
std::optional<RecoveryNotice> recoveryNotice(RecoveryStore& store) {
  const std::vector<RecoveryEntry> entries = newestFirst(store);
  const auto newest = std::find_if(entries.begin(), entries.end(),
                                   [](const RecoveryEntry& entry) { return !entry.held; });
  if (newest == entries.end()) return std::nullopt;
  if (const std::optional<WallTime> saved = store.lastSave(); saved && *saved >= newest->written)
    return std::nullopt;
  RecoveryNotice notice;
  notice.id = newest->name;
  const std::string when = localTimeText(newest->written);
  notice.line = "vgasprite: unsaved frames of " + when +
                " are kept; get them back with: vgasprite --recover " + newest->name;
  const std::tm parts = localTime(newest->written);
  char date[32];
  // "vom ", ten characters of date, a space and five of time make 20, just the width
  // showRecoveryNotice prints.
  std::strftime(date, sizeof date, "vom %d.%m.%Y %H:%M", &parts);
  const std::string lines[] = {"Ungesicherte Arbeit", date,
                               "ist aufbewahrt.",     "Zur\u00fcckholen mit",
                               "vgasprite --recover", newest->name};
  for (const std::string& line : lines) notice.panelCp437.push_back(cp437FromUtf8(line));
  return notice;
}

// Prints from row 17 downwards at column 60, one row a line, so the six lines of recoveryNotice
// end in row 22. The caller's text colour is put back at the end.
void showRecoveryNotice(Canvas& canvas, const std::vector<std::string>& panelCp437) {
  const int textColour = canvas.textColour();
  canvas.setTextColour(4);
  int row = 17;
  for (const std::string& line : panelCp437) {
    canvas.setCursor(row++, 60);
    // Cut by bytes, which are characters here because the lines are already in code page 437;
    // converting to it must come before the cut.
    canvas.printText(line.substr(0, 20), LineBreak::Yes);
  }
  canvas.setTextColour(textColour);
}

// Null, with the reason in error, when there is no state folder. Callers must expect that:
// commandStore reports it, announceRecoverableWork stays silent.
std::unique_ptr<RecoveryStore> stateStore(std::string& error) {
  const std::optional<std::filesystem::path> folder = stateFolder(error);
  if (!folder) return nullptr;
  return folderRecoveryStore(*folder);
}

namespace {

// The user's store for a command, or the status and the line that say why there is none.
std::unique_ptr<RecoveryStore> commandStore(const char* who, int& status) {
  std::string error;
  std::unique_ptr<RecoveryStore> store = stateStore(error);
  if (!store) {
    std::fprintf(stderr, "vgasprite: %s: no state folder: %s\n", who, error.c_str());
    status = kExitNoStateFolder;
    return nullptr;
  }
  // Tried before the store is handed out, so that a folder that cannot be read ends with a status
  // of its own instead of looking like an empty list.
  if (!store->list(error)) {
    std::fprintf(stderr, "vgasprite: %s: the state folder cannot be read: %s\n", who,
                 error.c_str());
    status = kExitStateRefused;
    return nullptr;
  }
  return store;
}

}  // namespace

int listRecoveryCopies() {
  int status = 0;
  const std::unique_ptr<RecoveryStore> store = commandStore("--list-recovered", status);
  if (!store) return status;
  const std::string list = recoveryListText(*store);
  if (list.empty()) {
    // Told on standard error, so standard output stays empty for a program reading the list;
    // having no copies counts as success.
    std::fputs("vgasprite: no recovery copy is kept\n", stderr);
    return 0;
  }
  const bool written = std::fputs(list.c_str(), stdout) >= 0;
  // fputs may only fill the buffer, and a full disk can show up as late as the flush. Without
  // fflush here the command could return 0 for a list that was never written.
  if (std::fflush(stdout) != 0 || !written || std::ferror(stdout)) {
    std::fprintf(stderr, "vgasprite: --list-recovered: cannot write the list: %s\n",
                 std::strerror(errno));
    return kExitOutputFailed;
  }
  return 0;
}

// Digits alone are a position in the list, anything else an id; an empty argument goes the way of
// an id. Without a copy, lookup.status says why.
RecoveryLookup findRecoveryCopy(std::string_view which) {
  RecoveryLookup lookup;
  const std::unique_ptr<RecoveryStore> store = commandStore("--recover", lookup.status);
  if (!store) return lookup;
  std::string error;
  std::optional<RecoveredCopy> copy;
  const bool number = !which.empty() && which.find_first_not_of("0123456789") == std::string::npos;
  if (number) {
    // std::stoi throws on a number too large for int, so seven digits or more become 1000000
    // unread, which then fails the range test of recoveredCopy unless that many copies are kept.
    const int n = which.size() > 6 ? 1'000'000 : std::stoi(std::string(which));
    copy = recoveredCopy(*store, n, error);
  } else {
    copy = recoveredCopy(*store, which, error);
  }
  if (!copy) {
    std::fprintf(stderr, "vgasprite: --recover: %s\n", error.c_str());
    lookup.status = 66;  // EX_NOINPUT
    return lookup;
  }
  lookup.copy = RecoveryToOpen{copy->location, {copy->note.folder, copy->note.file}};
  return lookup;
}

// Start-up must not fail over this, so a missing store or notice just returns. Both forms are
// filled here; mainLoop posts the offer in comfort mode and otherwise prints the panel lines.
void announceRecoverableWork(Editor& editor) {
  std::string error;
  const std::unique_ptr<RecoveryStore> store = stateStore(error);
  if (!store) return;
  std::optional<RecoveryNotice> notice = recoveryNotice(*store);
  if (!notice) return;
  std::fprintf(stderr, "%s\n", notice->line.c_str());
  editor.startupNotice = std::move(notice->panelCp437);
  // The store is read anew by id, and the copy may fail to load. Then no offer is made, and the
  // panel lines are shown in comfort mode too.
  if (std::optional<RecoveredCopy> copy = recoveredCopy(*store, notice->id, error))
    editor.recoveryOffer = Editor::RecoveryOffer{
        copy->location, {copy->note.folder, copy->note.file}, localTimeText(copy->written)};
}

namespace {

constexpr Phrase kOfferKept{"Unsaved frames of %s are kept,",
                            "Ungesicherte Bilder vom %s sind aufbewahrt,"};
constexpr Phrase kOfferFile{"from %s", "aus %s"};
constexpr Phrase kOfferNoFile{"(no file name)", "(ohne Dateinamen)"};
constexpr Phrase kOfferFolder{"in %s", "in %s"};
constexpr Phrase kOfferFolderUnknown{"(folder unknown)", "(Ordner unbekannt)"};
constexpr Phrase kOfferAnswer{"Enter opens them; any other key goes on.",
                              "Enter \u00f6ffnet sie, jede andere Taste arbeitet weiter."};

// Replaces the first "%s" only and does not look at the value again, so a file name that itself
// contains "%s" comes out unchanged.
std::string filled(const Editor& editor, Phrase phrase, std::string_view value) {
  std::string text(editor.say(phrase));
  const std::size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, value);
  return text;
}

// A long folder keeps its end, which names it best; the panel has three lines for it.
std::string shortFolder(const std::string& folder) {
  // "in " and "..." take 6 characters, so with this many kept a shortened folder fills exactly
  // three lines.
  constexpr std::size_t kKept = 3 * kMessageColumns - 6;
  return folder.size() <= kKept ? folder : "..." + folder.substr(folder.size() - kKept);
}

}  // namespace

// Leaves recoveryOffer set, so mainLoop posts the message again after a full redraw for as long as
// the offer stands.
void postRecoveryOffer(Editor& editor) {
  if (!editor.recoveryOffer) return;
  const Editor::RecoveryOffer& offer = *editor.recoveryOffer;
  // localTimeText gives 19 characters; the first 16 leave out the seconds.
  const std::string when = offer.written.substr(0, 16);
  const Editor::Origin& origin = offer.origin;
  postMessageText(
      editor,
      {filled(editor, kOfferKept, when),
       origin.fileName.empty() ? std::string(editor.say(kOfferNoFile))
                               : filled(editor, kOfferFile, origin.fileName),
       origin.folder.empty() ? std::string(editor.say(kOfferFolderUnknown))
                             : filled(editor, kOfferFolder, shortFolder(origin.folder.string())),
       std::string(editor.say(kOfferAnswer))},
      MessageKind::RecoveryOffer);
}

}  // namespace vgasprite
