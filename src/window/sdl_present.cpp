// The two ways of showing the canvas: the window surface (default) and a renderer's texture.
#include "window/sdl_present.h"

#include <string>

namespace vgasprite {

// Puts a canvas of colour indices on the screen, either by painting straight into the window's
// surface or through a renderer's texture. Both presenters keep a palette already mapped to their
// pixel format and map it again when the canvas hands them a palette at another address. The
// surface path repaints changed rectangles and sends just those to the window, while the texture
// path converts the full canvas for each picture. The hint set here affects how SDL builds the
// window surface, so it has to come before the first request for one, which makeSurfacePresenter
// makes.
void preferPlainWindowSurface() {
  const char* driver = SDL_GetCurrentVideoDriver();
  // Other drivers have no framebuffer of their own: there SDL's texture framebuffer is the only
  // way to a window surface, and refusing it would leave none.
  if (driver && std::string(driver) == "x11") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

namespace {

// Remembers the surface it last painted, with its size and format, because a picture limited to
// the changes is right only on top of the previous one.
class SurfacePresenter final : public Presenter {
 public:
  explicit SurfacePresenter(SDL_Window* window) : window_(window) {}

  void outputSize(int& width, int& height) const override {
    SDL_GetWindowSize(window_, &width, &height);
  }

  bool show(const Canvas& canvas, const std::vector<CanvasRect>& changed, bool whole) override {
    // Asked for again at each show, since SDL replaces the surface when the window is resized and
    // the old pointer is then no longer valid.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface || surface->format->BytesPerPixel < 2) return false;
    // The size and format are compared as well as the pointer, because a new surface can be
    // allocated at the old one's address. Clearing the palette pointer forces the colours to be
    // mapped for the new format.
    if (surface != surface_ || surface->w != width_ || surface->h != height_ ||
        surface->format->format != format_) {
      surface_ = surface;
      width_ = surface->w;
      height_ = surface->h;
      format_ = surface->format->format;
      palette_ = nullptr;
      whole = true;
    }
    // The palette is recognised by its address, not its contents. New colours need a whole
    // repaint, as pixels with unchanged indices now look different.
    if (palette_ != &canvas.palette()) {
      for (std::size_t i = 0; i < canvas.palette().size(); ++i) {
        const Rgb c = canvas.palette()[i];
        colours_[i] = SDL_MapRGB(surface->format, c.r, c.g, c.b);
      }
      black_ = SDL_MapRGB(surface->format, 0, 0, 0);
      palette_ = &canvas.palette();
      whole = true;
    }
    const int cw = canvas.width(), ch = canvas.height();
    const ViewRect view = fitCanvas(cw, ch, surface->w, surface->h);
    // No view (an empty surface): there is only the black to paint.
    if (view.w <= 0) whole = true;

    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    const PixelTarget target{surface->pixels, surface->pitch, surface->format->BytesPerPixel,
                             surface->w, surface->h};
    rects_.clear();
    if (whole) {
      paintLetterbox(view, black_, target);
      paintScaled(canvas.pixels(), cw, ch, {0, 0, cw, ch}, view, colours_, target);
    } else {
      for (const CanvasRect& rect : changed) {
        const ViewRect painted = paintScaled(canvas.pixels(), cw, ch, rect, view, colours_, target);
        // A rectangle wholly cut off by the window's edge paints nothing and is not sent.
        if (painted.w > 0 && painted.h > 0)
          rects_.push_back({painted.x, painted.y, painted.w, painted.h});
      }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (whole) return SDL_UpdateWindowSurface(window_) == 0;
    // Nothing visible changed, so there is nothing to send and the show counts as done.
    if (rects_.empty()) return true;
    return SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size())) ==
           0;
  }

  // Forgetting the surface makes the next show take the new-surface branch, which maps the palette
  // and repaints everything.
  void reset() override { surface_ = nullptr; }

 private:
  SDL_Window* window_;
  SDL_Surface* surface_ = nullptr;
  int width_ = 0, height_ = 0;
  Uint32 format_ = 0;
  const Palette* palette_ = nullptr;
  WindowPalette colours_{};
  Uint32 black_ = 0;
  std::vector<SDL_Rect> rects_;
};

// Owns the renderer and the texture. The texture has the canvas's size, and the renderer does the
// scaling.
class RendererPresenter final : public Presenter {
 public:
  explicit RendererPresenter(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~RendererPresenter() override {
    // The texture goes first: destroying the renderer frees its textures too, which would leave
    // this pointer dangling.
    if (texture_) SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
  }

  void outputSize(int& width, int& height) const override {
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) width = height = 0;
  }

  bool show(const Canvas& canvas, const std::vector<CanvasRect>&, bool) override {
    const int w = canvas.width(), h = canvas.height();
    if (!texture_ || textureWidth_ != w || textureHeight_ != h) {
      if (texture_) SDL_DestroyTexture(texture_);
      texture_ =
          SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
      if (!texture_) return false;
      SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
      textureWidth_ = w;
      textureHeight_ = h;
    }
    if (palette_ != &canvas.palette()) {
      colours_ = texturePalette(canvas.palette());
      palette_ = &canvas.palette();
    }
    void* pixels = nullptr;
    int pitch = 0;
    // Locked streaming memory is for writing only and need not hold the last picture, so the whole
    // canvas is converted whatever the caller says changed.
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return false;
    convertCanvas(canvas.pixels(), w, h, colours_, pixels, pitch);
    SDL_UnlockTexture(texture_);

    int outW = 0, outH = 0;
    outputSize(outW, outH);
    const ViewRect view = fitCanvas(w, h, outW, outH);
    const SDL_Rect target{view.x, view.y, view.w, view.h};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    // Clearing to black also paints the letterbox, as the copy covers just the view.
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
    return true;
  }

  void reset() override {
    // The renderer and the mapped colours stay; the null pointer makes the next show create a
    // texture.
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
  }

 private:
  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0, textureHeight_ = 0;
  TexturePalette colours_{};
  const Palette* palette_ = nullptr;
};

}  // namespace

std::unique_ptr<Presenter> makeSurfacePresenter(SDL_Window* window) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface || surface->format->BytesPerPixel < 2) return nullptr;
  return std::make_unique<SurfacePresenter>(window);
}

std::unique_ptr<Presenter> makeRendererPresenter(SDL_Window* window) {
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  // Without a usable default renderer, SDL's software one is tried before giving up.
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) return nullptr;
  return std::make_unique<RendererPresenter>(renderer);
}

}  // namespace vgasprite
