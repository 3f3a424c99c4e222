// Placeholder until export and import land; removed with them.
#include <cstdio>

#include "app/convert.h"

namespace vgasprite {
int runExport(const ExportOptions&) {
  std::fputs("vgasprite: export is not built yet\n", stderr);
  return 70;
}
int runImport(const ImportOptions&) {
  std::fputs("vgasprite: import is not built yet\n", stderr);
  return 70;
}
}  // namespace vgasprite
