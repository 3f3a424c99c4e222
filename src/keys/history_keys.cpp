// Undo and redo on the screen: the history puts the frames back, the keys draw what changed.
#include "keys/history_keys.h"

#include "core/editor.h"
#include "core/history.h"
#include "platform/key_codes.h"
#include "screen/grid.h"
#include "screen/pointer.h"

namespace vgasprite {

namespace {

// The step's frames are back in the frame store and its frame is current.
void showStep(Editor& editor, const HistoryStep* step) {
  if (step == nullptr) return;
  hidePointer(editor);
  markCurrentThumbnail(editor);
  markedFrameBall(editor);
  for (const HistoryStep::Frame& frame : step->frames) redrawThumbnail(editor, frame.frame);
  drawGridCells(editor);
  showPointer(editor);
}

}  // namespace

void runHistoryKeys(Editor& editor) {
  if (!editor.comfort()) return;
  if (editor.state.lastKey == kUndoKey) showStep(editor, undoFrameChange(editor));
  if (editor.state.lastKey == kRedoKey) showStep(editor, redoFrameChange(editor));
  commitFrameChanges(editor);
}

}  // namespace vgasprite
