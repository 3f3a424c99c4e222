// A host that does nothing: no window, no clock, a pointer resting where it is put, the keys
// queued in `keys`. Benchmarks and tools derive from it and change only what they measure.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "platform/host.h"

namespace vgasprite {

class NullHost : public Host {
 public:
  std::deque<std::string> keys;
  MouseStatus pointer{};

  void attachCanvas(const Canvas&) override {}
  std::int16_t mouseReset() override { return kMouseDriverPresent; }
  MouseStatus mouseStatus() override { return pointer; }
  void mouseSetRange(std::int16_t, std::int16_t, std::int16_t, std::int16_t) override {}
  std::string readKey() override { return takeNextKey(keys); }
  void waitForKey() override {}
  void waitSecondsOrKey(double) override {}
  void beep() override {}
  PassInput takeInput() override {
    PassInput input = inputBetween(delivered_, pointer);
    delivered_ = pointer;
    return input;
  }

 private:
  MouseStatus delivered_{};  // the pointer as the last pass's input had it
};

}  // namespace vgasprite
