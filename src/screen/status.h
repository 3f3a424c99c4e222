// Hover feedback of the menu row and the status texts printed at the end of every pass.
#pragma once

#include <string>
#include <string_view>

#include "core/editor_state.h"
#include "core/language.h"

namespace vgasprite {

struct Editor;

// A menu entry's label on text row 28, with its centre and hit zone. The German word is classic
// mode's; its cells, from `column` on, are the field the label of either language fills.
struct MenuLabel {
  WidgetCentre WidgetCentres::*centre;
  HitZone zone;
  Phrase label;
  int column;
};

inline constexpr MenuLabel kLoadLabel{&WidgetCentres::loadButton, kHitZones.loadButton,
                                      Phrase{"Load", "Laden"}, 11};
inline constexpr MenuLabel kQuitLabel{&WidgetCentres::quitButton, kHitZones.quitButton,
                                      Phrase{"Quit", "Ende"}, 32};
inline constexpr MenuLabel kSaveLabel{&WidgetCentres::saveButton, kHitZones.saveButton,
                                      Phrase{"Save", "Speichern"}, 18};
inline constexpr MenuLabel kNewLabel{&WidgetCentres::newButton, kHitZones.newButton,
                                     Phrase{"New", "Neu"}, 5};

// The label as the row shows it, in code page 437, to be printed at its column: the German word
// itself, or the English one centred in the German word's cells with blanks around it, so that
// it stays inside the entry's frame and covers a label of the other language.
std::string menuLabelText(const Editor& editor, const MenuLabel& label);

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
