// The help button and the help pager: the help text shown page by page by the editor itself.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/editor.h"

namespace vgasprite {

inline constexpr int kHelpPageLines = 29;

// Each mode has its own help text: classic mode the old German one, comfort mode one in each
// language.
inline constexpr std::string_view kClassicHelpFile = "marvol.hlp";
inline constexpr std::string_view kComfortEnglishHelpFile = "comfort-en.hlp";
inline constexpr std::string_view kComfortGermanHelpFile = "comfort-de.hlp";

// The help text of the editor's mode and language.
std::string_view helpFileName(const Editor& editor);
// Where a help text is looked for, in order: the current folder (classic mode's file only, as
// the old editor read it there), the data folder next to the program, the installed copy, the
// source tree.
std::vector<std::filesystem::path> helpFileCandidates(std::string_view name = kClassicHelpFile);
// The help text as screen lines: UTF-8 when valid, else code page 437; tabs to multiples of 8,
// each line cut at column 80.
std::vector<std::string> helpLines(std::string_view text);
// Shows the help text page by page; `lines` absent means the file was not found. Esc or "q"
// at a page leaves it at once.
void showHelpPages(Editor& editor, const std::optional<std::vector<std::string>>& lines);
void showHelp(Editor& editor);
// The help button's step of the pass: the pager, then the outer loop restarts.
PassOutcome handleHelpButton(Editor& editor);

}  // namespace vgasprite
