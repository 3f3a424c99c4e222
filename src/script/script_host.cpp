// The script host: the pointer, the keys and the clock come from a script, run at tick
// boundaries and inside blocking waits; nothing waits for real time.
#include "script/script_host.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <new>

#include "convert/editor_export.h"
#include "core/editor.h"
#include "platform/pointer_tracker.h"
#include "platform/safe_file/input_file.h"
#include "script/script_host_outputs.h"
#include "script/script_host_parser.h"
#include "session/loop.h"

namespace vgasprite {

namespace {

// The script ran out of commands: the host ends the editor with status 0, as a closed window
// would, so the editor's own ending (the recovery copy) still runs.
[[noreturn]] void scriptFinished() { throw ProgramEnd{0}; }

// The keys typed and not yet read, packed as a length byte and the key's bytes, in blocks that
// grow without copying: a script may type millions of characters before its next pass, and each
// costs two or three bytes here.
class KeyQueue {
 public:
  bool empty() const { return bytes_.empty(); }
  void push(const std::string& key) {
    bytes_.push_back(static_cast<char>(key.size()));
    bytes_.insert(bytes_.end(), key.begin(), key.end());
  }
  std::string take() {
    if (empty()) return "";
    const auto size = static_cast<unsigned char>(bytes_.front());
    bytes_.pop_front();
    std::string key(bytes_.begin(), bytes_.begin() + size);
    bytes_.erase(bytes_.begin(), bytes_.begin() + size);
    return key;
  }

 private:
  std::deque<char> bytes_;
};

class ScriptHost : public Host {
 public:
  ScriptHost(ScriptReader& commands, const ScriptOptions& options)
      : commands_(commands), skipIdle_(options.skipIdlePasses) {
    if (const ScriptCommand* first = commands_.peek(); first && first->op == ScriptOp::NoMouse) {
      driverPresent_ = false;
      (void)commands_.take();
    }
  }

  void watch(Editor& editor) { editor_ = &editor; }

  void attachCanvas(const Canvas& canvas) override { canvas_ = &canvas; }

  std::int16_t mouseReset() override {
    reachedOut_ = true;
    // A reset driver reports the whole screen until the editor sets its range.
    range_ = {0, 0, canvas_ ? canvas_->width() - 1 : 639, canvas_ ? canvas_->height() - 1 : 479};
    return driverPresent_ ? kMouseDriverPresent : 0;
  }

  MouseStatus mouseStatus() override {
    MouseStatus status = mouse_;
    status.x = static_cast<std::int16_t>(std::clamp<int>(status.x, range_.x1, range_.x2));
    status.y = static_cast<std::int16_t>(std::clamp<int>(status.y, range_.y1, range_.y2));
    return status;
  }

  void mouseSetRange(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) override {
    reachedOut_ = true;
    range_ = orderedRange(x1, y1, x2, y2);
  }

  std::string readKey() override { return keys_.take(); }

  // A wait that finds no key runs the next commands; a pass among them lets time go by without
  // ticks. What is left of the pass that was running stays for after the wait.
  void waitForKey() override {
    reachedOut_ = true;
    while (keys_.empty()) runOrEnd(take());
  }

  // The clock is simulated: a second takes no time.
  void waitSecondsOrKey(double) override { reachedOut_ = true; }

  void beep() override { reachedOut_ = true; }

  FileResult exportSprite(const SpriteExport& sprite) override {
    reachedOut_ = true;
    return writeSpriteExport(sprite);
  }

  // A `mouse` command is the pointer's state from now on: the presses and releases a pass gets
  // are the changes from the state the pass before it got.
  PassInput takeInput() override {
    // The last pass changed nothing, and its input stays until this `pass` is used up: the
    // passes left of it would change nothing either.
    if (skipIdle_ && changedNothing_ && !reachedOut_ && keys_.empty()) {
      skipped_ += ticksLeft_;
      ticksLeft_ = 0;
    }
    changedNothing_ = false;
    reachedOut_ = false;
    if (ticksLeft_ == 0) runUntilPass();
    --ticksLeft_;
    const MouseStatus now = mouseStatus();
    PassInput input = inputBetween(delivered_, now);
    delivered_ = now;
    return input;
  }

  bool skipsIdlePasses() const override { return skipIdle_; }
  void passChangedNothing() override { changedNothing_ = true; }
  std::int64_t passesSkipped() const { return skipped_; }

  // The editor ended: the commands up to the next pass may still record the last state, unless
  // it ended because a command failed.
  void editorEnded(int) override {
    for (const ScriptCommand* next = commands_.peek();
         failure_.empty() && next != nullptr && next->op != ScriptOp::Pass; next = commands_.peek())
      failure_ = run(*commands_.take());
    if (failure_.empty()) failure_ = commands_.error();
  }

  // "script:LINE: message" of the command that could not be carried out; empty when none failed.
  const std::string& failure() const { return failure_; }

 private:
  void runUntilPass() {
    for (;;) {
      const ScriptCommand command = take();
      if (command.op == ScriptOp::Pass) {
        ticksLeft_ = command.ticks;
        return;
      }
      runOrEnd(command);
    }
  }

  // The next command; at the end of the script the editor ends, with the script error status
  // when a line could not be read.
  ScriptCommand take() {
    std::optional<ScriptCommand> command = commands_.take();
    if (!command) {
      if (!commands_.error().empty()) {
        failure_ = commands_.error();
        throw ProgramEnd{kScriptErrorStatus};
      }
      scriptFinished();
    }
    return std::move(*command);
  }

  // A command that cannot be carried out (an output that cannot be written) ends the editor
  // with the script error status, through the editor's own ending like every other end.
  void runOrEnd(const ScriptCommand& command) {
    failure_ = run(command);
    if (!failure_.empty()) throw ProgramEnd{kScriptErrorStatus};
  }

  // Returns "script:LINE: message" when the command could not be carried out, else "".
  std::string run(const ScriptCommand& command) {
    std::string error;
    switch (command.op) {
      case ScriptOp::NoMouse:
      case ScriptOp::Pass:
        break;
      case ScriptOp::Mouse:
        mouse_ = {static_cast<std::int16_t>(command.left ? -1 : 0),
                  static_cast<std::int16_t>(command.right ? -1 : 0),
                  command.x,
                  command.y,
                  static_cast<std::int16_t>(command.middle ? -1 : 0),
                  command.alt};
        break;
      case ScriptOp::Key:
      case ScriptOp::Type:
        for (const std::string& key : command.keys) keys_.push(key);
        break;
      case ScriptOp::Screenshot:
        error = writeScreenshot(*editor_, command.path);
        break;
      case ScriptOp::Dump:
        error = writeDump(*editor_, command.path);
        break;
      case ScriptOp::Frames:
        error = writeFrames(*editor_, command.path);
        break;
      case ScriptOp::State:
        error = writeState(*editor_, command.path);
        break;
      case ScriptOp::Mode:
        setEditorMode(*editor_, command.mode);
        break;
      case ScriptOp::Lang:
        editor_->settings.language = command.language;
        break;
    }
    if (error.empty()) return "";
    return "script:" + std::to_string(command.line) + ": " + error;
  }

  ScriptReader& commands_;
  const bool skipIdle_;
  bool changedNothing_ = false;
  bool reachedOut_ = false;  // the last pass beeped, waited or set the pointer's range
  std::int64_t skipped_ = 0;
  std::int64_t ticksLeft_ = 0;
  bool driverPresent_ = true;
  MouseStatus mouse_;      // (0, 0), no button, until the first mouse command
  MouseStatus delivered_;  // the pointer as the last pass's input had it
  PointerRange range_;
  KeyQueue keys_;
  const Canvas* canvas_ = nullptr;
  Editor* editor_ = nullptr;
  std::string failure_;
};

}  // namespace

ScriptRun runScriptText(std::string_view text) { return runScriptText(text, ScriptOptions{}); }

ScriptRun runScriptText(std::string_view text, const ScriptOptions& options) {
  PassHandlers handlers;
  return runScriptText(text, handlers, options);
}

ScriptRun runScriptText(std::string_view text, PassHandlers& handlers) {
  return runScriptText(text, handlers, ScriptOptions{});
}

namespace {

class TextLines final : public ScriptLines {
 public:
  explicit TextLines(std::string_view text) : text_(text), rest_(text) {}
  std::optional<std::string_view> next(std::string&) override {
    if (rest_.empty()) return std::nullopt;
    const std::size_t end = rest_.find('\n');
    const std::string_view line = rest_.substr(0, end);
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
    return line;
  }
  bool rewind() override {
    rest_ = text_;
    return true;
  }

 private:
  std::string_view text_, rest_;
};

// A script file read a line at a time, twice: once to check it, once as it runs. The file stays
// open in between, so an output of the script that replaces it changes nothing of what runs.
// Standard input that cannot seek (a pipe) is kept as read the first time, within the bound of
// a whole script.
class FileLines final : public ScriptLines {
 public:
  FileLines(const std::string& path, bool standardInput, std::string source)
      : file_(path, standardInput), source_(std::move(source)) {
    keeping_ = standardInput && !file_.rewind();
  }

  std::optional<std::string_view> next(std::string& error) override {
    if (kept_) return kept_->next(error);
    line_.clear();
    if (!file_.ok() || !file_.readLine(line_, kScriptLineBytes + 1) || line_.empty()) {
      if (!file_.ok())
        error = "script:" + std::to_string(lineNumber_) + ": cannot read " + source_ + ": " +
                file_.status().message();
      return std::nullopt;
    }
    ++lineNumber_;
    if (line_.size() > kScriptLineBytes && line_.back() != '\n') {
      error = "script:" + std::to_string(lineNumber_) + ": the line is longer than " +
              std::to_string(kScriptLineBytes) + " bytes";
      return std::nullopt;
    }
    bytes_ += line_.size();
    if (bytes_ > kScriptBytes) {
      error = "script:" + std::to_string(lineNumber_) + ": the script is longer than " +
              std::to_string(kScriptBytes >> 20) + " MiB";
      return std::nullopt;
    }
    if (keeping_) text_ += line_;
    if (line_.back() == '\n') line_.pop_back();
    return std::string_view(line_);
  }

  bool rewind() override {
    lineNumber_ = 0;
    bytes_ = 0;
    if (kept_) return kept_->rewind();
    if (keeping_) {
      keeping_ = false;
      kept_.emplace(text_);
      return true;
    }
    return file_.rewind();
  }

 private:
  InputFile file_;
  std::string source_;
  std::string line_;
  int lineNumber_ = 0;
  std::size_t bytes_ = 0;
  bool keeping_ = false;
  std::string text_;
  std::optional<TextLines> kept_;
};

// Checks the whole script, then runs the editor on the script host with its commands.
ScriptRun runCommands(ScriptReader& reader, PassHandlers& handlers, const ScriptOptions& options) {
  if (std::string error = reader.check(); !error.empty())
    return {kScriptErrorStatus, std::move(error), 0};
  ScriptHost host(reader, options);
  const auto editor = std::make_unique<Editor>(host);
  editor->fileToOpen = options.open;
  editor->recoveredFrom = options.recoveredFrom;
  editor->settings.language = options.language;
  host.watch(*editor);
  ScriptRun run;
  run.status = runEditor(*editor, handlers);
  if (!host.failure().empty()) run = {kScriptErrorStatus, host.failure(), 0};
  run.passesSkipped = host.passesSkipped();
  return run;
}

}  // namespace

ScriptRun runScriptText(std::string_view text, PassHandlers& handlers,
                        const ScriptOptions& options) {
  TextLines lines(text);
  ScriptReader reader(lines);
  return runCommands(reader, handlers, options);
}

int runScript(const std::string& path, const ScriptOptions& options) {
  const bool standardInput = path == "-";
  const std::string source = standardInput ? "standard input" : escapedPrefix(path, 200);
  // Line by line with a bound on each line and on the whole, so that an endless or binary input
  // ends with a message instead of taking all memory.
  ScriptRun run;
  try {
    FileLines lines(path, standardInput, source);
    ScriptReader reader(lines);
    PassHandlers handlers;
    run = runCommands(reader, handlers, options);
  } catch (const std::bad_alloc&) {
    run = {kScriptErrorStatus, "script:0: out of memory"};
  }
  if (!run.error.empty()) std::fprintf(stderr, "%s\n", run.error.c_str());
  return run.status;
}

}  // namespace vgasprite
