// vgasprite: the editor in a window, the script host, and the export and import tools.
#include <CLI/CLI.hpp>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>
#include <sstream>
#include <string>

#include "convert/convert.h"
#include "platform/safe_file/file_result.h"
#include "script/script_host.h"
#include "session/recovery.h"
#include "window/sdl_host.h"

#ifndef VGASPRITE_VERSION
// A build that sets VGASPRITE_VERSION itself keeps its own value. It has to be a string literal,
// because main joins it to "vgasprite " by literal concatenation.
#define VGASPRITE_VERSION "0.0.0"
#endif

namespace {

constexpr int kExitUsage = 64;  // EX_USAGE

constexpr const char* kExamples = R"(Examples:
  vgasprite                          start the editor in a window, in comfort mode
  vgasprite --classic                start it in classic mode
  vgasprite ~/sprites/ship.qba       open ship.qba; Load and Save then work in ~/sprites
  vgasprite ship.qba --script s.txt  open ship.qba and run the script s.txt without a window
  vgasprite --list-recovered         the kept frames of sessions that ended unsaved
  vgasprite --recover                open the newest of them (--recover 2: the one before;
                                     --recover ID: the one of that id, as the list shows it)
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
Exit statuses: 0 done, 1 no display or a window it never shows, 2 script error, 64 usage
error, 65 bad input data, 66 input missing, 70 internal error, 71 out of memory, 73 output cannot be created, 74 input or
output error (a full disk, a file-size limit, an output that cannot be written), 77 the state
folder cannot be read, 78 no state folder (neither XDG_STATE_HOME nor HOME is set).
See man vgasprite.)";

constexpr int kExitInternal = 70;  // EX_SOFTWARE
constexpr int kExitOutput = 74;    // EX_IOERR

// Anything thrown where nothing catches it (another thread included) ends the program with a
// message and the documented status, never an abort.
[[noreturn]] void endOnUncaughtException() noexcept {
  const char* what = "unknown exception";
  try {
    // Rethrowing is the way to get the exception's type back inside a terminate handler.
    // current_exception is null when the program ends without one, for example when a joinable
    // std::thread is destroyed; then the default text above is printed.
    if (const std::exception_ptr current = std::current_exception())
      std::rethrow_exception(current);
  } catch (const std::bad_alloc&) {
    // bad_alloc has to be caught before std::exception, its base class, or it would end with
    // status 70. The message is a fixed string, so printing it needs no formatting.
    std::fputs("vgasprite: out of memory\n", stderr);
    std::_Exit(71);
  } catch (const std::exception& error) {
    what = error.what();
  } catch (...) {
  }
  std::fprintf(stderr, "vgasprite: internal error: %s\n", what);
  // A terminate handler must not return. _Exit leaves at once without running static destructors
  // or atexit handlers, which could trip over the state that led here.
  std::_Exit(kExitInternal);
}

// Prints the text on standard output; 0 when all of it was written, else a line on standard
// error and status 74.
int printedOrFailed(const std::string& text, const char* what) {
  // Text of length 0 counts as written, since fwrite then returns 0 as well.
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  // fwrite may only have filled the buffer, so a full disk or a closed pipe can first show up in
  // the flush. The flush comes first in the condition so that it is done even after a short write.
  if (std::fflush(stdout) == 0 && written && !std::ferror(stdout)) return 0;
  std::fprintf(stderr, "vgasprite: %s: cannot write the standard output: %s\n", what,
               std::strerror(errno));
  return kExitOutput;
}

// "vgasprite export: ..." for an error in a subcommand's arguments, "vgasprite: ..." otherwise.
int usageError(const CLI::App& app, const CLI::ParseError& error) {
  std::string who = "vgasprite";
  // Without arguments get_subcommands returns the subcommands found on the command line, so a bad
  // --scale after export is reported as "vgasprite export: ... (see vgasprite export --help)".
  for (const CLI::App* command : app.get_subcommands()) who += " " + command->get_name();
  std::fprintf(stderr, "%s: %s (see %s --help)\n", who.c_str(), error.what(), who.c_str());
  return kExitUsage;
}

// The locale that names the messages' language, in the order the C library looks.
std::string localeName() {
  // The first variable that is set and not empty decides; an empty one counts as unset. With
  // LC_ALL empty, LC_MESSAGES unset and LANG=de_DE.UTF-8 the result is "de_DE.UTF-8".
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return "";
}

}  // namespace

// Only the option declarations below can throw outside the catches, and only when one of them
// is malformed, which every test run would show at once.
int main(int argc, char** argv) {  // NOLINT(bugprone-exception-escape)
  // Installed before anything else, so that it also covers the option declarations, which stand
  // outside both try blocks below.
  std::set_terminate(endOnUncaughtException);
  // A file-size limit (ulimit -f) is an error like a full disk: the write fails with EFBIG and
  // says so, instead of the signal ending the program mid-write.
  std::signal(SIGXFSZ, SIG_IGN);
  CLI::App app{"vgasprite: an editor for animated 30 x 30 sprites in the 16 VGA colours",
               "vgasprite"};
  app.set_version_flag("--version", "vgasprite " VGASPRITE_VERSION);
  app.footer(kExamples);
  // CLI11 keeps references to the variables bound to options from here on and fills them during
  // app.parse, so they must all still exist at that point.
  std::string sprite;
  std::string script;
  vgasprite::WindowOptions window;
  // The option's pointer is kept because count() tells an argument that was given from one left
  // out, which the bound string alone cannot do.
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
      ->check(CLI::Validator(
          [](const std::string& text) {
            // Every comparison with "nan" is false, so the range alone would let it through.
            double value = 0;
            // The check receives the raw text and converts it for itself, so text that is no
            // number gets the same message as a number out of range. 1 and 1000 pass; 0.5, 1000.5
            // and "fast" do not.
            const bool parsed = CLI::detail::lexical_cast(text, value);
            // For a CLI11 validator an empty string means accepted, and anything else is the error
            // message that usageError prints.
            return parsed && std::isfinite(value) && value >= 1.0 && value <= 1000.0
                       ? std::string()
                       : "HZ is a number of passes a second within 1..1000, not \"" +
                             vgasprite::escapedPrefix(text) + "\"";
          },
          "HZ in 1..1000"));
  bool classic = false;
  app.add_flag("--classic", classic,
               "classic mode: buttons act in every pass they are held, no undo history (the "
               "window's default is comfort mode)");

  std::string language;  // empty: the locale's
  app.add_option("--lang", language,
                 "comfort mode's language: en or de (default: German for a de* locale in "
                 "LC_ALL, LC_MESSAGES or LANG, else English; scripts: German)")
      ->type_name("en|de")
      ->check(CLI::IsMember({"en", "de"}));

  std::string recoverWhich;  // empty when --recover comes without N or ID: the newest
  // The value is optional, so an argument right after --recover is taken as N or ID. "--recover
  // ship.qba" is therefore judged by the check below and not read as the sprite to open.
  CLI::Option* recoverOption =
      app.add_option("--recover", recoverWhich,
                     "open the recovery copy ID (the first column of --list-recovered), or the "
                     "N-th newest (default 1, the newest); also with --script")
          ->type_name("[N|ID]")
          ->expected(0, 1)
          ->check(CLI::Validator(
              [](const std::string& text) {
                // Digits only, with at least one that is not 0: "2" and "007" pass as numbers, "0"
                // and "000" do not. Anything else must have the form of a journal entry name.
                const bool number = text.find_first_not_of("0123456789") == std::string::npos &&
                                    text.find_first_not_of('0') != std::string::npos;
                return number || vgasprite::isJournalEntryName(text)
                           ? std::string()
                           : "N counts the copies from 1, the newest, and an ID is the first "
                             "column of --list-recovered, not \"" +
                                 vgasprite::escapedPrefix(text) + "\"";
              },
              "N|ID"))
          ->excludes(spriteOption);
  bool listRecovered = false;
  CLI::Option* listOption =
      app.add_flag("--list-recovered", listRecovered,
                   "list the recovery copies, newest first: date, frames used, folder");
  // The listing returns before a sprite, a copy or a script is looked at, so combining them is a
  // usage error instead of an argument silently ignored.
  listOption->excludes(recoverOption)->excludes(spriteOption)->excludes(scriptOption);

  vgasprite::ExportOptions exportOptions;
  CLI::App* exportCommand = app.add_subcommand("export", "write a sprite as a PNG strip or a GIF");
  exportCommand->footer(
      "Examples:\n  vgasprite export ship.qba -o ship.png --scale 4\n"
      "  vgasprite export ship.qba -o ship.gif --frames 2-7 --delay 8 --transparent\n"
      "  vgasprite export ship.qba -o third.png --frames 3");
  // required() counts only when the subcommand itself is used, so a plain start of the editor is
  // not asked for an input file.
  exportCommand->add_option("input", exportOptions.input, "the .qba file")->required();
  exportCommand->add_option("-o,--output", exportOptions.output, "OUT.png or OUT.gif")->required();
  // The range is passed to runExport as typed, with no check here, while --scale and --delay out
  // of range are refused during parsing.
  exportCommand->add_option("--frames", exportOptions.frames,
                            "one frame N or the frames A-B (default 1-10)");
  exportCommand->add_option("--scale", exportOptions.scale, "pixel scale 1..16 (default 1)")
      ->check(CLI::Range(1, 16));
  exportCommand->add_flag("--transparent", exportOptions.transparent, "colour 0 transparent");
  // 65535 is the most that the 16-bit delay field of a GIF frame can hold.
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
    // CLI11 reports --help and --version as parse errors too, but with exit code 0. Every other
    // one ends with status 64, and the library's own codes are not passed on.
    if (error.get_exit_code() != 0) return usageError(app, error);
    // --help, --version: the text must reach its reader, or the status says it did not.
    std::ostringstream text;
    // exit writes the text into a string stream instead of standard output, so that
    // printedOrFailed can check that it was really written.
    app.exit(error, text, std::cerr);
    return printedOrFailed(text.str(),
                           error.get_name() == "CallForVersion" ? "--version" : "--help");
  }
  // Memory running out anywhere ends with a message and a status of its own, never an abort.
  try {
    // A subcommand converts to true when it was named on the command line. The tools and the
    // listing return here, before anything of the editor is set up.
    if (*exportCommand) return vgasprite::runExport(exportOptions);
    if (*importCommand) return vgasprite::runImport(importOptions);
    if (*listOption) return vgasprite::listRecoveryCopies();
    std::optional<std::filesystem::path> open;
    // Stays empty unless --recover is given, which is how the hosts can tell a recovered copy from
    // a file opened by name.
    std::optional<vgasprite::Editor::Origin> recoveredFrom;
    if (spriteOption->count() > 0) open = std::filesystem::path(sprite);
    if (recoverOption->count() > 0) {
      // A bare --recover leaves the text empty, and that becomes "1", the newest copy.
      const vgasprite::RecoveryLookup found =
          vgasprite::findRecoveryCopy(recoverWhich.empty() ? "1" : recoverWhich);
      // When no copy is found, the lookup's own status becomes the exit status.
      if (!found.copy) return found.status;
      // This cannot overwrite a sprite path set above, because the two options exclude each other.
      open = found.copy->path;
      recoveredFrom = found.copy->origin;
    }
    if (scriptOption->count() > 0) {
      vgasprite::ScriptOptions scriptOptions;
      scriptOptions.open = open;
      scriptOptions.recoveredFrom = recoveredFrom;
      // The dereference relies on IsMember having let only "en" and "de" through, so a language
      // added there must be known to languageFromName as well. Without --lang the default in
      // ScriptOptions stays, and the locale is not asked.
      if (!language.empty()) scriptOptions.language = *vgasprite::languageFromName(language);
      return vgasprite::runScript(script, scriptOptions);
    }
    window.open = open;
    // --classic is read only here, for the window; a script run has already returned.
    window.mode = classic ? vgasprite::EditorMode::Classic : vgasprite::EditorMode::Comfort;
    window.recoveredFrom = recoveredFrom;
    // An explicit --lang wins over the locale. As in the script branch, the dereference is covered
    // by the IsMember check.
    window.language = language.empty() ? vgasprite::languageFromLocale(localeName())
                                       : *vgasprite::languageFromName(language);
    return vgasprite::runWindow(window);
  } catch (const std::bad_alloc&) {
    std::fputs("vgasprite: out of memory\n", stderr);
    return 71;  // EX_OSERR
  } catch (const std::exception& error) {
    std::fprintf(stderr, "vgasprite: internal error: %s\n", error.what());
    return kExitInternal;
  }
}
