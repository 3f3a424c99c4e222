// Undo and redo over frame snapshots: a step keeps only the frames that changed.
#include "core/history.h"

#include <algorithm>

#include "core/editor.h"

namespace vgasprite {

namespace {

FrameImage imageOf(const FrameStore& frames, int f) {
  FrameImage image{};
  std::size_t i = 0;
  forEachCell(
      [&](int x, int y) { image[i++] = static_cast<std::uint8_t>(frames.at(f, x, y) & 0xFF); });
  return image;
}

void writeImage(FrameStore& frames, int f, const FrameImage& image) {
  std::size_t i = 0;
  forEachCell([&](int x, int y) { frames.at(f, x, y) = image[i++]; });
}

std::array<std::int16_t, 7> shapeTools(const EditorState& s) {
  return {s.lineTool,    s.boxTool,          s.filledBoxTool,    s.circleTool,
          s.ellipseTool, s.filledCircleTool, s.filledEllipseTool};
}

// Whether some shape tool went from `from` to `to` since the latest step.
bool shapeToolWent(const FrameHistory& h, const EditorState& s, int from, int to) {
  const std::array<std::int16_t, 7> now = shapeTools(s);
  for (std::size_t i = 0; i < now.size(); ++i)
    if (h.baselineShapeTools[i] == from && now[i] == to) return true;
  return false;
}

// The completion of a shape joins the step of its anchoring click, so that one undo takes the
// whole shape back. Frames the two steps leave as they found them drop out.
void joinLatestStep(FrameHistory& h, HistoryStep&& step) {
  HistoryStep& latest = h.undo.back();
  for (HistoryStep::Frame& frame : step.frames) {
    auto same = std::find_if(latest.frames.begin(), latest.frames.end(),
                             [&](const HistoryStep::Frame& f) { return f.frame == frame.frame; });
    if (same == latest.frames.end())
      latest.frames.push_back(frame);
    else
      same->after = frame.after;
  }
  std::erase_if(latest.frames, [](const HistoryStep::Frame& f) { return f.before == f.after; });
  latest.currentAfter = step.currentAfter;
  if (latest.frames.empty()) h.undo.pop_back();
}

using FrameImages = std::array<FrameImage, kSpriteFrames>;

FrameImages imagesOf(const FrameStore& frames) {
  FrameImages images{};
  for (int f = 1; f <= kSpriteFrames; ++f)
    images[static_cast<std::size_t>(f - 1)] = imageOf(frames, f);
  return images;
}

// `images` are frames 1..10 as they are now.
void takeBaseline(Editor& editor, const FrameImages& images) {
  FrameHistory& h = editor.history;
  h.baseline = images;
  h.baselineCurrent = editor.state.currentFrame;
  h.baselineShapeTools = shapeTools(editor.state);
  h.hasBaseline = true;
}

void takeBaseline(Editor& editor) { takeBaseline(editor, imagesOf(editor.frames)); }

bool strokeGoesOn(const Editor& editor) {
  const PressState& p = editor.press;
  return (p.left.held && p.left.onGrid) || (p.right.held && p.right.onGrid);
}

// The frame a step is shown on: the one it changed, or for a step over several frames the one
// that was current on that side of it.
int frameToShow(const HistoryStep& step, bool undone) {
  if (step.frames.size() == 1) return step.frames.front().frame;
  return undone ? step.currentBefore : step.currentAfter;
}

void putBack(Editor& editor, const HistoryStep& step, bool undone) {
  for (const HistoryStep::Frame& frame : step.frames)
    writeImage(editor.frames, frame.frame, undone ? frame.before : frame.after);
  editor.state.currentFrame = static_cast<std::int16_t>(frameToShow(step, undone));
  takeBaseline(editor);
}

}  // namespace

void beginHistoryPass(Editor& editor) {
  if (!editor.comfort()) return;
  if (!editor.history.hasBaseline) {
    // The file named at start-up is where the history starts, not its first step.
    if (!editor.fileToOpen) takeBaseline(editor);
    return;
  }
  // Whatever changed the frames between passes is a step of its own.
  if (!strokeGoesOn(editor)) commitFrameChanges(editor);
}

void endHistoryPass(Editor& editor) {
  if (!editor.comfort() || strokeGoesOn(editor)) return;
  commitFrameChanges(editor);
}

void commitFrameChanges(Editor& editor) {
  if (!editor.comfort()) return;
  FrameHistory& h = editor.history;
  if (!h.hasBaseline) {
    takeBaseline(editor);
    return;
  }
  HistoryStep step;
  const FrameImages now = imagesOf(editor.frames);
  for (int f = 1; f <= kSpriteFrames; ++f) {
    const auto i = static_cast<std::size_t>(f - 1);
    if (now[i] != h.baseline[i])
      step.frames.push_back({static_cast<std::int16_t>(f), h.baseline[i], now[i]});
  }
  if (step.frames.empty()) {
    h.baselineCurrent = editor.state.currentFrame;
    // A tool chosen or anchored anew since the anchoring step: its shape is not that step's.
    if (shapeTools(editor.state) != h.baselineShapeTools) h.latestStepAnchored = false;
    h.baselineShapeTools = shapeTools(editor.state);
    return;
  }
  step.currentBefore = h.baselineCurrent;
  step.currentAfter = editor.state.currentFrame;
  const bool anchored = shapeToolWent(h, editor.state, 1, 2);
  if (h.latestStepAnchored && !h.undo.empty() && shapeToolWent(h, editor.state, 2, 1)) {
    joinLatestStep(h, std::move(step));
    h.latestStepAnchored = false;
  } else {
    h.undo.push_back(std::move(step));
    if (h.undo.size() > kHistorySteps) h.undo.pop_front();
    h.latestStepAnchored = anchored;
  }
  h.redo.clear();
  // Nothing wrote the frames since they were imaged above.
  takeBaseline(editor, now);
}

namespace {

// A live anchor (a shape tool at 2) back to its tool's first point (1).
bool cancelAnchor(EditorState& s) {
  bool cancelled = false;
  for (std::int16_t* flag : {&s.lineTool, &s.boxTool, &s.filledBoxTool, &s.circleTool,
                             &s.ellipseTool, &s.filledCircleTool, &s.filledEllipseTool})
    if (*flag == 2) {
      *flag = 1;
      cancelled = true;
    }
  return cancelled;
}

}  // namespace

const HistoryStep* undoFrameChange(Editor& editor) {
  if (!editor.comfort()) return nullptr;
  commitFrameChanges(editor);
  FrameHistory& h = editor.history;
  // Undoing the click that anchored a shape takes the anchor too; an anchoring click that
  // changed no cell has no step, and its undo is the anchor's alone.
  const bool anchoringStep = h.latestStepAnchored;
  if (cancelAnchor(editor.state)) {
    h.baselineShapeTools = shapeTools(editor.state);
    if (!anchoringStep) {
      h.latestStepAnchored = false;
      return nullptr;
    }
  }
  if (h.undo.empty()) return nullptr;
  HistoryStep step = std::move(h.undo.back());
  h.undo.pop_back();
  h.latestStepAnchored = false;
  putBack(editor, step, true);
  h.redo.push_back(std::move(step));
  return &h.redo.back();
}

const HistoryStep* redoFrameChange(Editor& editor) {
  if (!editor.comfort()) return nullptr;
  commitFrameChanges(editor);
  FrameHistory& h = editor.history;
  if (h.redo.empty()) return nullptr;
  HistoryStep step = std::move(h.redo.back());
  h.redo.pop_back();
  h.latestStepAnchored = false;
  putBack(editor, step, false);
  h.undo.push_back(std::move(step));
  return &h.undo.back();
}

}  // namespace vgasprite
