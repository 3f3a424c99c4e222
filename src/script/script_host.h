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

#include "core/comfort.h"
#include "core/editor.h"

namespace vgasprite {

class PassHandlers;

inline constexpr int kScriptErrorStatus = 2;
// Bounds of what a script may be: a line, the whole script, the text of one `type`.
inline constexpr std::size_t kScriptLineBytes = 64 * 1024;
inline constexpr std::size_t kScriptBytes = std::size_t{16} << 20;
inline constexpr std::size_t kTypeTextCharacters = 4096;

enum class ScriptOp { NoMouse, Mouse, Pass, Key, Type, Screenshot, Dump, Frames, State, Mode };

struct ScriptCommand {
  ScriptOp op = ScriptOp::Pass;
  int line = 0;               // 1-based line of the script
  std::int16_t x = 0, y = 0;  // mouse
  bool left = false, right = false;
  std::int64_t ticks = 1;         // pass
  std::vector<std::string> keys;  // key, type: code page 437 key strings, in order
  std::string path;               // screenshot, dump, frames, state
  EditorMode mode = EditorMode::Classic;
};

struct ScriptParse {
  std::vector<ScriptCommand> commands;
  std::string error;  // "script:LINE: message"; empty when the whole script is understood
};

// Reads the whole script; stops at the first line it cannot understand.
ScriptParse parseScript(std::string_view text);

// A script's lines one at a time, without their line breaks: from text in memory, or from a
// file read as the script runs, so that what a script costs is bounded by its longest line.
class ScriptLines {
 public:
  virtual ~ScriptLines() = default;
  // The next line; nullopt at the end, or with `error` ("script:LINE: ...") when it cannot be
  // read. The view holds until the next call.
  virtual std::optional<std::string_view> next(std::string& error) = 0;
  // Back to the first line; false when the lines cannot be read again.
  virtual bool rewind() = 0;
};

// The commands of a script, read line by line: `check` reads every line once and stops at the
// first it cannot understand, so that a script with an error never starts the editor; then the
// commands come one at a time as the script runs.
class ScriptReader {
 public:
  explicit ScriptReader(ScriptLines& lines) : lines_(lines) {}
  // "" when every line is understood (the reader is then back at the start), else
  // "script:LINE: message".
  std::string check();
  // The next command without taking it; nullptr at the end or on an error (then `error`).
  const ScriptCommand* peek();
  // Takes the next command; nullopt at the end or on an error (then `error`).
  std::optional<ScriptCommand> take() {
    if (!peek()) return std::nullopt;
    std::optional<ScriptCommand> taken = std::move(next_);
    next_.reset();
    return taken;
  }
  const std::string& error() const { return error_; }

 private:
  std::optional<ScriptCommand> read();
  void restart();

  ScriptLines& lines_;
  int lineNumber_ = 0;
  int commands_ = 0;
  std::optional<ScriptCommand> next_;
  bool ended_ = false;
  std::string error_;
};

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
