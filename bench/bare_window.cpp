// The yardstick for bench/window.sh and bench/latency: about the least an SDL2 program can do
// to show a 640 x 480 indexed canvas and answer the pointer. It opens its window at the same
// whole-number scale of the desktop as the editor, draws with SDL's software renderer (and a
// window framebuffer without a graphics driver behind it), sleeps until an event comes, and on
// a button press, a key press or a motion with a button held fills a rectangle of the canvas,
// converts the canvas through a 16-colour palette into a streaming texture and presents it.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// The 16 colours as 6-bit DAC levels, widened to 8 bits.
constexpr std::array<std::array<int, 3>, 16> kLevels = {{
    {0, 0, 0},
    {0, 0, 42},
    {0, 42, 0},
    {0, 42, 42},
    {42, 0, 0},
    {42, 0, 42},
    {42, 21, 0},
    {42, 42, 42},
    {21, 21, 21},
    {21, 21, 63},
    {21, 63, 21},
    {21, 63, 63},
    {63, 21, 21},
    {63, 21, 63},
    {63, 63, 21},
    {63, 63, 63},
}};

Uint32 argb(int i) {
  auto widen = [](int level) { return static_cast<Uint32>((level * 255 + 31) / 63); };
  return 0xff000000u | widen(kLevels[i][0]) << 16 | widen(kLevels[i][1]) << 8 |
         widen(kLevels[i][2]);
}

struct Bare {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  std::vector<std::uint8_t> canvas = std::vector<std::uint8_t>(kWidth * kHeight);
  std::array<Uint32, 16> palette{};
  int scale = 1;
  std::uint8_t colour = 15;

  void present() {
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
  }

  // A 12 x 12 square of the next colour around the canvas pixel under the window point.
  void fillAt(int windowX, int windowY) {
    const int cx = std::clamp(windowX / scale, 0, kWidth - 1);
    const int cy = std::clamp(windowY / scale, 0, kHeight - 1);
    colour = static_cast<std::uint8_t>(colour == 15 ? 1 : colour + 1);
    for (int y = std::max(0, cy - 6); y < std::min(kHeight, cy + 6); ++y)
      for (int x = std::max(0, cx - 6); x < std::min(kWidth, cx + 6); ++x)
        canvas[y * kWidth + x] = colour;
  }
};

}  // namespace

int main(int, char**) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
    return 1;
  }
  Bare bare;
  SDL_Rect desktop{0, 0, kWidth, kHeight};
  if (SDL_GetDisplayUsableBounds(0, &desktop) != 0) SDL_GetDisplayBounds(0, &desktop);
  bare.scale = std::max(1, std::min(desktop.w / kWidth, desktop.h / kHeight));
  bare.window = SDL_CreateWindow("bare_window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 kWidth * bare.scale, kHeight * bare.scale, 0);
  bare.renderer =
      bare.window ? SDL_CreateRenderer(bare.window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  bare.texture = bare.renderer ? SDL_CreateTexture(bare.renderer, SDL_PIXELFORMAT_ARGB8888,
                                                   SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight)
                               : nullptr;
  if (!bare.texture) {
    std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }

  // A fixed picture: sixteen colour bars.
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      bare.canvas[y * kWidth + x] = static_cast<std::uint8_t>(x / 40);
  for (int i = 0; i < 16; ++i) bare.palette[i] = argb(i);
  bare.present();

  int mouseX = 0, mouseY = 0;
  bool running = true;
  while (running) {
    SDL_Event event;
    if (!SDL_WaitEvent(&event)) break;
    bool changed = false;
    do {
      switch (event.type) {
        case SDL_QUIT:
          running = false;
          break;
        case SDL_MOUSEBUTTONDOWN:
          bare.fillAt(event.button.x, event.button.y);
          changed = true;
          break;
        case SDL_MOUSEMOTION:
          mouseX = event.motion.x;
          mouseY = event.motion.y;
          if (event.motion.state & SDL_BUTTON_LMASK) {
            bare.fillAt(mouseX, mouseY);
            changed = true;
          }
          break;
        case SDL_KEYDOWN:
          bare.fillAt(mouseX, mouseY);
          changed = true;
          break;
        case SDL_WINDOWEVENT:
          changed = true;
          break;
        default:
          break;
      }
    } while (SDL_PollEvent(&event));
    if (changed) bare.present();
  }
  SDL_DestroyTexture(bare.texture);
  SDL_DestroyRenderer(bare.renderer);
  SDL_DestroyWindow(bare.window);
  SDL_Quit();
  return 0;
}
