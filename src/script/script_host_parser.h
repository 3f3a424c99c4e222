// The script's command format: the commands one line each, read and checked line by line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/comfort.h"

namespace vgasprite {

// Bounds of what a script may be: a line, the whole script, the text of one `type`.
inline constexpr std::size_t kScriptLineBytes = 64 * 1024;
inline constexpr std::size_t kScriptBytes = std::size_t{16} << 20;
inline constexpr std::size_t kTypeTextCharacters = 4096;

enum class ScriptOp {
  NoMouse,
  Mouse,
  Pass,
  Key,
  Type,
  Screenshot,
  Dump,
  Frames,
  State,
  Mode,
  Lang
};

struct ScriptCommand {
  ScriptOp op = ScriptOp::Pass;
  int line = 0;               // 1-based line of the script
  std::int16_t x = 0, y = 0;  // mouse
  bool left = false, right = false;
  std::int64_t ticks = 1;         // pass
  std::vector<std::string> keys;  // key, type: code page 437 key strings, in order
  std::string path;               // screenshot, dump, frames, state
  EditorMode mode = EditorMode::Classic;
  Language language = Language::German;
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

}  // namespace vgasprite
