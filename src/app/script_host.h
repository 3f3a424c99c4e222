// The headless host: runs the editor from a script of pointer, key and output commands.
#pragma once

#include <string>

namespace vgasprite {

// Runs the script at path ("-": standard input); returns the exit status.
int runScript(const std::string& path);

}  // namespace vgasprite
