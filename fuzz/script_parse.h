// The fuzz property of the script parser: any text is either refused with one
// "script:LINE: message" and no commands, or read into commands that are each well formed and
// in line order. Only parses; nothing is run and no file is written. Shared by the fuzzer and
// the regression test.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "script/script_host_parser.h"

namespace vgasprite::fuzz {

inline bool isBlankChar(char c) { return c == ' ' || c == '\t'; }

// Returns a string literal naming the first broken rule, or nullptr for a well-formed command, so
// the result stays valid after the command is gone. Only the nomouse case looks at `first`.
inline const char* commandProblem(const ScriptCommand& c, bool first) {
  switch (c.op) {
    case ScriptOp::NoMouse:
      if (!first) return "nomouse accepted after the first command";
      return nullptr;
    case ScriptOp::Mouse:
      return nullptr;
    case ScriptOp::Pass:
      // Both ends count as in range: 1 and 1,000,000,000 are accepted, 0 is not.
      if (c.ticks < 1 || c.ticks > 1'000'000'000) return "a pass count out of range";
      return nullptr;
    case ScriptOp::Key:
      if (c.keys.size() != 1) return "key gave other than one key";
      // A two-byte key string is accepted only when its first byte is zero; every other key must
      // be exactly one byte.
      if (c.keys[0].size() == 2 && c.keys[0][0] == '\0') return nullptr;
      if (c.keys[0].size() != 1) return "key gave a key string of a bad length";
      return nullptr;
    case ScriptOp::Type:
      // The empty test has to come first, because back() on an empty vector is undefined. A lone
      // Enter passes.
      if (c.keys.empty() || c.keys.back() != "\r") return "type does not end with Enter";
      for (const std::string& key : c.keys)
        if (key.size() != 1) return "type gave a key string of a bad length";
      return nullptr;
    case ScriptOp::Mode:
      if (c.mode != EditorMode::Classic && c.mode != EditorMode::Comfort)
        return "a mode of no known name";
      return nullptr;
    case ScriptOp::Lang:
      if (c.language != Language::German && c.language != Language::English)
        return "a language of no known name";
      return nullptr;
    case ScriptOp::Screenshot:
    case ScriptOp::Dump:
    case ScriptOp::Frames:
    case ScriptOp::State:
      // This must stay ahead of the blank test below, which calls front() and back() and needs at
      // least one character.
      if (c.path.empty()) return "an output command without a path";
      if (isBlankChar(c.path.front()) || isBlankChar(c.path.back()))
        return "an output path with blanks around it";
      if (c.path.find('\n') != std::string::npos) return "an output path across lines";
      return nullptr;
  }
  // Reached only when the op matches none of the cases, since each case returns.
  return "a command of no known kind";
}

// "" when the property holds, else what broke.
inline std::string checkScriptParse(std::span<const std::uint8_t> bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const ScriptParse parse = parseScript(text);
  // A final newline counts as opening one more, empty line: "a\nb" and "a\n" both give 2, and
  // empty text gives 1.
  const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
  if (!parse.error.empty()) {
    if (!parse.commands.empty()) return "a refused script kept commands";
    if (parse.error.rfind("script:", 0) != 0) return "an error without the script: prefix";
    // Starts just past the 7 characters of "script:". For "script:12: bad" the scan stops at 9,
    // where ": " must follow, and the number is the 2 characters from 7.
    std::size_t digits = 7;
    while (digits < parse.error.size() && parse.error[digits] >= '0' && parse.error[digits] <= '9')
      ++digits;
    // Having at least one digit here also keeps std::stoi from throwing on an empty string.
    if (digits == 7 || parse.error.compare(digits, 2, ": ") != 0)
      return "an error without its line number";
    const int line = std::stoi(parse.error.substr(7, digits - 7));
    if (line < 1 || line > lines) return "an error names a line the script does not have";
    if (parse.error.find('\n') != std::string::npos) return "an error message across lines";
    return "";
  }
  // Zero doubles as "no command yet": accepted lines start at 1, so `previous == 0` holds for the
  // first command alone.
  int previous = 0;
  for (const ScriptCommand& command : parse.commands) {
    // Equal line numbers fail too, so a line yields at most one command.
    if (command.line <= previous || command.line > lines) return "commands out of line order";
    if (const char* problem = commandProblem(command, previous == 0)) return problem;
    previous = command.line;
  }
  // The same text reads the same way twice.
  const ScriptParse again = parseScript(text);
  if (again.commands.size() != parse.commands.size()) return "a second parse differs";
  return "";
}

}  // namespace vgasprite::fuzz
