// This subsystem's operations in the pass: the grid scan, the palette, the tool panel buttons.
#include "editing/steps.h"

#include "core/editor.h"
#include "editing/painting.h"
#include "editing/palette.h"
#include "editing/tool_buttons.h"
#include "editing/transforms.h"

namespace vgasprite {

void addEditingSteps(PassSteps& steps) {
  steps.scanGrid = scanGrid;
  steps.replaceColour = replaceColour;
  steps.undoButton = handleUndoButton;
  steps.firstTransformButtons = handleFirstTransformButtons;
  steps.toolButtons = handleToolButtons;
  steps.flipLeftRightButton = handleFlipLeftRightButton;
  steps.pickColour = pickColour;
}

}  // namespace vgasprite
