// The screen's operations in the pass: the full redraw, the pointer read and the status refresh.
#include "screen/steps.h"

#include "core/editor.h"
#include "screen/pointer.h"
#include "screen/redraw.h"
#include "screen/status.h"

namespace vgasprite {

void addScreenSteps(PassSteps& steps) {
  steps.fullRedraw = fullRedraw;
  steps.readPointer = readPointer;
  steps.refreshStatus = refreshStatus;
}

}  // namespace vgasprite
