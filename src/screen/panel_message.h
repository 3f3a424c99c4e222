// Comfort mode's message step at the end of every pass: the panel's message stays until the
// user's next key or click, which it does not take; the help button, which a cleared info panel
// takes with it, is drawn again.
#pragma once

namespace vgasprite {

struct Editor;

// Takes the message away after a key or click that came after it (Enter on the recovery offer
// also opens the copy at the next pass), else draws it; then restores the help button.
void runMessageStep(Editor& editor);

}  // namespace vgasprite
