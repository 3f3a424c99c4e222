// The playback loop: a fixed film strip and a frame that walks leftwards, cycling the range.
#include "animation/playback.h"

#include <cstdint>

#include "core/editor.h"

namespace vgasprite {

namespace {

constexpr int kStartX = 200;

void drawFilmStrip(Editor& editor) {
  forEachSpriteCell([&](int f, int x, int y) {
    if (const int c = editor.frames.at(f, x, y); c != 0)
      editor.canvas.setPixel(32 * f - 31 + x, 80 + y, c);
  });
}

// Opaque: colour 0 is drawn too, so the block covers what the last tick left under it.
void drawWalkingFrame(Editor& editor, int frame, int playX) {
  forEachCell([&](int x, int y) {
    editor.canvas.setPixel(playX + 1 + x, y, editor.frames.at(frame, x, y));
  });
}

}  // namespace

int moveInterval(int speed) {
  if (speed <= 1) return 1;
  const int half = speed / 2;
  // An odd speed lies halfway between two whole numbers; take the even one.
  if (speed % 2 == 1 && half % 2 == 1) return half + 1;
  return half;
}

void runPlayback(Editor& editor) {
  const EditorState& s = editor.state;
  Canvas& canvas = editor.canvas;
  canvas.setMode(DisplayMode::playbackMode);
  canvas.clearScreen();
  drawFilmStrip(editor);

  const int speed = s.speed;
  const int interval = moveInterval(speed);
  std::int64_t playTick = 0;
  int playFrame = s.startFrame;
  int playX = kStartX;
  for (;;) {
    // The close button ends playback and the editor at once, as it always has.
    if (editor.host.takeInput().closeAsked) editor.endProgram(0);
    ++playTick;
    drawWalkingFrame(editor, playFrame, playX);
    if (playTick % speed == 0) {
      ++playFrame;
      if (static_cast<float>(playFrame) > s.endFrame) playFrame = s.startFrame;
    }
    if (playTick % interval == 0) {
      --playX;
      if (playX < 1) {
        canvas.fillBox(1, 1, 50, 50, 0);
        playX = kStartX;
      }
    }
    editor.host.present();
    if (!editor.host.readKey().empty()) return;
  }
}

}  // namespace vgasprite
