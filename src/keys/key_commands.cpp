// The key commands in their fixed order; some steps run for every key, the ball among them.
#include "keys/key_commands.h"

#include <algorithm>

#include "core/editor.h"
#include "keys/frame_copies.h"
#include "platform/draw.h"
#include "screen/grid.h"
#include "screen/pointer.h"

namespace vgasprite {

namespace {

// A black circle over the ball's outer ring and a black fill inside it.
void eraseMarkedFrameBall(Editor& editor) {
  const int x = ballX(editor.state.markedFrame);
  drawCircle(editor.canvas, x, kBallY, 3.0f, 0);
  floodFill(editor.canvas, x, kBallY, 0, 0);
}

}  // namespace

KeyOutcome runKeyCommands(Editor& editor) {
  EditorState& s = editor.state;
  const std::string key = s.lastKey;

  if (key == "y") copyPreviousFrame(editor);
  if (key == "x" && s.currentFrame < kSpriteFrames) copyNextFrame(editor);
  if (key == "+") --s.speed;
  if (key == "-") ++s.speed;
  s.speed = std::clamp<std::int16_t>(s.speed, 1, 99);
  // The ball is erased and drawn again for every key; classic mode does not take the pointer
  // off first, comfort mode does so that the crosshair over the ball stays whole.
  const bool comfort = editor.comfort();
  if (comfort) hidePointer(editor);
  eraseMarkedFrameBall(editor);
  if (comfort) showPointer(editor);
  if (key == kRightArrowKey) ++s.markedFrame;
  if (key == kLeftArrowKey) --s.markedFrame;
  if (key == "s") mirrorFrameKey(editor);
  if (key == "v") columnPassKey(editor);
  if (key == kDownArrowKey) copyIntoMarkedFrame(editor);
  if (key == kUpArrowKey) copyFromMarkedFrame(editor);
  s.markedFrame = std::clamp<std::int16_t>(s.markedFrame, 1, kSpriteFrames);
  if (comfort) hidePointer(editor);
  markedFrameBall(editor);
  if (comfort) showPointer(editor);
  if (key == "k") s.circleTool = 1;
  if (key == "p") return KeyOutcome::Playback;
  // Comfort mode asks first when frames are unsaved; Esc again ends.
  if (key == kEscKey && quitNow(editor, QuitRequest::EscKey)) editor.endProgram(0);
  return KeyOutcome::Continue;
}

}  // namespace vgasprite
