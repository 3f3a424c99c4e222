// The yardstick for bench/window.sh: the least an SDL2 program can do to show a 640 x 480
// indexed canvas. It converts the canvas through a 16-colour palette into a streaming texture
// and presents it 60 times a second, whether or not anything changed, until the window closes.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr Uint32 kRate = 60;

// The 16 colours as 6-bit DAC levels, widened to 8 bits.
constexpr std::array<std::array<int, 3>, 16> kLevels = {{
    {0, 0, 0}, {0, 0, 42}, {0, 42, 0}, {0, 42, 42},
    {42, 0, 0}, {42, 0, 42}, {42, 21, 0}, {42, 42, 42},
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
}};

Uint32 argb(int i) {
  auto widen = [](int level) { return static_cast<Uint32>((level * 255 + 31) / 63); };
  return 0xff000000u | widen(kLevels[i][0]) << 16 | widen(kLevels[i][1]) << 8 |
         widen(kLevels[i][2]);
}

}  // namespace

int main(int, char**) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("bare_window", SDL_WINDOWPOS_UNDEFINED,
                                        SDL_WINDOWPOS_UNDEFINED, kWidth, kHeight, 0);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  SDL_Texture* texture =
      renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                   SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight)
               : nullptr;
  if (!texture) {
    std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }

  // A fixed picture: sixteen colour bars.
  std::vector<std::uint8_t> canvas(static_cast<std::size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) canvas[y * kWidth + x] = static_cast<std::uint8_t>(x / 40);
  std::array<Uint32, 16> palette{};
  for (int i = 0; i < 16; ++i) palette[i] = argb(i);

  bool running = true;
  const Uint32 start = SDL_GetTicks();
  Uint32 frame = 0;
  while (running) {
    SDL_Event event;
    while (SDL_PollEvent(&event))
      if (event.type == SDL_QUIT) running = false;

    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
      for (int y = 0; y < kHeight; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
        for (int x = 0; x < kWidth; ++x) row[x] = palette[canvas[y * kWidth + x] & 15];
      }
      SDL_UnlockTexture(texture);
    }
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);

    // Paced by the clock rather than by vsync, which a virtual X server does not have.
    const Uint32 now = SDL_GetTicks();
    const Uint32 due = start + ++frame * 1000 / kRate;
    if (static_cast<Sint32>(due - now) > 0)
      SDL_Delay(due - now);
    else
      frame = (now - start) * kRate / 1000;
  }
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
