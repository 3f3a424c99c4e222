// Wires every subsystem's operations into the loops of the core.
#include "session/editor_steps.h"

#include "animation/steps.h"
#include "session/recovery.h"
#include "editing/steps.h"
#include "files/steps.h"
#include "keys/steps.h"
#include "screen/steps.h"

namespace vgasprite {

const PassSteps& editorSteps() {
  static const PassSteps steps = [] {
    PassSteps s;
    addScreenSteps(s);
    addEditingSteps(s);
    addAnimationSteps(s);
    addKeySteps(s);
    addFileSteps(s);
    s.programEnding = keepRecoveryCopy;
    return s;
  }();
  return steps;
}

}  // namespace vgasprite
