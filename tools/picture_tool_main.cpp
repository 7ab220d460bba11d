// picture-tool: converts showpic pictures to PCX files and back, so that other programs
// (netpbm, image editors) can read and make them; gives the pictures of intro and showpic
// files as PNG files (one small one for a file manager, or many at their own size); and is
// the authoring kit, which takes files apart into a folder and puts them back together.
//
//   picture-tool to-pcx IN.EXE OUT.PCX
//   picture-tool from-pcx IN.PCX OUT.EXE [--depth auto|1|2|3|4|8]
//                         [--dither none|floyd-steinberg|ordered]
//   picture-tool thumbnail [--size N] IN.EXE OUT.PNG
//   picture-tool convert [--jobs N] [--out DIR] [--files-from LIST] FILES...
//   picture-tool gallery [--jobs N] [--offline] [--url URL] [--player DIR] DIR --out SITE
//   picture-tool new [--picture] [--force] DIR
//   picture-tool unpack [--force] FILE DIR
//   picture-tool pack [--allow-broken] DIR FILE
//
// "-" names standard input or output; a file output appears whole or not at all. The exit
// codes are listed in the manual, which a test holds to host/exit_codes.hpp.

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "host/exit_codes.hpp"
#include "host/front_end.hpp"
#include "host/help_text.hpp"
#include "host/process.hpp"
#include "host/stop.hpp"
#include "tools/picture_commands.hpp"

namespace {

constexpr const char* kProgram = "picture-tool";

}  // namespace

int main(int argc, char** argv) {
  host::PrepareProcess();
  CLI::App app{
      "Takes intro and showpic files apart and puts them together; converts their pictures.",
      kProgram};
  app.set_version_flag("--version", std::string(kProgram) + " " + PROJECT_VERSION);
  app.require_subcommand(1);

  using namespace host::exit_code;
  const std::string exit_status =
      "Exit status: 0 done; " + std::to_string(kBadOptions) + " bad options, " +
      std::to_string(kBadData) + " bad data, " + std::to_string(kNoInput) + " no input file,\n  " +
      std::to_string(kInternalError) + " out of memory, " + std::to_string(kCannotWrite) +
      " cannot write, " + std::to_string(kIoError) + " standard output lost,\n  " +
      std::to_string(kSignalBase) + "+N stopped by signal N. Manual: man picture-tool\n";
  host::UseHelpText(app, [=] {
    return std::string(
        "Usage: picture-tool COMMAND [OPTIONS] ...\n"
        "The pictures of intro and showpic files without playing them, and intros and\n"
        "pictures of your own. (To play a file: intro FILE, or showpic FILE.)\n\n"
        "An archive of files:\n"
        "  convert FILES...        each file's picture as a PNG, all cores at once\n"
        "  gallery DIR --out SITE  a web site: every file's page, player and preview\n"
        "  thumbnail IN OUT.png    a small PNG of a file's picture, at its shape\n"
        "Your own:\n"
        "  new DIR                 a folder to start a new intro (or picture) from\n"
        "  unpack FILE DIR         take an intro or picture apart into a folder\n"
        "  pack DIR FILE           put a folder back together (byte for byte)\n"
        "PCX pictures:\n"
        "  to-pcx IN OUT.pcx       a showpic file's picture as a PCX file\n"
        "  from-pcx IN.pcx OUT     a showpic file that shows a PCX picture\n"
        "  (picture-tool COMMAND --help for its options; --version)\n\n"
        "Examples:\n"
        "  picture-tool convert --out pngs/ archive/*.EXE\n"
        "  picture-tool gallery archive/ --out site/\n"
        "  picture-tool new mine && picture-tool pack mine MINE.EXE  (edit mine/ between)\n"
        "  picture-tool unpack DEMO.EXE demo/ && picture-tool pack demo/ NEW.EXE\n\n" +
        exit_status);
  });
  const std::vector<tools::Command> commands = {
      tools::AddToPcxCommand(app, exit_status),     tools::AddFromPcxCommand(app, exit_status),
      tools::AddThumbnailCommand(app, exit_status), tools::AddConvertCommand(app, exit_status),
      tools::AddGalleryCommand(app, exit_status),   tools::AddUnpackCommand(app, exit_status),
      tools::AddPackCommand(app, exit_status),      tools::AddNewCommand(app, exit_status),
  };

  if (auto done = host::ParseCommandLine(app, argc, argv, kProgram)) return *done;
  return host::RunSteps(kProgram, [&]() -> host::Step<int> {
    for (const tools::Command& command : commands)
      if (command.app->parsed()) return command.run();
    return 0;  // CLI11 requires one command
  });
}
