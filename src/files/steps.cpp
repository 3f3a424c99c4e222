// This subsystem's operations in the pass: the help button and the menu row.
#include "files/steps.h"

#include "core/editor.h"
#include "files/commands.h"

namespace vgasprite {

void addFileSteps(PassSteps& steps) {
  steps.handleHelpButton = handleHelpButton;
  steps.handleMenuRow = handleMenuRow;
}

}  // namespace vgasprite
