// Animated GIF encoding through giflib's sequential writer into memory.
#include "convert/convert_gif.h"

#include <gif_lib.h>

#include <memory>
#include <new>
#include <string>

namespace vgasprite {
namespace {

// No exception may cross giflib's C frames: running out of memory is a short write to it.
int appendToVector(GifFileType* gif, const GifByteType* data, int length) {
  // UserData is the address of the byte vector that encodeGif passes to EGifOpen.
  auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  try {
    out->insert(out->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return length;
}

// GifErrorString returns null for a code it does not know, so the number itself is shown then.
std::string gifError(int code) {
  const char* text = GifErrorString(code);
  return text != nullptr ? text : "GIF error " + std::to_string(code);
}

// Rounds up to a power of two, the only sizes a GIF colour table can have: 5 colours need 8
// entries, 16 need 16. encodeGif caps the palette at 256, so the result does not go past that.
int colourMapSize(std::size_t colours) {
  int size = 2;
  while (static_cast<std::size_t>(size) < colours) size *= 2;
  return size;
}

// Writes everything after EGifOpen; returns 0 or the giflib error code.
int writeGif(GifFileType* gif, const GifAnimation& animation) {
  // The entries after the real palette stay black as padding. No pixel refers to them, since
  // encodeGif checks each index against the unpadded size.
  std::vector<GifColorType> colours(
      static_cast<std::size_t>(colourMapSize(animation.palette.size())), GifColorType{0, 0, 0});
  for (std::size_t i = 0; i < animation.palette.size(); ++i) {
    colours[i] = {animation.palette[i].r, animation.palette[i].g, animation.palette[i].b};
  }
  // The holder frees the map on each return path. giflib keeps its own copy from
  // EGifPutScreenDesc, so freeing this one is no conflict with closing the file.
  std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> map(
      GifMakeMapObject(static_cast<int>(colours.size()), colours.data()), GifFreeMapObject);
  if (!map) return E_GIF_ERR_NOT_ENOUGH_MEM;

  // Must come before the screen descriptor, because giflib writes the version stamp together with
  // it. The extensions below need GIF89a.
  EGifSetGifVersion(gif, true);
  if (EGifPutScreenDesc(gif, animation.width, animation.height, 8, 0, map.get()) == GIF_ERROR) {
    return gif->Error;
  }
  // NETSCAPE2.0 application block: loop count 0, that is for ever.
  static const GifByteType kApplication[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  static const GifByteType kLoopForever[] = {1, 0, 0};
  // The order is fixed: leader, application name, data, trailer. The chain stops at the first
  // failure, so gif->Error belongs to the call that failed.
  if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
      EGifPutExtensionBlock(gif, sizeof kApplication, kApplication) == GIF_ERROR ||
      EGifPutExtensionBlock(gif, sizeof kLoopForever, kLoopForever) == GIF_ERROR ||
      EGifPutExtensionTrailer(gif) == GIF_ERROR) {
    return gif->Error;
  }

  GraphicsControlBlock control{};
  // With a transparent colour each frame must clear the one before, or it would show through.
  control.DisposalMode = animation.transparentIndex ? DISPOSE_BACKGROUND : DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  // Narrower checks are not needed here; encodeGif has limited the delay to the 16 bits of the
  // field.
  control.DelayTime = animation.delay;
  control.TransparentColor =
      animation.transparentIndex ? *animation.transparentIndex : NO_TRANSPARENT_COLOR;
  // Packed once but written before each image, since a graphics control block applies only to the
  // image that follows it.
  GifByteType controlBytes[4];
  EGifGCBToExtension(&control, controlBytes);

  for (const std::vector<std::uint8_t>& frame : animation.frames) {
    // The null colour map makes each image use the global one from the screen descriptor.
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, sizeof controlBytes, controlBytes) ==
            GIF_ERROR ||
        EGifPutImageDesc(gif, 0, 0, animation.width, animation.height, false, nullptr) ==
            GIF_ERROR) {
      return gif->Error;
    }
    // encodeGif has checked that each frame holds width * height indices, so each row pointer
    // stays inside the frame.
    for (int y = 0; y < animation.height; ++y) {
      // giflib takes a non-const row but only reads it.
      auto* row =
          const_cast<GifPixelType*>(frame.data() + static_cast<std::size_t>(y) * animation.width);
      if (EGifPutLine(gif, row, animation.width) == GIF_ERROR) return gif->Error;
    }
  }
  return 0;
}

}  // namespace

// Checks everything before giflib is started, because writeGif relies on these rules without
// testing them again. The caller's vector is appended to, and only on success.
PngResult encodeGif(const GifAnimation& animation, std::vector<std::uint8_t>& out) {
  // GIF stores both sizes in 16 bits.
  if (animation.width <= 0 || animation.height <= 0 || animation.width > 65535 ||
      animation.height > 65535) {
    return {"a GIF image is 1 to 65535 pixels wide and high", PngFailure::BadData};
  }
  if (animation.frames.empty())
    return {"an animation needs at least one frame", PngFailure::BadData};
  if (animation.palette.size() < 2 || animation.palette.size() > 256) {
    return {"a GIF palette holds 2 to 256 colours", PngFailure::BadData};
  }
  if (animation.delay < 0 || animation.delay > 65535) {
    return {"the frame delay must lie within 0..65535 hundredths", PngFailure::BadData};
  }
  if (animation.transparentIndex &&
      (*animation.transparentIndex < 0 ||
       static_cast<std::size_t>(*animation.transparentIndex) >= animation.palette.size())) {
    return {"the transparent index is not in the palette", PngFailure::BadData};
  }
  const std::size_t count = static_cast<std::size_t>(animation.width) * animation.height;
  for (const std::vector<std::uint8_t>& frame : animation.frames) {
    if (frame.size() != count)
      return {"a frame's pixel count does not match the size", PngFailure::BadData};
    // An index must be below the palette size: with 16 colours, 15 passes and 16 is refused.
    for (std::uint8_t index : frame) {
      if (index >= animation.palette.size()) {
        return {"colour index " + std::to_string(index) + " is not in the palette",
                PngFailure::BadData};
      }
    }
  }

  // Has to outlive the GIF handle, as closing it still writes the end of the file through
  // appendToVector.
  std::vector<std::uint8_t> bytes;
  int error = 0;
  GifFileType* gif = EGifOpen(&bytes, appendToVector, &error);
  if (gif == nullptr) return {"cannot start the GIF: " + gifError(error), PngFailure::Io};
  // The handle is closed even after a failed write, so it is released on that path too. The write
  // error is kept as a plain number beforehand and reported first, since a failing close may be
  // just its consequence.
  const int writeError = writeGif(gif, animation);
  int closeError = 0;
  const bool closed = EGifCloseFile(gif, &closeError) != GIF_ERROR;
  if (writeError != 0) return {"cannot encode the GIF: " + gifError(writeError), PngFailure::Io};
  if (!closed) return {"cannot encode the GIF: " + gifError(closeError), PngFailure::Io};
  out.insert(out.end(), bytes.begin(), bytes.end());
  return {};
}

}  // namespace vgasprite
