// TestHost: scripted input for tests that run the editor's loops.
#include "support/test_host.h"

#include <algorithm>

namespace vgasprite::test {

MouseStatus TestHost::mouseStatus() {
  MouseStatus m = mouse;
  m.x = static_cast<std::int16_t>(std::clamp<int>(m.x, rangeX1, rangeX2));
  m.y = static_cast<std::int16_t>(std::clamp<int>(m.y, rangeY1, rangeY2));
  return m;
}

std::string TestHost::readKey() { return takeNextKey(keys); }

void TestHost::waitForKey() {
  if (keys.empty()) throw ProgramEnd{0};
}

PassInput TestHost::takeInput() {
  // The limit is tested before the count goes up: with passLimit 1 the first call delivers input
  // and the second throws.
  if (passes >= passLimit) throw ProgramEnd{0};
  ++passes;
  // onTick runs before the pointer is read, so what it sets in mouse counts in this same pass.
  if (onTick) onTick(*this, passes);
  const MouseStatus now = mouseStatus();
  PassInput input = inputBetween(delivered, now);
  delivered = now;
  return input;
}

}  // namespace vgasprite::test
