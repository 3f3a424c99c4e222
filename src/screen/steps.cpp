// The screen's operations in the pass: the pointer read (step 3) for now.
#include "screen/steps.h"

#include "core/editor.h"
#include "screen/pointer.h"

namespace vgasprite {

void addScreenSteps(PassSteps& steps) { steps.readPointer = readPointer; }

}  // namespace vgasprite
