// The causes of file errors for the editor's info panel, classic mode's and comfort mode's.
#include "files/file_error_causes.h"

#include <cerrno>

namespace vgasprite {

// Translates a failed file operation, given as a step and an errno value, into text for the info
// panel. The errno decides first, because it is the more precise of the two, and the step serves
// as fallback where the errno has no text of its own. germanCause yields one short German phrase,
// while comfortCause picks a sentence with advice in both languages, from separate tables for
// loading and saving. A second comfortCause explains files that were read but whose content was
// refused.
std::string germanCause(const FileResult& result) {
  if (result.ok()) return "in Ordnung";
  // Reading failedStep is valid only after the ok() check above, since a successful result has no
  // step to give.
  const FileStep step = *result.failedStep;
  switch (result.errorNumber) {
    case ENOENT:
      // The same errno has two meanings: when opening for reading the file itself is missing, but
      // a step that would create the file can only miss its folder.
      return step == FileStep::Open ? "Datei nicht gefunden" : "Ordner nicht gefunden";
    case ENOTDIR:
      return "Pfad ungültig";
    case EACCES:
    case EPERM:
      return "Zugriff verweigert";
    case ENOSPC:
#ifdef EDQUOT
    // EDQUOT, an exhausted quota, is not defined on every platform, hence the guard; it shares the
    // text of a full disk.
    case EDQUOT:
#endif
      return "Datenträger voll";
    case EFBIG:
      return "Datei zu gro\u00df";
    case EROFS:
      return "Datenträger schreibgeschützt";
    case EISDIR:
      return "ist ein Ordner";
    case ENAMETOOLONG:
      return "Name zu lang";
    default:
      break;
  }
  // Reached when the errno is 0 or not listed above, for example EIO: with FileStep::Read it gives
  // "Lesefehler", with FileStep::Flush "Schreibfehler".
  switch (step) {
    case FileStep::Open:
      return "Datei nicht lesbar";
    case FileStep::Read:
      return "Lesefehler";
    case FileStep::Target:
      return "Ziel nicht beschreibbar";
    case FileStep::Create:
      return "Datei nicht anlegbar";
    case FileStep::Backup:
      return "Sicherung gescheitert";
    case FileStep::Write:
    case FileStep::Flush:
      return "Schreibfehler";
    case FileStep::Rename:
      return "Ersetzen gescheitert";
  }
  // The switch has no default, so a compiler can warn when a new FileStep lacks a case; this
  // return covers a value outside the list.
  return "Dateifehler";
}

}  // namespace vgasprite

namespace vgasprite {

namespace {

// Both pointers refer to string literals, which live as long as the program, so a phrase can be
// returned by value without owning anything.
struct CausePhrase {
  const char* en;
  const char* de;
};

// Sentences for a failed load. The step matters only after the errno switch has found nothing.
CausePhrase readCause(int errorNumber, FileStep step) {
  switch (errorNumber) {
    case ENOENT:
      return {"there is no such file. Check the name, or pick one from the list.",
              "diese Datei gibt es nicht. Den Namen pr\u00fcfen oder einen aus der Liste nehmen."};
    case EACCES:
    case EPERM:
      return {"you may not read it. Change its permissions or copy it.",
              "Sie d\u00fcrfen sie nicht lesen. Die Rechte \u00e4ndern oder sie kopieren."};
    // readFileBytes reports EISDIR itself, because opening a folder read-only succeeds on POSIX
    // systems.
    case EISDIR:
      return {"it is a folder. Type the name of a file in it.",
              "das ist ein Ordner. Den Namen einer Datei darin eingeben."};
    case ENAMETOOLONG:
      return {"the name is too long. Type a shorter one.",
              "der Name ist zu lang. Einen k\u00fcrzeren eingeben."};
    case ENOTDIR:
      return {"a part of the path is no folder. Check the name.",
              "ein Teil des Pfads ist kein Ordner. Den Namen pr\u00fcfen."};
    default:
      break;
  }
  // Only a failure in the middle of reading gets its own sentence. The rest share the one below,
  // including the EINVAL that readFileBytes gives for a pipe or a device.
  if (step == FileStep::Read)
    return {"it could not be read to the end. Try again, or copy it first.",
            "sie lie\u00df sich nicht zu Ende lesen. Noch einmal versuchen oder erst kopieren."};
  return {
      "it cannot be opened as a sprite file (a regular file). Pick another one.",
      "sie l\u00e4sst sich nicht als Sprite-Datei (eine normale Datei) \u00f6ffnen. Eine andere "
      "nehmen."};
}

// Takes no step, unlike readCause: the advice for a save depends on the errno alone. A missing
// entry therefore always reads as a missing folder.
CausePhrase writeCause(int errorNumber) {
  switch (errorNumber) {
    case ENOENT:
      return {"its folder does not exist. Type a name in an existing folder.",
              "ihr Ordner existiert nicht. Einen Namen in einem vorhandenen Ordner eingeben."};
    case EACCES:
    case EPERM:
      return {"you may not write there. Save under another name or in another folder.",
              "dort d\u00fcrfen Sie nicht schreiben. Unter anderem Namen oder in einem anderen "
              "Ordner speichern."};
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return {"the disk is full. Make room, or save on another disk. The frames are kept.",
              "der Datentr\u00e4ger ist voll. Platz schaffen oder woanders speichern. Die Bilder "
              "bleiben erhalten."};
    case EROFS:
      return {"the disk is read-only. Save on another disk.",
              "der Datentr\u00e4ger ist schreibgesch\u00fctzt. Woanders speichern."};
    case EISDIR:
      return {"it is a folder. Type a file name.",
              "das ist ein Ordner. Einen Dateinamen eingeben."};
    case ENAMETOOLONG:
      return {"the name is too long. Type a shorter one.",
              "der Name ist zu lang. Einen k\u00fcrzeren eingeben."};
    case ENOTDIR:
      return {"a part of the path is no folder. Check the name.",
              "ein Teil des Pfads ist kein Ordner. Den Namen pr\u00fcfen."};
    // An errno such as EIO, which points to no particular remedy, gets the general advice below.
    default:
      break;
  }
  return {
      "the file could not be written. Try again, or save under another name. The frames "
      "are kept.",
      "die Datei lie\u00df sich nicht schreiben. Noch einmal versuchen oder unter anderem "
      "Namen speichern. Die Bilder bleiben erhalten."};
}

}  // namespace

CauseText comfortCause(const FileResult& result, FileAction action) {
  if (result.ok()) return {"ok", "in Ordnung"};
  // The action has to choose the table, because the same errno asks for different advice: ENOENT
  // means a wrong file name on loading and a missing folder on saving.
  const CausePhrase cause = action == FileAction::Load
                                ? readCause(result.errorNumber, *result.failedStep)
                                : writeCause(result.errorNumber);
  // The literals are copied into strings here, the form that the other comfortCause needs for its
  // assembled text.
  return {cause.en, cause.de};
}

// The length is named unless it equals kStripFileBytes, where quoting it would explain nothing.
// HeaderTooShort always takes the sentence with the length.
CauseText comfortCause(StripProblem problem, std::size_t fileBytes) {
  // Every problem of the content means the same to the user; a file of a sprite's length is
  // told by its header instead.
  if (problem != StripProblem::HeaderTooShort && fileBytes == kStripFileBytes)
    return {"not a sprite file: its content is no sprite's. Pick another file.",
            "keine Sprite-Datei: ihr Inhalt ist kein Sprite. Eine andere Datei nehmen."};
  // Only 1 takes the singular: a file of 1 gives "1 byte", an empty one "0 bytes".
  const std::string bytes = std::to_string(fileBytes);
  return {"not a sprite file: it is " + bytes + (fileBytes == 1 ? " byte" : " bytes") +
              " long. Pick another file.",
          "keine Sprite-Datei: sie ist " + bytes + (fileBytes == 1 ? " Byte" : " Bytes") +
              " lang. Eine andere Datei nehmen."};
}

}  // namespace vgasprite
