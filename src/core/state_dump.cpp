// The editor state as `name value` lines, for the script host and the tests.
#include "core/state_dump.h"

#include <cmath>
#include <cstdint>
#include <sstream>

#include "core/editor.h"
#include "platform/cp437.h"

namespace vgasprite {

namespace {

// Collects the editor state in one string stream and returns its text, leaving the editor
// unchanged. The line overloads settle the number format by the field's type: 16-bit fields are
// widened and printed as integers, floats have a form of their own. The last key, strip row and
// file name need preparing first, so describeState handles them in place.
void line(std::ostringstream& out, const char* name, std::int64_t value) {
  out << name << ' ' << value << '\n';
}

// A 16-bit argument converts equally well to 64 bits and to float, so without this exact match the
// call would be ambiguous.
void line(std::ostringstream& out, const char* name, std::int16_t value) {
  line(out, name, std::int64_t{value});
}

void line(std::ostringstream& out, const char* name, float value) {
  // Whole values go through an integer to keep all their digits: 1234567 would otherwise print as
  // 1.23457e+06. The bound keeps the cast within 64 bits; infinity and NaN fail the test.
  if (std::floor(value) == value && std::fabs(value) < 1e15f)
    out << name << ' ' << static_cast<std::int64_t>(value) << '\n';
  else
    out << name << ' ' << value << '\n';
}

}  // namespace

std::string describeState(const Editor& editor) {
  const EditorState& s = editor.state;
  std::ostringstream out;
  line(out, "currentFrame", s.currentFrame);
  line(out, "currentColour", s.currentColour);
  line(out, "startFrame", s.startFrame);
  line(out, "endFrame", s.endFrame);
  line(out, "speed", s.speed);
  line(out, "markedFrame", s.markedFrame);
  line(out, "animationRunning", s.animationRunning);
  line(out, "animationPaused", s.animationPaused);
  line(out, "stepRequested", s.stepRequested);
  line(out, "previewFrame", s.previewFrame);
  line(out, "animationTick", s.animationTick);
  line(out, "undoFrame", s.undoFrame);
  line(out, "undoSourceFrame", s.undoSourceFrame);
  line(out, "scratchFrame", s.scratchFrame);
  line(out, "pointTool", s.pointTool);
  line(out, "lineTool", s.lineTool);
  line(out, "boxTool", s.boxTool);
  line(out, "filledBoxTool", s.filledBoxTool);
  line(out, "circleTool", s.circleTool);
  line(out, "filledCircleTool", s.filledCircleTool);
  line(out, "ellipseTool", s.ellipseTool);
  line(out, "filledEllipseTool", s.filledEllipseTool);
  line(out, "mouseX", s.mouseX);
  line(out, "mouseY", s.mouseY);
  line(out, "leftButton", s.leftButton);
  line(out, "rightButton", s.rightButton);
  out << "lastKey ";
  // Bytes print as unsigned decimals, so 0 and 72 give "0,72" and byte 224 does not turn negative.
  // An empty key leaves the name and a space.
  for (std::size_t i = 0; i < s.lastKey.size(); ++i)
    out << (i ? "," : "") << static_cast<int>(static_cast<unsigned char>(s.lastKey[i]));
  out << '\n';
  line(out, "anchorX", s.anchorX);
  line(out, "anchorY", s.anchorY);
  line(out, "anchorColour", s.anchorColour);
  line(out, "shapeCompleted", s.shapeCompleted);
  line(out, "toolButtonHit", s.toolButtonHit);
  // The strip's centre row is fixed; the state shows it as the full redraw records it along
  // with the button centres: 0 until the first redraw, as when no mouse is found.
  const bool chromeDrawn = s.widgets.leftArrow.x != 0;
  // The explicit 64-bit type picks the overload; a plain int would fit two equally.
  line(out, "stripCentreY", std::int64_t{chromeDrawn ? kStripCentreY : 0});
  out << "fileName " << utf8FromCp437(s.fileName) << '\n';
  return out.str();
}

}  // namespace vgasprite
