// Frame and range controls, the preview, the shift arrows and playback in the pass table.
#include "animation/steps.h"

#include "animation/playback.h"
#include "animation/preview.h"
#include "animation/range_controls.h"
#include "animation/shift.h"
#include "core/editor.h"

namespace vgasprite {

void addAnimationSteps(PassSteps& steps) {
  steps.handleMarkerRow = handleMarkerRow;
  steps.handleSpeedButtons = handleSpeedButtons;
  steps.handlePreviewButtons = handlePreviewButtons;
  steps.handleShiftButtons = handleShiftButtons;
  steps.selectThumbnail = selectThumbnail;
  steps.clearThumbnail = clearThumbnail;
  steps.previewTick = previewTick;
  steps.runPlayback = runPlayback;
}

}  // namespace vgasprite
