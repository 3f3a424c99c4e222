// The whole editor's table of pass steps, every subsystem registered.
#pragma once

#include "core/editor.h"

namespace vgasprite {

const PassSteps& editorSteps();

}  // namespace vgasprite
