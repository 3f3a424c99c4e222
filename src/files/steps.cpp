// This subsystem's operations in the pass.
#include "files/steps.h"

#include "core/editor.h"

namespace vgasprite {

void addFileSteps(PassSteps& steps) { (void)steps; }

}  // namespace vgasprite
