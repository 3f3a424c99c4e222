// This subsystem's operations in the pass.
#include "editing/steps.h"

#include "core/editor.h"

namespace vgasprite {

void addEditingSteps(PassSteps& steps) { (void)steps; }

}  // namespace vgasprite
