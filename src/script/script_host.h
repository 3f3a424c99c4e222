// The headless host: runs the editor from a script of pointer, key and output commands.
//
// Usage:
//   vgasprite --script FILE        (FILE "-" reads standard input)
//   vgasprite SPRITE.qba --script FILE   (opens the sprite first, as the window does)
//   ScriptRun run = runScriptText("mouse 100 100 left\npass 3\ndump out.raw\n");
//
// One command a line: nomouse, mouse X Y [left] [right], pass [N], key NAME, type TEXT,
// screenshot PATH, dump PATH, frames PATH, state PATH, mode classic|comfort; blank lines and
// '#' lines are skipped. A script starts in classic mode.
// The clock is simulated, so a run is the same every time. Script errors read
// "script:LINE: message" and give exit status 2.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/editor.h"

namespace vgasprite {

class PassHandlers;

inline constexpr int kScriptErrorStatus = 2;

struct ScriptRun {
  int status = 0;
  std::string error;               // "script:LINE: message" for a script error (status 2)
  std::int64_t passesSkipped = 0;  // ticks left out as changing nothing (skipIdlePasses)
};

struct ScriptOptions {
  // Leave out, as the window at rest does, the ticks of a `pass` after one that changed
  // nothing; every output stays the same, long idle stretches just take no time.
  bool skipIdlePasses = false;
  // A sprite file the editor opens at its first pass, as the window does with the file named
  // on the command line.
  std::optional<std::filesystem::path> open;
  // With `open` a recovery copy (vgasprite --recover): where its frames came from.
  std::optional<Editor::Origin> recoveredFrom;
  // Comfort mode's language until a `lang` command; German, so that outputs stay as they are.
  Language language = Language::German;
};

// Parses, then runs the editor on the script host (with other pass handlers for tests).
ScriptRun runScriptText(std::string_view text);
ScriptRun runScriptText(std::string_view text, const ScriptOptions& options);
ScriptRun runScriptText(std::string_view text, PassHandlers& handlers);
ScriptRun runScriptText(std::string_view text, PassHandlers& handlers,
                        const ScriptOptions& options);

// Runs the script at path ("-": standard input); errors go to standard error. Returns the exit
// status: the editor's own when it ends itself, 0 when the script runs out, 2 on a script error.
int runScript(const std::string& path, const ScriptOptions& options = {});

}  // namespace vgasprite
