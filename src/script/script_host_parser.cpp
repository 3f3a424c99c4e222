// Reading a script into commands, so that every line is checked before the editor starts.
#include "script/script_host_parser.h"

#include <array>
#include <charconv>
#include <optional>
#include <utility>

#include "platform/cp437.h"
#include "platform/key_codes.h"
#include "platform/safe_file/file_result.h"

namespace vgasprite {

namespace {

// Upper bound of N in `pass N`; number() refuses anything above it.
constexpr std::int64_t kMaxTicks = 1'000'000'000;

// Thrown by the helpers below parseLine and caught in parseScript and ScriptReader::read, which
// know the line number and put "script:LINE: " in front. Messages thrown here therefore carry no
// number of their own.
struct LineError {
  std::string message;
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Runs of blanks count as one separator, so no word is ever empty. The results are views into text
// and last only as long as its buffer does.
std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isBlank(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !isBlank(text[i])) ++i;
    if (i > start) out.push_back(text.substr(start, i - start));
  }
  return out;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// What the script said, quoted for an error message: a short prefix, control and binary bytes
// escaped, so a huge or binary token cannot flood the terminal.
std::string quoted(std::string_view text) { return "'" + escapedPrefix(text) + "'"; }

// Reads a whole word as a decimal number within low..high, both included. from_chars takes a
// leading '-' but no '+', so "+5" is a bad number.
std::int64_t number(std::string_view word, std::int64_t low, std::int64_t high,
                    std::string_view what) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // A number too large even for 64 bits gets the same message as one outside low..high; value was
  // not set in that case, so this test has to come before the one on value.
  if (error == std::errc::result_out_of_range)
    throw LineError{std::string(what) + " " + escapedPrefix(word) + " is out of range " +
                    std::to_string(low) + ".." + std::to_string(high)};
  // Stopping before the end of the word is an error too: "12x" parses as 12 but leaves the "x".
  if (error != std::errc() || end != word.data() + word.size())
    throw LineError{"bad number " + quoted(word) + " for " + std::string(what)};
  if (value < low || value > high)
    throw LineError{std::string(what) + " " + escapedPrefix(word) + " is out of range " +
                    std::to_string(low) + ".." + std::to_string(high)};
  return value;
}

// The key string of one named key or one character, as readKey gives it.
std::string keyString(std::string_view name) {
  static constexpr std::pair<std::string_view, unsigned char> kPlain[] = {
      {"esc", kEscCode},
      {"enter", kEnterCode},
      {"backspace", kBackspaceCode},
      {"tab", kTabCode},
      {"space", kSpaceCode}};
  static constexpr std::pair<std::string_view, unsigned char> kExtended[] = {
      {"home", kHomeScan},   {"up", kUpScan},     {"pgup", kPageUpScan}, {"left", kLeftScan},
      {"right", kRightScan}, {"end", kEndScan},   {"down", kDownScan},   {"pgdn", kPageDownScan},
      {"ins", kInsertScan},  {"del", kDeleteScan}};
  // Comfort mode's undo and redo; Ctrl+Shift+Z gives the redo key as Ctrl+Y does.
  static const std::pair<std::string_view, const std::string*> kControl[] = {
      {"ctrl+z", &kUndoKey},       {"ctrl+y", &kRedoKey},         {"ctrl+shift+z", &kRedoKey},
      {"ctrl+s", &kQuickSaveKey},  {"ctrl+shift+s", &kSaveAsKey}, {"ctrl+c", &kCopyFrameKey},
      {"ctrl+v", &kPasteFrameKey}, {"ctrl+e", &kExportKey}};
  // A single character is tried before the names, and before lowering, so "A" and "a" stay
  // different keys. The length test is in bytes: "é" is one character of two bytes and passes,
  // while "f1" decodes to "f" of length 1 and goes on to the tables.
  const std::optional<DecodedChar> first = decodeUtf8(name);
  if (first && first->length == name.size()) {
    const std::optional<unsigned char> code = cp437FromCodePoint(first->codePoint);
    if (!code) throw LineError{"key " + quoted(name) + " is not a character of code page 437"};
    return std::string(1, static_cast<char>(*code));
  }
  // Names match in either case ("Esc", "PGUP"). Only A to Z are changed, so the table entries must
  // be written in lower case.
  std::string lower(name);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (const auto& [n, code] : kPlain)
    if (lower == n) return plainKey(code);
  for (const auto& [n, code] : kExtended)
    if (lower == n) return extendedKey(code);
  static constexpr std::string_view kFunctionKeys[] = {"f1", "f2", "f3", "f4", "f5",
                                                       "f6", "f7", "f8", "f9", "f10"};
  // Relies on the scan codes of F1 to F10 being consecutive: "f3" is at i = 2 and gives kF1Scan +
  // 2.
  for (std::size_t i = 0; i < std::size(kFunctionKeys); ++i)
    if (lower == kFunctionKeys[i]) return extendedKey(static_cast<unsigned char>(kF1Scan + i));
  for (const auto& [n, key] : kControl)
    if (lower == n) return *key;
  if (!isValidUtf8(name)) throw LineError{"key name is not valid UTF-8"};
  throw LineError{"unknown key " + quoted(name) +
                  " (a single character, or esc enter backspace tab space left right up down "
                  "home end pgup pgdn ins del f1..f10 ctrl+z ctrl+y ctrl+shift+z ctrl+s "
                  "ctrl+shift+s ctrl+c ctrl+v ctrl+e)"};
}

// One key string per character, then Enter, so "type ab" queues three keys and "type" alone just
// Enter.
std::vector<std::string> typedKeys(std::string_view text) {
  std::vector<std::string> keys;
  while (!text.empty()) {
    // Tested only while text is left, so a text of exactly kTypeTextCharacters passes and the
    // closing Enter is not counted.
    if (keys.size() == kTypeTextCharacters)
      throw LineError{"type: the text is longer than " + std::to_string(kTypeTextCharacters) +
                      " characters"};
    const std::optional<DecodedChar> c = decodeUtf8(text);
    if (!c) throw LineError{"type: the text is not valid UTF-8"};
    const std::optional<unsigned char> code = cp437FromCodePoint(c->codePoint);
    if (!code)
      throw LineError{"type: " + quoted(text.substr(0, c->length)) +
                      " is not a character of code page 437"};
    keys.emplace_back(1, static_cast<char>(*code));
    text.remove_prefix(c->length);
  }
  keys.push_back(kEnterKey);
  return keys;
}

// allowed counts the command word itself: for "pass 3 4" with allowed = 2, the message quotes
// w[2], the "4".
void noMoreWords(const std::vector<std::string_view>& w, std::size_t allowed) {
  if (w.size() > allowed)
    throw LineError{"unexpected " + quoted(w[allowed]) + " after " + std::string(w[0])};
}

// text must start with a word, as commandText hands it over: w[0] is read unchecked, and rest is
// cut by the length of the name from the start of text.
ScriptCommand parseLine(std::string_view text, bool first) {
  const std::vector<std::string_view> w = words(text);
  const std::string_view name = w[0];
  // The argument of type and the paths: everything after the command word and one blank.
  const std::string_view rest = text.size() > name.size() ? text.substr(name.size() + 1) : "";
  ScriptCommand command;
  if (name == "nomouse") {
    // first refers to commands, not lines, so comments and blank lines may stand before nomouse.
    if (!first) throw LineError{"nomouse must be the first command"};
    noMoreWords(w, 1);
    command.op = ScriptOp::NoMouse;
  } else if (name == "mouse") {
    if (w.size() < 3) throw LineError{"mouse needs X and Y"};
    command.op = ScriptOp::Mouse;
    // The limits are those of int16_t, so the cast loses nothing. A point off the screen is
    // accepted here; the host clamps it to the pointer's range when the status is read.
    command.x = static_cast<std::int16_t>(number(w[1], -32768, 32767, "X"));
    command.y = static_cast<std::int16_t>(number(w[2], -32768, 32767, "Y"));
    // Alt held with the buttons: comfort mode's colour pick with the left button.
    static constexpr std::pair<std::string_view, bool ScriptCommand::*> kButtons[] = {
        {"left", &ScriptCommand::left},
        {"right", &ScriptCommand::right},
        {"middle", &ScriptCommand::middle},
        {"alt", &ScriptCommand::alt}};
    for (std::size_t i = 3; i < w.size(); ++i) {
      bool ScriptCommand::*button = nullptr;
      for (const auto& [n, field] : kButtons)
        if (w[i] == n) button = field;
      // Buttons may come in any order but only once each: in "mouse 5 5 left left" the second
      // "left" finds its field already set and is refused like an unknown word.
      if (button == nullptr || command.*button)
        throw LineError{"mouse: expected left, right, middle or alt, got " + quoted(w[i])};
      command.*button = true;
    }
  } else if (name == "pass") {
    noMoreWords(w, 2);
    command.op = ScriptOp::Pass;
    // The lower limit of 1 matters to the host: takeInput subtracts one right after loading the
    // count and loads the next only at exactly 0, so a count of 0 would run on below zero and no
    // later command would be reached.
    if (w.size() == 2) command.ticks = number(w[1], 1, kMaxTicks, "pass count");
  } else if (name == "key") {
    if (w.size() < 2) throw LineError{"key needs a key name"};
    noMoreWords(w, 2);
    command.op = ScriptOp::Key;
    command.keys.push_back(keyString(w[1]));
  } else if (name == "mode") {
    if (w.size() < 2) throw LineError{"mode needs classic or comfort"};
    noMoreWords(w, 2);
    const std::optional<EditorMode> mode = modeFromName(w[1]);
    if (!mode) throw LineError{"mode: expected classic or comfort, got " + quoted(w[1])};
    command.op = ScriptOp::Mode;
    command.mode = *mode;
  } else if (name == "lang") {
    if (w.size() < 2) throw LineError{"lang needs en or de"};
    noMoreWords(w, 2);
    const std::optional<Language> language = languageFromName(w[1]);
    if (!language) throw LineError{"lang: expected en or de, got " + quoted(w[1])};
    command.op = ScriptOp::Lang;
    command.language = *language;
  } else if (name == "type") {
    command.op = ScriptOp::Type;
    // rest is not trimmed, since blanks are part of the text: with two blanks after "type", the
    // first key is a space.
    command.keys = typedKeys(rest);
  } else {
    static constexpr std::pair<std::string_view, ScriptOp> kOutputs[] = {
        {"screenshot", ScriptOp::Screenshot},
        {"dump", ScriptOp::Dump},
        {"frames", ScriptOp::Frames},
        {"state", ScriptOp::State}};
    for (const auto& [n, op] : kOutputs) {
      if (name != n) continue;
      command.op = op;
      // A path may hold blanks inside, which is why noMoreWords is not called here: "dump my
      // file.raw" writes to "my file.raw".
      command.path = std::string(trimmed(rest));
      if (command.path.empty()) throw LineError{std::string(name) + " needs a PATH"};
      return command;
    }
    throw LineError{"unknown command " + quoted(name)};
  }
  return command;
}

}  // namespace

namespace {

// The line as the parser takes it: a trailing '\r' off, and nullopt for a blank or '#' line.
std::optional<std::string_view> commandText(std::string_view line) {
  // Has to go before trimming, because isBlank does not know '\r': an empty line with a CR LF
  // ending would otherwise count as a command.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const std::string_view content = trimmed(line);
  // Past this test the line holds a character that is not blank, so the loop below stops without
  // checking for an empty view. Trailing blanks are left on for `type`.
  if (content.empty() || content.front() == '#') return std::nullopt;
  while (isBlank(line.front())) line.remove_prefix(1);
  return line;
}

}  // namespace

// All or nothing: the first bad line empties the list, so a caller gets either each command or an
// error. Blank and '#' lines still count towards the line number.
ScriptParse parseScript(std::string_view text) {
  ScriptParse result;
  int lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // A last line without '\n' gives npos: substr takes all that is left, and the whole text is
    // then removed.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    const std::optional<std::string_view> command = commandText(line);
    if (!command) continue;
    try {
      ScriptCommand parsed = parseLine(*command, result.commands.empty());
      parsed.line = lineNumber;
      result.commands.push_back(std::move(parsed));
    } catch (const LineError& error) {
      result.commands.clear();
      result.error = "script:" + std::to_string(lineNumber) + ": " + error.message;
      return result;
    }
  }
  return result;
}

// The next command, passing over blank and '#' lines. nullopt means the end or a failure, and only
// error_ tells the two apart.
std::optional<ScriptCommand> ScriptReader::read() {
  for (;;) {
    std::string error;
    const std::optional<std::string_view> line = lines_.next(error);
    if (!line) {
      if (!error.empty()) error_ = error;
      ended_ = true;
      return std::nullopt;
    }
    ++lineNumber_;
    // A view into the line source's buffer, which the next call of next() may overwrite; the
    // parsed command holds its own strings.
    const std::optional<std::string_view> command = commandText(*line);
    if (!command) continue;
    try {
      ScriptCommand parsed = parseLine(*command, commands_ == 0);
      parsed.line = lineNumber_;
      ++commands_;
      return parsed;
    } catch (const LineError& lineError) {
      error_ = "script:" + std::to_string(lineNumber_) + ": " + lineError.message;
      ended_ = true;
      return std::nullopt;
    }
  }
}

// Puts the counters back for another reading. Without commands_ at 0, a leading nomouse that
// passed the check would be refused as the script runs; with ended_ still set, peek would give
// nothing.
void ScriptReader::restart() {
  lineNumber_ = 0;
  commands_ = 0;
  next_.reset();
  ended_ = false;
}

// Parses each line once and drops the commands, so a long script is not held in memory, then
// rewinds for the real run. A mistake in the last line thus stops the script before its first
// output is written.
std::string ScriptReader::check() {
  restart();
  while (read()) {
  }
  if (!error_.empty()) return error_;
  if (!lines_.rewind()) return error_ = "script:0: the script cannot be read a second time";
  restart();
  return "";
}

// Looking ahead keeps the command in next_, so repeated calls give the same one. ended_ prevents
// reading on after a bad line, which would carry on with the line behind it. The pointer is into
// next_ and must not be kept once that changes.
const ScriptCommand* ScriptReader::peek() {
  if (!next_ && !ended_) next_ = read();
  return next_ ? &*next_ : nullptr;
}

}  // namespace vgasprite
