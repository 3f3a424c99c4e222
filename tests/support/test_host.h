// A host for tests: the pointer, buttons and keys are set by the test between passes, and the
// editor ends after a given number of passes.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "platform/host.h"

namespace vgasprite::test {

class TestHost : public Host {
 public:
  // Called as every pass takes its input, with the pass number from 1; may change the input.
  std::function<void(TestHost&, int)> onTick;
  // The editor ends (status 0) at the input of the pass after this many, or at a wait with no key.
  int passLimit = 1;
  bool driverPresent = true;
  MouseStatus mouse;  // what the pointer source reports, before its range is applied
  std::deque<std::string> keys;
  int passes = 0;
  int beeps = 0;
  int rangeX1 = 0, rangeY1 = 0, rangeX2 = 639, rangeY2 = 479;
  const Canvas* canvas = nullptr;
  MouseStatus delivered;  // the pointer as the last pass's input had it

  void moveTo(int x, int y, bool left = false, bool right = false) {
    mouse = {static_cast<std::int16_t>(left ? -1 : 0), static_cast<std::int16_t>(right ? -1 : 0),
             static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
  }
  void pressKey(std::string key) { keys.push_back(std::move(key)); }

  void attachCanvas(const Canvas& c) override { canvas = &c; }
  std::int16_t mouseReset() override { return driverPresent ? kMouseDriverPresent : 0; }
  MouseStatus mouseStatus() override;
  void mouseSetRange(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) override {
    rangeX1 = x1, rangeY1 = y1, rangeX2 = x2, rangeY2 = y2;
  }
  std::string readKey() override;
  void waitForKey() override;
  void waitSecondsOrKey(double) override {}
  void beep() override { ++beeps; }
  // The pointer as `mouse` has it, within the range, with the presses and releases since the
  // last pass's input.
  PassInput takeInput() override;
};

}  // namespace vgasprite::test
