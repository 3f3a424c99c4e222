// The key commands in the pass table.
#include "keys/steps.h"

#include "core/editor.h"
#include "keys/key_commands.h"

namespace vgasprite {

void addKeySteps(PassSteps& steps) { steps.runKeyCommands = runKeyCommands; }

}  // namespace vgasprite
