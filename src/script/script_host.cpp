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

#include "core/editor.h"
#include "platform/pointer_tracker.h"
#include "platform/safe_file.h"
#include "script/script_host_outputs.h"
#include "session/loop.h"

namespace vgasprite {

namespace {

// The script ran out of commands: the host ends the editor with status 0, as a closed window
// would, so the editor's own ending (the recovery copy) still runs.
[[noreturn]] void scriptFinished() { throw ProgramEnd{0}; }

class ScriptHost : public Host {
 public:
  ScriptHost(const std::vector<ScriptCommand>& commands, const ScriptOptions& options)
      : commands_(commands), skipIdle_(options.skipIdlePasses) {
    if (!commands_.empty() && commands_.front().op == ScriptOp::NoMouse) {
      driverPresent_ = false;
      next_ = 1;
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

  std::string readKey() override { return takeNextKey(keys_); }

  // A wait that finds no key runs the next commands; a pass among them lets time go by without
  // ticks. What is left of the pass that was running stays for after the wait.
  void waitForKey() override {
    reachedOut_ = true;
    while (keys_.empty()) {
      if (next_ >= commands_.size()) scriptFinished();
      runOrEnd(commands_[next_++]);
    }
  }

  // The clock is simulated: a second takes no time.
  void waitSecondsOrKey(double) override { reachedOut_ = true; }

  void beep() override { reachedOut_ = true; }

  void tick() override {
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
  }

  bool skipsIdlePasses() const override { return skipIdle_; }
  void passChangedNothing() override { changedNothing_ = true; }
  std::int64_t passesSkipped() const { return skipped_; }

  // The editor ended: the commands up to the next pass may still record the last state, unless
  // it ended because a command failed.
  void editorEnded(int) override {
    while (failure_.empty() && next_ < commands_.size() && commands_[next_].op != ScriptOp::Pass)
      failure_ = run(commands_[next_++]);
  }

  // "script:LINE: message" of the command that could not be carried out; empty when none failed.
  const std::string& failure() const { return failure_; }

 private:
  void runUntilPass() {
    for (;;) {
      if (next_ >= commands_.size()) scriptFinished();
      const ScriptCommand& command = commands_[next_++];
      if (command.op == ScriptOp::Pass) {
        ticksLeft_ = command.ticks;
        return;
      }
      runOrEnd(command);
    }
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
                  static_cast<std::int16_t>(command.right ? -1 : 0), command.x, command.y};
        break;
      case ScriptOp::Key:
      case ScriptOp::Type:
        keys_.insert(keys_.end(), command.keys.begin(), command.keys.end());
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
    }
    if (error.empty()) return "";
    return "script:" + std::to_string(command.line) + ": " + error;
  }

  const std::vector<ScriptCommand>& commands_;
  const bool skipIdle_;
  bool changedNothing_ = false;
  bool reachedOut_ = false;  // the last pass beeped, waited or set the pointer's range
  std::int64_t skipped_ = 0;
  std::size_t next_ = 0;
  std::int64_t ticksLeft_ = 0;
  bool driverPresent_ = true;
  MouseStatus mouse_;  // (0, 0), no button, until the first mouse command
  PointerRange range_;
  std::deque<std::string> keys_;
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

ScriptRun runScriptText(std::string_view text, PassHandlers& handlers,
                        const ScriptOptions& options) {
  const ScriptParse parsed = parseScript(text);
  if (!parsed.error.empty()) return {kScriptErrorStatus, parsed.error, 0};
  ScriptHost host(parsed.commands, options);
  const auto editor = std::make_unique<Editor>(host);
  editor->fileToOpen = options.open;
  editor->recoveredFrom = options.recoveredFrom;
  host.watch(*editor);
  ScriptRun run;
  run.status = runEditor(*editor, handlers);
  if (!host.failure().empty()) run = {kScriptErrorStatus, host.failure(), 0};
  run.passesSkipped = host.passesSkipped();
  return run;
}

int runScript(const std::string& path, const ScriptOptions& options) {
  const bool standardInput = path == "-";
  const std::string source = standardInput ? "standard input" : escapedPrefix(path, 200);
  // Line by line with a bound on each line and on the whole, so that an endless or binary input
  // ends with a message instead of taking all memory.
  InputFile file(path, true);
  std::string text;
  int lineNumber = 0;
  std::string line;
  while (file.ok()) {
    line.clear();
    if (!file.readLine(line, kScriptLineBytes + 1) || line.empty()) break;
    ++lineNumber;
    if (line.size() > kScriptLineBytes && line.back() != '\n') {
      std::fprintf(stderr, "script:%d: the line is longer than %zu bytes\n", lineNumber,
                   kScriptLineBytes);
      return kScriptErrorStatus;
    }
    if (text.size() + line.size() > kScriptBytes) {
      std::fprintf(stderr, "script:%d: the script is longer than %zu MiB\n", lineNumber,
                   kScriptBytes >> 20);
      return kScriptErrorStatus;
    }
    text += line;
  }
  if (!file.ok()) {
    std::fprintf(stderr, "script:%d: cannot read %s: %s\n", lineNumber, source.c_str(),
                 file.status().message().c_str());
    return kScriptErrorStatus;
  }
  ScriptRun run;
  try {
    run = runScriptText(text, options);
  } catch (const std::bad_alloc&) {
    run = {kScriptErrorStatus, "script:0: out of memory"};
  }
  if (!run.error.empty()) std::fprintf(stderr, "%s\n", run.error.c_str());
  return run.status;
}

}  // namespace vgasprite
