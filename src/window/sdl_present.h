// Showing the canvas in the window. The default draws into the window's own surface with the
// program's whole-number scaling and sends the X server only the parts that changed: no
// renderer, so no graphics driver (and no software rasteriser) is loaded. Where the window has
// no surface, a renderer draws a texture instead.
#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

#include "platform/canvas.h"
#include "window/sdl_scale.h"

namespace vgasprite {

class Presenter {
 public:
  virtual ~Presenter() = default;
  // The window's drawable size in output pixels (what the view is fitted into).
  virtual void outputSize(int& width, int& height) const = 0;
  // Shows the canvas. Unless `whole`, only the `changed` canvas rectangles differ from the last
  // picture shown. Returns false when nothing could be shown (tried again later).
  virtual bool show(const Canvas& canvas, const std::vector<CanvasRect>& changed, bool whole) = 0;
  // The drawing device was lost or reset: the next show starts anew.
  virtual void reset() {}
};

// Asks SDL for the window framebuffer without a renderer behind it, where the video driver has
// one of its own (X11); call before the window's surface is first asked for.
void preferPlainWindowSurface();

// Null when the window has no surface to draw into.
std::unique_ptr<Presenter> makeSurfacePresenter(SDL_Window* window);
// Null when no renderer can be created for the window.
std::unique_ptr<Presenter> makeRendererPresenter(SDL_Window* window);

}  // namespace vgasprite
