// The editor's fixed random sequence: the same noise in every run.
#pragma once

#include <cstdint>

namespace vgasprite {

class RandomSource {
 public:
  static constexpr std::uint32_t kStartState = 327680;

  // Next value in [0, 1): x becomes (x * 16598013 + 12820163) mod 2^24, the result x / 2^24.
  float nextRandom() {
    state_ = (state_ * 16598013u + 12820163u) & 0xFFFFFFu;
    return static_cast<float>(state_) / 16777216.0f;
  }

  std::uint32_t state() const { return state_; }

 private:
  std::uint32_t state_ = kStartState;
};

}  // namespace vgasprite
