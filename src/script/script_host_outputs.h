// The script host's output files: the canvas as PNG or raw indices, the frames, the state.
#pragma once

#include <string>

namespace vgasprite {

struct Editor;

// Each writes the whole file or nothing (a temporary file renamed over the target). Returns ""
// or one line that names the file and the cause.
std::string writeScreenshot(const Editor& editor, const std::string& path);
std::string writeDump(const Editor& editor, const std::string& path);
std::string writeFrames(const Editor& editor, const std::string& path);
std::string writeState(const Editor& editor, const std::string& path);

// The text of a frames file: for F = 1..10 "frame F", then 30 rows y = 1..30 of 30 hex digits.
std::string describeFrames(const Editor& editor);

}  // namespace vgasprite
