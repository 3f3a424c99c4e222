// This subsystem's operations in the pass.
#include "keys/steps.h"

#include "core/editor.h"

namespace vgasprite {

void addKeySteps(PassSteps& steps) { (void)steps; }

}  // namespace vgasprite
