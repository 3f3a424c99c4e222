// Start-up, the outer and inner loops, and one pass of the editor, in the order the pass runs.
#pragma once

#include "animation/playback.h"
#include "animation/preview.h"
#include "animation/range_controls.h"
#include "animation/shift.h"
#include "core/editor.h"
#include "editing/live_shape.h"
#include "editing/painting.h"
#include "editing/palette.h"
#include "editing/tool_buttons.h"
#include "editing/transforms.h"
#include "files/help_pager.h"
#include "files/menu_row.h"
#include "keys/key_commands.h"
#include "keys/tool_keys.h"
#include "screen/pointer.h"
#include "screen/redraw.h"
#include "screen/status.h"

namespace vgasprite {

// The handlers the loops run, each the editor's own. A test that needs to see or replace one
// derives from this and hands its object to runEditor for that one run; nothing keeps it.
class PassHandlers {
 public:
  virtual ~PassHandlers() = default;

  virtual void fullRedraw(Editor& e) { vgasprite::fullRedraw(e); }
  virtual void handleMarkerRow(Editor& e) { vgasprite::handleMarkerRow(e); }
  virtual void readPointer(Editor& e) { vgasprite::readPointer(e); }
  virtual void scanGrid(Editor& e) { vgasprite::scanGrid(e); }
  virtual void replaceColour(Editor& e) { vgasprite::replaceColour(e); }
  virtual void handleUndoButton(Editor& e) { vgasprite::handleUndoButton(e); }
  virtual void handleSpeedButtons(Editor& e) { vgasprite::handleSpeedButtons(e); }
  virtual PassOutcome handleHelpButton(Editor& e) { return vgasprite::handleHelpButton(e); }
  // Flip and mirror top-bottom, mirror left-right.
  virtual void handleFirstTransformButtons(Editor& e) { vgasprite::handleFirstTransformButtons(e); }
  // Selection, snapshot, tool frames.
  virtual void handleToolButtons(Editor& e) { vgasprite::handleToolButtons(e); }
  virtual void handleFlipLeftRightButton(Editor& e) { vgasprite::handleFlipLeftRightButton(e); }
  virtual void pickColour(Editor& e) { vgasprite::pickColour(e); }
  virtual void handlePreviewButtons(Editor& e) { vgasprite::handlePreviewButtons(e); }
  virtual void handleShiftButtons(Editor& e) { vgasprite::handleShiftButtons(e); }
  virtual void selectThumbnail(Editor& e) { vgasprite::selectThumbnail(e); }
  virtual void clearThumbnail(Editor& e) { vgasprite::clearThumbnail(e); }
  virtual void previewTick(Editor& e) { vgasprite::previewTick(e); }
  // The New, Load, Save and Quit entries.
  virtual PassOutcome handleMenuRow(Editor& e) { return vgasprite::handleMenuRow(e); }
  virtual void refreshStatus(Editor& e) { vgasprite::refreshStatus(e); }
  // Comfort mode's onion skin and live shape on the grid, after the pass and the keys.
  virtual void refreshGridOverlay(Editor& e) { vgasprite::refreshGridOverlay(e); }
  // Comfort mode's tool and file keys, before the key commands.
  virtual KeyTaken runToolKeys(Editor& e) { return vgasprite::runToolKeys(e); }
  virtual KeyOutcome runKeyCommands(Editor& e) { return vgasprite::runKeyCommands(e); }
  virtual void runPlayback(Editor& e) { vgasprite::runPlayback(e); }
};

// Start-up, then the loops until the program ends; then the recovery copy of unsaved frames
// (in the folder XDG_STATE_HOME names) and the host's editorEnded. Returns the exit status.
int runEditor(Editor& editor);
int runEditor(Editor& editor, PassHandlers& handlers);

// The outer loop: a full redraw, then the key loop, and playback when it asks for it.
void mainLoop(Editor& editor, PassHandlers& handlers);
enum class KeyLoopExit { RestartMainLoop, Playback };
// Passes until a key waits, then the key commands.
KeyLoopExit keyLoop(Editor& editor, PassHandlers& handlers);
// One pass: the host delivers the input, every handler whose buttons are held runs in their
// fixed order, and the host shows the canvas.
PassOutcome pollOnce(Editor& editor, PassHandlers& handlers);

}  // namespace vgasprite
