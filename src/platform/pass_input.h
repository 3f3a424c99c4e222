// What the host delivers at the start of every pass: the pointer where it is now and which of its
// buttons are down, and the presses and releases since the last pass, in the order they came.
// Comfort mode acts on these; classic mode samples the pointer once a pass (Host::mouseStatus).
#pragma once

#include <cstdint>
#include <vector>

namespace vgasprite {

struct MouseStatus;

enum class PointerButton { Left, Right, Middle };

// One press or release, at the canvas pixel where it happened, within the pointer's range.
struct PointerEvent {
  PointerButton button = PointerButton::Left;
  bool pressed = false;  // else released
  std::int16_t x = 0, y = 0;
  bool operator==(const PointerEvent&) const = default;
};

struct PassInput {
  // The pointer now, as a canvas pixel within the pointer's range.
  std::int16_t x = 0, y = 0;
  // The buttons down now, one bit a button.
  unsigned down = 0;
  std::vector<PointerEvent> buttons;
  // The window's close button was pressed while the pass waited: the pass asks about it (comfort
  // mode, unsaved frames) or ends. A close during any other wait ends the editor at once.
  bool closeAsked = false;
  // The Alt key is down: with the left button comfort mode picks a colour (for touchpads).
  bool alt = false;

  bool isDown(PointerButton button) const { return (down >> static_cast<unsigned>(button)) & 1U; }
  void setDown(PointerButton button, bool isHeld);
  bool operator==(const PassInput&) const = default;
};

// The input of a host whose pointer is a state set from outside (a script, a test): the pointer
// as `now` has it, and the presses and releases that turn `before` into `now`, at `now`'s place.
// `now` is within the pointer's range already.
PassInput inputBetween(const MouseStatus& before, const MouseStatus& now);

}  // namespace vgasprite
