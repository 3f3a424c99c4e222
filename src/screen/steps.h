// Registers this subsystem's operations in the table of pass steps.
#pragma once

namespace vgasprite {

struct PassSteps;
void addScreenSteps(PassSteps& steps);

}  // namespace vgasprite
