// Pass handlers that do nothing, for tests that give a pass only the handlers they look at.
#pragma once

#include "session/loop.h"

namespace vgasprite::test {

// Stubs out every handler it overrides, so a test can derive from it and replace just the calls it
// wants to watch. The three handlers that return an outcome answer Continue, so a stub never asks
// for the pass to end. The others leave the Editor untouched, and a change seen in it comes from
// the test's own handlers or the pass itself.
struct NoHandlers : PassHandlers {
  void fullRedraw(Editor&) override {}
  void handleMarkerRow(Editor&) override {}
  void readPointer(Editor&) override {}
  void scanGrid(Editor&) override {}
  void replaceColour(Editor&) override {}
  void handleUndoButton(Editor&) override {}
  void handleSpeedButtons(Editor&) override {}
  PassOutcome handleHelpButton(Editor&) override { return PassOutcome::Continue; }
  void handleFirstTransformButtons(Editor&) override {}
  void handleToolButtons(Editor&) override {}
  void handleFlipLeftRightButton(Editor&) override {}
  void pickColour(Editor&) override {}
  void handlePreviewButtons(Editor&) override {}
  void handleShiftButtons(Editor&) override {}
  void selectThumbnail(Editor&) override {}
  void clearThumbnail(Editor&) override {}
  void previewTick(Editor&) override {}
  PassOutcome handleMenuRow(Editor&) override { return PassOutcome::Continue; }
  void refreshStatus(Editor&) override {}
  KeyOutcome runKeyCommands(Editor&) override { return KeyOutcome::Continue; }
  void runPlayback(Editor&) override {}
};

}  // namespace vgasprite::test
