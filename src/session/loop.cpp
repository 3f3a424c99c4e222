// Start-up, the outer and inner loops, and the fixed order of the steps of one pass.
#include "session/loop.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "core/comfort_message.h"
#include "core/history.h"
#include "keys/history_keys.h"
#include "platform/cp437.h"
#include "screen/panel_message.h"
#include "screen/preview_noise.h"
#include "screen/widget_names.h"
#include "session/idle_watch.h"
#include "session/recovery.h"
#include "session/recovery_journal.h"

namespace vgasprite {

namespace {

void setMouseRange(Editor& editor) {
  editor.host.mouseSetRange(kMouseRangeX1, kMouseRangeY1, kMouseRangeX2, kMouseRangeY2);
}

// Classic mode says it in English, as the old editor did.
std::string_view mouseNotFound(const Editor& editor) {
  return editor.comfort() ? editor.say(Phrase{"Mouse not found", "Keine Maus gefunden"})
                          : "Mouse not found";
}

constexpr Phrase kRecoveredNote{"recovered copy", "wiederhergestellte Kopie"};

// The menu row's step. The file named on the command line is opened here; a failure is also
// told on standard error. Comfort mode asks before Quit drops unsaved frames.
PassOutcome menuRow(Editor& editor, PassHandlers& handlers) {
  const bool openingCopy = editor.recoveredFrom.has_value() && editor.fileToOpen.has_value();
  editor.fileFailureToStandardError = editor.fileToOpen.has_value();
  PassOutcome outcome = PassOutcome::Continue;
  try {
    outcome = handlers.handleMenuRow(editor);
  } catch (const ProgramEnd&) {
    editor.fileFailureToStandardError = false;
    // Only the Quit entry ends the program from the menu row's own step.
    if (!editor.comfort() || !pointerOverLabel(editor.state, kQuitLabel) ||
        quitNow(editor, QuitRequest::QuitEntry))
      throw;
  }
  editor.fileFailureToStandardError = false;
  if (openingCopy && !editor.recoveredFrom) editor.recoveredAtStoredCount = editor.storedCount;
  return outcome;
}

// The handlers of one pass, between the host delivering its input and showing the canvas.
PassOutcome passSteps(Editor& editor, PassHandlers& handlers) {
  EditorState& s = editor.state;
  handlers.handleMarkerRow(editor);
  s.lastKey = editor.host.readKey();
  handlers.readPointer(editor);
  handlers.scanGrid(editor);
  if (s.rightButton == -1) handlers.replaceColour(editor);
  if (s.leftButton == -1) {
    handlers.handleUndoButton(editor);
    handlers.handleSpeedButtons(editor);
    if (handlers.handleHelpButton(editor) == PassOutcome::RestartMainLoop)
      return PassOutcome::RestartMainLoop;
    handlers.handleFirstTransformButtons(editor);
    handlers.handleToolButtons(editor);
    handlers.handleFlipLeftRightButton(editor);
    handlers.pickColour(editor);
  }
  if (s.leftButton == -1) handlers.handlePreviewButtons(editor);
  if (s.leftButton == -1) {
    handlers.handleShiftButtons(editor);
    handlers.selectThumbnail(editor);
  }
  if (s.rightButton == -1) handlers.clearThumbnail(editor);
  if (s.animationRunning == 1) handlers.previewTick(editor);
  if (menuRow(editor, handlers) == PassOutcome::RestartMainLoop)
    return PassOutcome::RestartMainLoop;
  handlers.refreshStatus(editor);
  handlers.refreshGridOverlay(editor);
  if (editor.comfort()) {
    runMessageStep(editor);
    showWidgetName(editor);
  }
  return PassOutcome::Continue;
}

// Comfort mode's title marks, given to the host when they change.
void markTitle(Editor& editor) {
  if (!editor.comfort()) return;
  if (editor.recoveredAtStoredCount && *editor.recoveredAtStoredCount != editor.storedCount)
    editor.recoveredAtStoredCount.reset();
  const Editor::TitleMarks marks{editor.framesDifferFromStored(),
                                 editor.recoveredAtStoredCount.has_value()};
  if (marks == editor.titleMarks) return;
  editor.titleMarks = marks;
  editor.host.markTitle(marks.unsaved, marks.recovered ? editor.say(kRecoveredNote) : "");
}

}  // namespace

PassOutcome pollOnce(Editor& editor, PassHandlers& handlers) {
  // 1. The input: the host waits for the pass's beat and delivers what came meanwhile.
  ++editor.passCount;
  editor.input = editor.host.takeInput();
  if (editor.input.closeAsked && quitNow(editor, QuitRequest::CloseButton)) editor.endProgram(0);
  editor.frameListener->passStarting(editor);
  beginHistoryPass(editor);
  // 2. The handlers, in the pass's order.
  const PassOutcome outcome = passSteps(editor, handlers);
  // A change of the pass is one step of the history, unless a stroke on the grid goes on.
  endHistoryPass(editor);
  markTitle(editor);
  // 3. The canvas shown, before the journal copies the pass's frames at the next pass (the page
  // copies them at once, in the pass).
  editor.host.present();
  return outcome;
}

KeyLoopExit keyLoop(Editor& editor, PassHandlers& handlers) {
  IdleWatch idle(editor);
  for (;;) {
    editor.state.lastKey.clear();
    idle.forget();
    do {
      idle.passStarting();
      if (pollOnce(editor, handlers) == PassOutcome::RestartMainLoop)
        return KeyLoopExit::RestartMainLoop;
      idle.passEnded();
    } while (editor.state.lastKey.empty());
    const KeyOutcome outcome = handlers.runToolKeys(editor) == KeyTaken::Yes
                                   ? KeyOutcome::Continue
                                   : handlers.runKeyCommands(editor);
    runHistoryKeys(editor);
    handlers.refreshGridOverlay(editor);
    markTitle(editor);
    editor.host.present();  // what the key drew, shown as a pass's drawing is
    if (outcome == KeyOutcome::Playback) return KeyLoopExit::Playback;
  }
}

void mainLoop(Editor& editor, PassHandlers& handlers) {
  for (;;) {
    handlers.fullRedraw(editor);
    if (editor.comfort() && editor.recoveryOffer) {
      postRecoveryOffer(editor);
      editor.startupNotice.clear();
    }
    if (!editor.startupNotice.empty()) {
      showRecoveryNotice(editor.canvas, editor.startupNotice);
      editor.startupNotice.clear();
    }
    if (keyLoop(editor, handlers) == KeyLoopExit::Playback) {
      handlers.runPlayback(editor);
      editor.canvas.setMode(DisplayMode::editorMode);
      setMouseRange(editor);
      editor.canvas.setTextColour(15);
    }
  }
}

int runEditor(Editor& editor) {
  PassHandlers handlers;
  return runEditor(editor, handlers);
}

int runEditor(Editor& editor, PassHandlers& handlers) {
  EditorState& s = editor.state;
  int status = 0;
  std::string storeError;
  std::unique_ptr<RecoveryStore> store = stateStore(storeError);
  std::error_code code;
  RecoveryJournal journal(std::move(store), storeError,
                          std::filesystem::current_path(code).string());
  const FrameListenerScope listening(editor, journal);
  try {
    editor.canvas.setMode(DisplayMode::editorMode);
    s.markedFrame = 1;
    s.animationRunning = 0;
    if (editor.host.mouseReset() != kMouseDriverPresent) {
      editor.canvas.printText(cp437FromUtf8(mouseNotFound(editor)), LineBreak::Yes);
      editor.endProgram(0);
    }
    editor.host.mouseReset();
    setMouseRange(editor);
    s.stepRequested = 0.0f;
    s.animationPaused = 0;
    s.speed = 50;
    s.undoFrame = kUndoFrame;
    s.currentColour = 15;
    s.currentFrame = 1;
    s.startFrame = 1;
    s.endFrame = 10.0f;
    fillPreviewNoise(editor);
    mainLoop(editor, handlers);
  } catch (const ProgramEnd& end) {
    status = end.status;
  }
  journal.finish(editor);
  editor.host.editorEnded(status);
  return status;
}

}  // namespace vgasprite
