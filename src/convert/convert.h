// The command-line tools: export of a sprite to PNG or GIF, import of a PNG strip.
#pragma once

#include <optional>
#include <string>

namespace vgasprite {

struct ExportOptions {
  std::string input;
  std::string output;
  std::string frames = "1-10";
  int scale = 1;
  bool transparent = false;
  int delay = 10;  // hundredths of a second
};

struct ImportOptions {
  std::string input;
  std::string output;
};

// Both return a sysexits status and report errors on standard error.
int runExport(const ExportOptions& options);
int runImport(const ImportOptions& options);

}  // namespace vgasprite
