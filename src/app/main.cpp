// vgasprite: the editor in a window, the script host, and the export and import tools.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <new>
#include <string>

#include "convert/convert.h"
#include "script/script_host.h"
#include "window/sdl_host.h"

#ifndef VGASPRITE_VERSION
#define VGASPRITE_VERSION "0.0.0"
#endif

// Only the option declarations below can throw outside the catches, and only when one of them
// is malformed, which every test run would show at once.
int main(int argc, char** argv) {  // NOLINT(bugprone-exception-escape)
  CLI::App app{"vgasprite: an editor for animated 30 x 30 sprites in the 16 VGA colours"};
  app.set_version_flag("--version", "vgasprite " VGASPRITE_VERSION);
  std::string script;
  vgasprite::WindowOptions window;
  CLI::Option* scriptOption =
      app.add_option("--script", script,
                     "run without a window from a script (- for standard input)")
          ->type_name("FILE");
  app.add_option("--rate", window.rate, "editor passes per second in the window")
      ->check(CLI::Range(1.0, 1000.0));

  vgasprite::ExportOptions exportOptions;
  CLI::App* exportCommand = app.add_subcommand("export", "write a sprite as a PNG strip or a GIF");
  exportCommand->add_option("input", exportOptions.input, "the .qba file")->required();
  exportCommand->add_option("-o,--output", exportOptions.output, "OUT.png or OUT.gif")->required();
  exportCommand->add_option("--frames", exportOptions.frames, "frames A-B (default 1-10)");
  exportCommand->add_option("--scale", exportOptions.scale, "pixel scale 1..16 (default 1)")
      ->check(CLI::Range(1, 16));
  exportCommand->add_flag("--transparent", exportOptions.transparent, "colour 0 transparent");
  exportCommand
      ->add_option("--delay", exportOptions.delay,
                   "GIF frame delay in hundredths of a second (default 10, at least 2)")
      ->check(CLI::Range(2, 65535));

  vgasprite::ImportOptions importOptions;
  CLI::App* importCommand = app.add_subcommand("import", "turn a PNG strip into a sprite");
  importCommand->add_option("input", importOptions.input, "the PNG strip")->required();
  importCommand->add_option("-o,--output", importOptions.output, "OUT.qba")->required();

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    const int status = app.exit(error);
    return status == 0 ? 0 : 64;  // EX_USAGE
  }
  // Memory running out anywhere ends with a message and a status of its own, never an abort.
  try {
    if (*exportCommand) return vgasprite::runExport(exportOptions);
    if (*importCommand) return vgasprite::runImport(importOptions);
    if (scriptOption->count() > 0) return vgasprite::runScript(script);
    return vgasprite::runWindow(window);
  } catch (const std::bad_alloc&) {
    std::fputs("vgasprite: out of memory\n", stderr);
    return 71;  // EX_OSERR
  }
}
