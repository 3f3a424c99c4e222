// The pass's input, and the input between two pointer states.
#include "platform/pass_input.h"

#include "platform/host.h"

namespace vgasprite {

// Keeps held buttons as bits of `down` (Right alone gives 2) and turns the difference between two
// pointer states into press and release events.
void PassInput::setDown(PointerButton button, bool isHeld) {
  const unsigned bit = 1U << static_cast<unsigned>(button);
  down = isHeld ? (down | bit) : (down & ~bit);
}

PassInput inputBetween(const MouseStatus& before, const MouseStatus& now) {
  PassInput input;
  input.x = now.x;
  input.y = now.y;
  const auto note = [&](PointerButton button, std::int16_t was, std::int16_t is) {
    input.setDown(button, is == -1);
    // Only a change makes an event: 0 to -1 is a press, -1 to -1 nothing; other values count as
    // up.
    if ((was == -1) != (is == -1)) input.buttons.push_back({button, is == -1, now.x, now.y});
  };
  note(PointerButton::Left, before.left, now.left);
  note(PointerButton::Right, before.right, now.right);
  note(PointerButton::Middle, before.middle, now.middle);
  input.alt = now.alt;
  return input;
}

}  // namespace vgasprite
