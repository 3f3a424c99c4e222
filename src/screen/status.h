// Hover feedback of the menu row and the status texts printed at the end of every pass.
#pragma once

#include <string_view>

#include "core/editor_state.h"

namespace vgasprite {

struct Editor;

// A menu entry's label on text row 28, with its centre and hit zone.
struct MenuLabel {
  WidgetCentre WidgetCentres::*centre;
  HitZone zone;
  const char* label;
  int column;
};

inline constexpr MenuLabel kLoadLabel{&WidgetCentres::loadButton, kHitZones.loadButton, "Laden",
                                      11};
inline constexpr MenuLabel kQuitLabel{&WidgetCentres::quitButton, kHitZones.quitButton, "Ende", 32};
inline constexpr MenuLabel kSaveLabel{&WidgetCentres::saveButton, kHitZones.saveButton, "Speichern",
                                      18};
inline constexpr MenuLabel kNewLabel{&WidgetCentres::newButton, kHitZones.newButton, "Neu", 5};

inline bool pointerOverLabel(const EditorState& s, const MenuLabel& label) {
  return pointerOver(s, s.widgets.*label.centre, label.zone);
}

// The label printed again in colour 1 at row 28 and its column, with the pointer hidden.
void highlightMenuEntry(Editor& editor, const MenuLabel& label);

// The preview speed as it is shown, 100 - speed, at text row 12, column 51, in the text
// colour already set.
void printSpeedReadout(Editor& editor);

// The last step of every pass: the menu labels, the information texts and the preview frame
// (pressed in while the preview plays). Classic mode prints over the pointer without hiding
// it; comfort mode hides it, keeps the hovered label blue and reprints the speed readout.
void refreshStatus(Editor& editor);

}  // namespace vgasprite
