// vgasprite: the editor in a window, the script host, and the export and import tools.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <new>
#include <string>

#include "convert/convert.h"
#include "script/script_host.h"
#include "session/recovery.h"
#include "window/sdl_host.h"

#ifndef VGASPRITE_VERSION
// Must stay a string literal: the version flag joins it to "vgasprite " by literal concatenation.
#define VGASPRITE_VERSION "0.0.0"
#endif

namespace {

// Replaces the parser's own error codes, so a wrong argument gives the same status here as in the
// export and import commands.
constexpr int kExitUsage = 64;  // EX_USAGE

// Shown below the option list by --help. The status table in it repeats numbers returned by main
// and by the convert commands, so a changed code has to be changed here too.
constexpr const char* kExamples = R"(Examples:
  vgasprite                          start the editor in a window, in comfort mode
  vgasprite --classic                start it in classic mode
  vgasprite ~/sprites/ship.qba       open ship.qba; Load and Save then work in ~/sprites
  vgasprite ship.qba --script s.txt  open ship.qba and run the script s.txt without a window
  vgasprite --list-recovered         the kept frames of sessions that ended unsaved
  vgasprite --recover                open the newest of them (--recover 2: the one before)
  vgasprite export ship.qba -o ship.png --scale 4
  vgasprite export ship.qba -o ship.gif --frames 2-7 --delay 8 --transparent
  vgasprite export ship.qba -o third.png --frames 3
  vgasprite import ship.png -o ship.qba

Comfort mode: buttons act once per click, the shift arrows and + and - repeat like a key, a
shape keeps its end cell, strokes have no gaps, the crosshair and the menu highlight stay
visible, readouts show only current values, Ctrl+Z undoes and Ctrl+Y or Ctrl+Shift+Z redoes
every change to the frames. Classic mode acts in every pass a button is held, as the editor
always has; scripts start in it ("mode comfort" switches).
In the editor, Esc or an empty name leaves the "Load: " and "Save: " prompts, and Esc or q
leaves the help. A .qba file dropped on the window is opened as Load opens it.
Exit statuses: 0 done, 1 no display, 2 script error, 64 usage error, 65 bad input data,
66 input missing, 71 out of memory, 73 output cannot be created, 74 input or output error.
See man vgasprite.)";

// "vgasprite export: ..." for an error in a subcommand's arguments, "vgasprite: ..." otherwise.
int usageError(const CLI::App& app, const CLI::ParseError& error) {
  std::string who = "vgasprite";
  // Without arguments get_subcommands lists the subcommands met on the command line, not the
  // declared ones. A bad --scale after export therefore points the user to "vgasprite export
  // --help", where that option is described.
  for (const CLI::App* command : app.get_subcommands()) who += " " + command->get_name();
  std::fprintf(stderr, "%s: %s (see %s --help)\n", who.c_str(), error.what(), who.c_str());
  return kExitUsage;
}

}  // namespace

// Only the option declarations below can throw outside the catches, and only when one of them
// is malformed, which every test run would show at once.
int main(int argc, char** argv) {  // NOLINT(bugprone-exception-escape)
  CLI::App app{"vgasprite: an editor for animated 30 x 30 sprites in the 16 VGA colours",
               "vgasprite"};
  app.set_version_flag("--version", "vgasprite " VGASPRITE_VERSION);
  app.footer(kExamples);
  // The parser stores its results through references to these variables and to the option structs
  // below, so they have to outlive the call to parse.
  std::string sprite;
  std::string script;
  vgasprite::WindowOptions window;
  // The returned pointer is kept because count() later tells an option that was given from one
  // left at its default, and because the exclusions need it.
  CLI::Option* spriteOption =
      app.add_option("sprite", sprite, "a .qba file to open at start-up, as Load would")
          ->type_name("FILE.qba");
  CLI::Option* scriptOption =
      app.add_option("--script", script,
                     "run without a window from a script (- for standard input)")
          ->type_name("FILE");
  app.add_option("--rate", window.rate,
                 "editor passes per second in the window, 1..1000 (default 100)")
      ->type_name("HZ")
      ->check(CLI::Range(1.0, 1000.0));
  bool classic = false;
  app.add_flag("--classic", classic,
               "classic mode: buttons act in every pass they are held, no undo history (the "
               "window's default is comfort mode)");

  // Zero cannot be typed by the user, since the validator refuses it, so it is free to mean that
  // no N was given.
  int recoverNumber = 0;  // 0 when --recover comes without N: the newest
  CLI::Option* recoverOption =
      app.add_option("--recover", recoverNumber,
                     "open the N-th newest recovery copy of a session that ended unsaved "
                     "(default 1, the newest); also with --script")
          ->type_name("[N]")
          ->expected(0, 1)
          ->check(CLI::Validator(
              [](const std::string& text) {
                // Digits only, with at least one that is not 0: "2" and "02" pass, while "0",
                // "00", "-1" and "2x" get the message. An empty result string is how a validator
                // reports success.
                return text.find_first_not_of("0123456789") == std::string::npos &&
                               text.find_first_not_of('0') != std::string::npos
                           ? std::string()
                           : "N counts the copies from 1, the newest, not \"" + text + "\"";
              },
              "N"))
          ->excludes(spriteOption);
  bool listRecovered = false;
  CLI::Option* listOption =
      app.add_flag("--list-recovered", listRecovered,
                   "list the recovery copies, newest first: date, frames used, folder");
  // Listing opens nothing, so it is refused together with the options that name something to open
  // or run. An exclusion works in both directions and needs declaring on one side only.
  listOption->excludes(recoverOption)->excludes(spriteOption)->excludes(scriptOption);

  vgasprite::ExportOptions exportOptions;
  CLI::App* exportCommand = app.add_subcommand("export", "write a sprite as a PNG strip or a GIF");
  exportCommand->footer(
      "Examples:\n  vgasprite export ship.qba -o ship.png --scale 4\n"
      "  vgasprite export ship.qba -o ship.gif --frames 2-7 --delay 8 --transparent\n"
      "  vgasprite export ship.qba -o third.png --frames 3");
  // Required options of a subcommand are enforced only when that subcommand is used, so a plain
  // start of the editor does not ask for them.
  exportCommand->add_option("input", exportOptions.input, "the .qba file")->required();
  exportCommand->add_option("-o,--output", exportOptions.output, "OUT.png or OUT.gif")->required();
  exportCommand->add_option("--frames", exportOptions.frames,
                            "one frame N or the frames A-B (default 1-10)");
  exportCommand->add_option("--scale", exportOptions.scale, "pixel scale 1..16 (default 1)")
      ->check(CLI::Range(1, 16));
  exportCommand->add_flag("--transparent", exportOptions.transparent, "colour 0 transparent");
  exportCommand
      ->add_option("--delay", exportOptions.delay,
                   "GIF frame delay in hundredths of a second (default 10, at least 2)")
      ->check(CLI::Range(2, 65535));

  vgasprite::ImportOptions importOptions;
  CLI::App* importCommand = app.add_subcommand("import", "turn a PNG strip into a sprite");
  importCommand->footer("Example:\n  vgasprite import ship.png -o ship.qba");
  importCommand->add_option("input", importOptions.input, "the PNG strip")->required();
  importCommand->add_option("-o,--output", importOptions.output, "OUT.qba")->required();

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // Help and version requests also arrive as exceptions, with exit code 0; app.exit prints their
    // text and returns that 0.
    if (error.get_exit_code() == 0) return app.exit(error);  // --help, --version
    return usageError(app, error);
  }
  // Memory running out anywhere ends with a message and a status of its own, never an abort.
  try {
    // A subcommand converts to true when it was on the command line. Subcommands are tested first,
    // so editor options given before one, such as --classic, have no effect on it.
    if (*exportCommand) return vgasprite::runExport(exportOptions);
    if (*importCommand) return vgasprite::runImport(importOptions);
    if (*listOption) return vgasprite::listRecoveryCopies();
    std::optional<std::filesystem::path> open;
    std::optional<vgasprite::Editor::Origin> recoveredFrom;
    if (spriteOption->count() > 0) open = std::filesystem::path(sprite);
    // The sprite option excludes this one, so open is still empty here and no file named by the
    // user is replaced.
    if (recoverOption->count() > 0) {
      // A bare --recover leaves 0, which becomes 1, the newest copy; --recover 2 is passed on as
      // 2.
      const auto copy = vgasprite::findRecoveryCopy(recoverNumber > 0 ? recoverNumber : 1);
      if (!copy) return 66;  // EX_NOINPUT
      open = copy->path;
      // The path opened is that of the recovery copy, so where it came from has to travel
      // separately to the script or window host.
      recoveredFrom = copy->origin;
    }
    // Tested by count rather than by the text, so the option decides even if its value is empty.
    // The rate and the classic flag are not handed on: a script run takes just the sprite and its
    // origin.
    if (scriptOption->count() > 0) {
      vgasprite::ScriptOptions scriptOptions;
      scriptOptions.open = open;
      scriptOptions.recoveredFrom = recoveredFrom;
      return vgasprite::runScript(script, scriptOptions);
    }
    window.open = open;
    window.mode = classic ? vgasprite::EditorMode::Classic : vgasprite::EditorMode::Comfort;
    window.recoveredFrom = recoveredFrom;
    return vgasprite::runWindow(window);
  } catch (const std::bad_alloc&) {
    // A fixed text through fputs needs no string to be built, which matters when memory has just
    // run out.
    std::fputs("vgasprite: out of memory\n", stderr);
    return 71;  // EX_OSERR
  }
}
