// This subsystem's operations in the pass.
#include "animation/steps.h"

#include "core/editor.h"

namespace vgasprite {

void addAnimationSteps(PassSteps& steps) { (void)steps; }

}  // namespace vgasprite
