// The bell tone on SDL audio.
#include "window/sdl_beep.h"

#include <algorithm>
#include <cmath>

namespace vgasprite {

namespace {
constexpr double kBellFrequency = 800.0;  // Hz, the PC speaker's usual bell
constexpr double kBellSeconds = 0.15;
constexpr std::int16_t kBellAmplitude = 6000;  // well below full scale: a bell, not an alarm
constexpr double kFadeSeconds = 0.004;

#if defined(__linux__)
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// ALSA reports a machine without a sound card on standard error, eight lines at a time; for the
// bell that only means silence. Returns the library handle to keep, or null.
void* quietAlsa() {
  void* library = SDL_LoadObject("libasound.so.2");
  if (!library) return nullptr;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  const auto set =
      reinterpret_cast<SetHandler>(SDL_LoadFunction(library, "snd_lib_error_set_handler"));
  if (!set) {
    SDL_UnloadObject(library);
    return nullptr;
  }
  set(ignoreAlsaError);
  return library;
}
#endif
}  // namespace

std::vector<std::int16_t> squareWave(int sampleRate, double frequency, double seconds,
                                     std::int16_t amplitude) {
  const int count = std::max(0, static_cast<int>(std::lround(sampleRate * seconds)));
  const int fade = std::max(1, static_cast<int>(sampleRate * kFadeSeconds));
  std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const double phase = std::fmod(i * frequency / sampleRate, 1.0);
    const double envelope =
        std::min({1.0, static_cast<double>(i) / fade, static_cast<double>(count - 1 - i) / fade});
    const double level = (phase < 0.5 ? 1.0 : -1.0) * amplitude * std::max(0.0, envelope);
    samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(std::lround(level));
  }
  return samples;
}

Beeper::~Beeper() {
  if (device_) SDL_CloseAudioDevice(device_);
  if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  if (quietedAlsa_) SDL_UnloadObject(quietedAlsa_);
}

bool Beeper::open() {
  if (device_) return true;
  if (failed_) return false;
  failed_ = true;  // until it has worked
#if defined(__linux__)
  quietedAlsa_ = quietAlsa();
#endif
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  subsystemStarted_ = true;
  SDL_AudioSpec wanted{};
  wanted.freq = 44100;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = 1024;
  SDL_AudioSpec got{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (!device_) return false;
  tone_ = squareWave(got.freq, kBellFrequency, kBellSeconds, kBellAmplitude);
  SDL_PauseAudioDevice(device_, 0);
  failed_ = false;
  return true;
}

void Beeper::beep() {
  if (!open()) return;
  const Uint32 bytes = static_cast<Uint32>(tone_.size() * sizeof(std::int16_t));
  // A bell already sounding is not lengthened by more bells.
  if (SDL_GetQueuedAudioSize(device_) >= bytes) return;
  SDL_QueueAudio(device_, tone_.data(), bytes);
}

}  // namespace vgasprite
