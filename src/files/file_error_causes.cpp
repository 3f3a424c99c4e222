// The German causes of file errors for the editor's info panel.
#include "files/file_error_causes.h"

#include <cerrno>

namespace vgasprite {

std::string germanCause(const FileResult& result) {
  if (result.ok()) return "in Ordnung";
  const FileStep step = *result.failedStep;
  switch (result.errorNumber) {
    case ENOENT:
      return step == FileStep::Open ? "Datei nicht gefunden" : "Ordner nicht gefunden";
    case ENOTDIR:
      return "Pfad ungültig";
    case EACCES:
    case EPERM:
      return "Zugriff verweigert";
    case ENOSPC:
#ifdef EDQUOT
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
  return "Dateifehler";
}

}  // namespace vgasprite
