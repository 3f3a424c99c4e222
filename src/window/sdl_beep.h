// The bell: a short square-wave tone queued on SDL audio. Without an audio device it is silent.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace vgasprite {

// Signed 16-bit mono samples of a square wave, with a few milliseconds of fade at both ends so
// that the tone starts and stops without a click.
std::vector<std::int16_t> squareWave(int sampleRate, double frequency, double seconds,
                                     std::int16_t amplitude);

class Beeper {
 public:
  Beeper() = default;
  Beeper(const Beeper&) = delete;
  Beeper& operator=(const Beeper&) = delete;
  ~Beeper();

  // Opens the audio device on first use; a failure is remembered and means silence.
  void beep();

 private:
  bool open();

  SDL_AudioDeviceID device_ = 0;
  void* quietedAlsa_ = nullptr;  // kept loaded while its error handler is set
  bool failed_ = false;
  bool subsystemStarted_ = false;
  std::vector<std::int16_t> tone_;
};

}  // namespace vgasprite
