// picture-tool: converts showpic pictures to PCX files and back, so that other programs
// (netpbm, image editors) can read and make them, and gives the pictures of intro and showpic
// files as PNG files: one small one for a file manager, or many at their own size.
//
//   picture-tool to-pcx IN.EXE OUT.PCX
//   picture-tool from-pcx IN.PCX OUT.EXE [--depth auto|1|2|3|4|8]
//                         [--dither none|floyd-steinberg|ordered]
//   picture-tool thumbnail [--size N] IN.EXE OUT.PNG
//   picture-tool convert [--jobs N] [--out DIR] [--files-from LIST] FILES...
//
// "-" names standard input or output; a file output appears whole or not at all. Exit codes:
// 0 done; 64 bad usage (also an output that is the input); 65 bad data (for to-pcx also a
// picture whose data end early: the PCX is written, with zeros there); 66 input missing or
// unreadable; 70 out of memory; 73 output cannot be written; 74 standard output lost. convert
// tries every file and then gives 73 if any output could not be written, else 65 if any file
// failed.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "formats/program_kind.hpp"
#include "formats/showpic/pcx_convert.hpp"
#include "host/exit_codes.hpp"
#include "host/file_input.hpp"
#include "host/front_end.hpp"
#include "host/help_text.hpp"
#include "host/host_options.hpp"
#include "host/picture/batch_convert.hpp"
#include "host/picture/thumbnail.hpp"
#include "host/process.hpp"
#include "host/record/output_file.hpp"
#include "host/same_file.hpp"
#include "host/stop.hpp"
#include "tools/kit/pcx_import.hpp"
#include "tools/kit/quantise.hpp"
#include "tools/picture_commands.hpp"

namespace {

constexpr const char* kProgram = "picture-tool";
// A PCX file longer than this makes a picture no viewer could hold; it is not read further.
constexpr std::size_t kLargestPcx = std::size_t{64} << 20;

struct CommandLine {
  std::string in, out, depth = "auto", dither = "none";
};

host::Step<std::vector<uint8_t>> Read(const std::string& path, std::size_t max_bytes) {
  auto input = host::ReadInput(path, max_bytes);
  if (!input) return host::StopAt(host::exit_code::kNoInput, host::InputLabel(path), input.error());
  return std::move(input->bytes);
}

host::Step<void> Write(const std::string& path, std::span<const uint8_t> bytes) {
  host::OutputFile file;
  auto done = file.Open(path);
  if (done) done = file.Write(bytes);
  if (done) done = file.Commit();
  if (!done) return tl::unexpected(host::Stop{host::exit_code::kCannotWrite, done.error().message});
  return {};
}

host::Step<int> ToPcx(const CommandLine& line) {
  if (auto same = host::RefuseOutputOverInput(line.in, line.out); !same)
    return tl::unexpected(same.error());
  // Read as the programs read theirs: no further than the largest program that loads.
  const auto input = host::ReadProgramFile(line.in, {}, {});
  if (!input) return tl::unexpected(input.error());
  const auto kind_warning =
      host::CheckProgramKind(*input, formats::ProgramKind::kShowpic, /*strict=*/false);
  if (!kind_warning) return tl::unexpected(kind_warning.error());
  if (*kind_warning)
    return host::StopAt(host::exit_code::kBadData, input->label,
                        std::string(formats::kNeitherKindMessage) + "; to-pcx takes a picture");
  if (auto refused = host::RefuseUnloadable(*input); !refused)
    return tl::unexpected(refused.error());
  bool ended_early = false;
  const auto pcx = formats::ShowpicToPcx(input->bytes, &ended_early);
  if (!pcx) return host::StopAt(host::exit_code::kBadData, input->label, pcx.error());
  if (auto written = Write(line.out, *pcx); !written) return tl::unexpected(written.error());
  if (ended_early)
    return host::StopAt(host::exit_code::kBadData, input->label,
                        "warning: the picture data end before its lines do; " + line.out +
                            " carries zero bytes there");
  return 0;
}

host::Step<int> FromPcx(const CommandLine& line) {
  if (auto same = host::RefuseOutputOverInput(line.in, line.out); !same)
    return tl::unexpected(same.error());
  const int16_t depth =
      line.depth == "auto" ? formats::kDepthFromPcx : static_cast<int16_t>(std::stoi(line.depth));
  const auto input = Read(line.in, kLargestPcx);
  if (!input) return tl::unexpected(input.error());
  tools::kit::Dither dither = tools::kit::Dither::kNone;
  for (const tools::kit::DitherName& named : tools::kit::kDitherNames)
    if (named.name == line.dither) dither = named.dither;
  const auto showpic = tools::kit::ShowpicFromPcx(*input, depth, dither);
  if (!showpic) return host::StopAt(host::exit_code::kBadData, line.in, showpic.error());
  if (auto written = Write(line.out, showpic->Build()); !written)
    return tl::unexpected(written.error());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  host::PrepareProcess();
  CLI::App app{
      "Takes intro and showpic files apart and puts them together; converts their pictures.",
      kProgram};
  app.set_version_flag("--version", std::string(kProgram) + " " + PROJECT_VERSION);
  app.require_subcommand(1);
  CommandLine line;

  CLI::App* to_pcx = app.add_subcommand("to-pcx", "Write a showpic file's picture as a PCX file");
  to_pcx->add_option("IN", line.in, "The showpic executable (- for standard input)")->required();
  to_pcx->add_option("OUT", line.out, "The PCX file to write (- for standard output)")->required();

  CLI::App* from_pcx =
      app.add_subcommand("from-pcx", "Make a showpic file that shows a PCX file's picture");
  from_pcx
      ->add_option("IN", line.in,
                   "The PCX file: 8 bits in 1 or 3 planes, 1 bit in 1 to 4 planes, or 2 or 4 "
                   "bits in 1 plane (- for standard input)")
      ->required();
  from_pcx->add_option("OUT", line.out, "The showpic executable to write (- for standard output)")
      ->required();
  from_pcx
      ->add_option("--depth", line.depth,
                   "The picture's depth: auto (from the PCX file), 1, 2, 3, 4 or 8")
      ->check(CLI::IsMember({"auto", "1", "2", "3", "4", "8"}));
  std::vector<std::string> dither_names;
  for (const tools::kit::DitherName& named : tools::kit::kDitherNames)
    dither_names.emplace_back(named.name);
  from_pcx
      ->add_option("--dither", line.dither,
                   "How 24-bit colour comes down to the palette: none, floyd-steinberg or "
                   "ordered")
      ->check(CLI::IsMember(dither_names));

  tools::ThumbnailLine thumbnail_line;
  thumbnail_line.size = host::kDefaultThumbnailSide;
  CLI::App* thumbnail = app.add_subcommand(
      "thumbnail", "Write a small PNG of an intro's or a showpic file's picture, at its shape");
  thumbnail
      ->add_option("IN", thumbnail_line.in,
                   "The intro or showpic executable (- for standard input)")
      ->required();
  thumbnail->add_option("OUT", thumbnail_line.out, "The PNG file to write (- for standard output)")
      ->required();
  thumbnail
      ->add_option("--size", thumbnail_line.size,
                   "The largest width and height, 1 to " +
                       std::to_string(host::kLargestThumbnailSide) + " (default " +
                       std::to_string(host::kDefaultThumbnailSide) + ")")
      ->check(CLI::Range(1, host::kLargestThumbnailSide));

  tools::ConvertLine convert_line;
  CLI::App* convert = app.add_subcommand(
      "convert", "Write the picture of each intro or showpic file as DIR/NAME.png");
  convert->add_option("FILES", convert_line.files, "The intro and showpic executables");
  convert->add_option("--files-from", convert_line.files_from,
                      "Also the files named in LIST, one a line (- for standard input)");
  convert->add_option("--out", convert_line.out,
                      "The folder to write into (default: the current one)");
  convert->add_option("--jobs", convert_line.jobs, "Files converted at once (default: one a core)")
      ->check(CLI::Range(1, host::kMaxBatchJobs));

  tools::UnpackLine unpack_line;
  CLI::App* unpack = app.add_subcommand(
      "unpack", "Take an intro or showpic file apart into a folder of ordinary files");
  unpack
      ->add_option("FILE", unpack_line.in, "The intro or showpic executable (- for standard input)")
      ->required();
  unpack->add_option("DIR", unpack_line.folder, "The folder to write (made if missing)")
      ->required();
  unpack->add_flag("--force", unpack_line.force, "Write into a folder that is not empty");

  tools::PackLine pack_line;
  CLI::App* pack = app.add_subcommand("pack", "Put a folder made by unpack or new back together");
  pack->add_option("DIR", pack_line.folder, "The folder")->required();
  pack->add_option("FILE", pack_line.out, "The executable to write (- for standard output)")
      ->required();
  pack->add_flag("--allow-broken", pack_line.allow_broken,
                 "Write a file that breaks the format's limits, with warnings");

  tools::NewLine new_line;
  CLI::App* make_new = app.add_subcommand("new", "Write a folder to start a new intro from");
  make_new->add_option("DIR", new_line.folder, "The folder to write (made if missing)")->required();
  make_new->add_flag("--force", new_line.force, "Write into a folder that is not empty");
  make_new->add_flag("--picture", new_line.picture, "A showpic picture's folder, not an intro's");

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
        "  picture-tool new mine && picture-tool pack mine MINE.EXE  (edit mine/ between)\n"
        "  picture-tool unpack DEMO.EXE demo/ && picture-tool pack demo/ NEW.EXE\n\n" +
        exit_status);
  });
  host::UseHelpText(*convert, [=] {
    return std::string(
        "Usage: picture-tool convert [--out DIR] [--jobs N] [--files-from LIST] FILES...\n"
        "Writes the picture of each intro or showpic file as DIR/NAME.png (NAME-2.png\n"
        "and on where names repeat), trying every file; failures are listed at the end.\n\n"
        "  --out DIR           the folder to write into (default: the current one)\n"
        "  --jobs N            files converted at once, 1 to 1024 (default: one a core)\n"
        "  --files-from LIST   also the files named in LIST, one a line (- for stdin)\n"
        "  --help              this text\n\n" +
        exit_status);
  });
  host::UseHelpText(*thumbnail, [=] {
    return std::string(
        "Usage: picture-tool thumbnail [--size N] IN OUT.png\n"
        "Writes the picture of an intro or showpic file IN as a PNG at most N x N, at the\n"
        "shape the screen gave it (320x200 becomes 4:3). - is standard input or output.\n\n"
        "  --size N            the largest width and height, 1 to " +
        std::to_string(host::kLargestThumbnailSide) + " (default " +
        std::to_string(host::kDefaultThumbnailSide) +
        ")\n"
        "  --help              this text\n\n" +
        exit_status);
  });
  host::UseHelpText(*to_pcx, [=] {
    return std::string(
        "Usage: picture-tool to-pcx IN OUT.pcx\n"
        "Writes the picture of the showpic file IN as a PCX file: 8-bit pictures\n"
        "in one plane with their palette, planar ones in their planes. - is\n"
        "standard input or output.\n\n"
        "  --help              this text\n\n" +
        exit_status);
  });
  host::UseHelpText(*from_pcx, [=] {
    return std::string(
        "Usage: picture-tool from-pcx [--depth D] [--dither KIND] IN.pcx OUT\n"
        "Makes a showpic file that shows the PCX picture IN: 8 bits in one plane, 1 bit\n"
        "in 1 to 4 planes, 2 or 4 bits packed in one plane, or 24-bit colour, whose\n"
        "colours come down to 256 (2 to the depth below 8; black and white at depth 1).\n"
        "- is standard input or output.\n\n"
        "  --depth D           auto (from the PCX file), 1, 2, 3, 4 or 8 (default auto)\n"
        "  --dither KIND       none, floyd-steinberg or ordered, for 24-bit colour\n"
        "                      (default none)\n"
        "  --help              this text\n\n" +
        exit_status);
  });

  host::UseHelpText(*unpack, [=] {
    return std::string(
        "Usage: picture-tool unpack [--force] FILE DIR\n"
        "Takes the intro or showpic file FILE apart into the folder DIR: a settings file\n"
        "with every field by name (intro.toml), the picture and font as PNG, the scroll\n"
        "script as text and the end screen as ANSI art. pack puts it back together.\n\n"
        "  --force             write into DIR although it is not empty\n"
        "  --help              this text\n\n" +
        exit_status);
  });
  host::UseHelpText(*pack, [=] {
    return std::string(
        "Usage: picture-tool pack [--allow-broken] DIR FILE\n"
        "Puts the folder DIR (from unpack or new) together as the executable FILE. A\n"
        "folder that unpack wrote gives the same bytes back. A file that breaks the\n"
        "format's limits is refused, naming the setting or the script line at fault.\n\n"
        "  --allow-broken      write it all the same, with the problems as warnings\n"
        "  --help              this text\n\n" +
        exit_status);
  });
  host::UseHelpText(*make_new, [=] {
    return std::string(
        "Usage: picture-tool new [--picture] [--force] DIR\n"
        "Writes a folder to start from: the built-in intro taken apart (with --picture,\n"
        "the built-in showpic picture). Edit its files, then: picture-tool pack DIR NEW.EXE\n\n"
        "  --picture           a showpic picture's folder\n"
        "  --force             write into DIR although it is not empty\n"
        "  --help              this text\n\n" +
        exit_status);
  });

  if (auto done = host::ParseCommandLine(app, argc, argv, kProgram)) return *done;
  return host::RunSteps(kProgram, [&]() -> host::Step<int> {
    if (thumbnail->parsed()) return tools::Thumbnail(thumbnail_line);
    if (convert->parsed()) return tools::Convert(convert_line);
    if (unpack->parsed()) return tools::Unpack(unpack_line);
    if (pack->parsed()) return tools::Pack(pack_line);
    if (make_new->parsed()) return tools::New(new_line);
    return to_pcx->parsed() ? ToPcx(line) : FromPcx(line);
  });
}
