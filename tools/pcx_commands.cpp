// picture-tool to-pcx and from-pcx: a showpic file's picture as a PCX file and back, so that
// other programs (netpbm, image editors) can read and make them.

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "formats/program_kind.hpp"
#include "formats/showpic/pcx_convert.hpp"
#include "host/exit_codes.hpp"
#include "host/file_input.hpp"
#include "host/front_end.hpp"
#include "host/help_text.hpp"
#include "host/output/output_file.hpp"
#include "host/same_file.hpp"
#include "tools/kit/pcx_import.hpp"
#include "tools/kit/quantise.hpp"
#include "tools/picture_commands.hpp"

namespace tools {

namespace {

// A PCX file longer than this makes a picture no viewer could hold; it is not read further.
constexpr std::size_t kLargestPcx = std::size_t{64} << 20;

// Serves both commands: to-pcx fills only in and out, and ToPcx does not read the other two. The
// initial depth and dither are what an omitted option gives, and FromPcx compares them as text, so
// they must stay words it knows.
struct CommandLine {
  std::string in, out, depth = "auto", dither = "none";
};

// Takes in at most max_bytes bytes. A failure is labelled through InputLabel, since the path may
// be a dash for standard input.
host::Step<std::vector<uint8_t>> Read(const std::string& path, std::size_t max_bytes) {
  auto input = host::ReadInput(path, max_bytes);
  if (!input) return host::StopAt(host::exit_code::kNoInput, host::InputLabel(path), input.error());
  return std::move(input->bytes);
}

// Write runs only after a good Open and Commit only after a good Write, so the message in the Stop
// belongs to the first step that failed.
host::Step<void> Write(const std::string& path, std::span<const uint8_t> bytes) {
  host::OutputFile file;
  auto done = file.Open(path);
  if (done) done = file.Write(bytes);
  if (done) done = file.Commit();
  if (!done) return tl::unexpected(host::Stop{host::exit_code::kCannotWrite, done.error().message});
  return {};
}

host::Step<int> ToPcx(const CommandLine& line) {
  // Comes before any reading or writing, so naming one file as both input and output does it no
  // harm.
  if (auto same = host::RefuseOutputOverInput(line.in, line.out); !same)
    return tl::unexpected(same.error());
  // Read as the programs read theirs: no further than the largest program that loads.
  const auto input = host::ReadProgramFile(line.in, {}, {});
  if (!input) return tl::unexpected(input.error());
  // The result has two layers. The outer one fails when the check itself stops the command; the
  // inner one, when set, is a warning that the file is of another kind. Other commands could go on
  // after such a warning, but here it becomes bad data, as there is no showpic picture to convert.
  const auto kind_warning =
      host::CheckProgramKind(*input, formats::ProgramKind::kShowpic, /*strict=*/false);
  if (!kind_warning) return tl::unexpected(kind_warning.error());
  if (*kind_warning)
    return host::StopAt(host::exit_code::kBadData, input->label,
                        std::string(formats::kNeitherKindMessage) + "; to-pcx takes a picture");
  // Placed after the kind check, so a file of the wrong kind is told that first.
  if (auto refused = host::RefuseUnloadable(*input); !refused)
    return tl::unexpected(refused.error());
  bool ended_early = false;
  const auto pcx = formats::ShowpicToPcx(input->bytes, &ended_early);
  if (!pcx) return host::StopAt(host::exit_code::kBadData, input->label, pcx.error());
  // The PCX is written before the early end is reported, because the message speaks of what the
  // output carries. The command then still ends with kBadData, so a script sees a failure although
  // the file is there.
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
  // The option's check has let through only auto, 1, 2, 3, 4 and 8, so stoi gets a whole number
  // that fits: the text 4 becomes depth 4. Widening that list with another word would make stoi
  // throw.
  const int16_t depth =
      line.depth == "auto" ? formats::kDepthFromPcx : static_cast<int16_t>(std::stoi(line.depth));
  const auto input = Read(line.in, kLargestPcx);
  if (!input) return tl::unexpected(input.error());
  kit::Dither dither = kit::Dither::kNone;
  // The names come from the table that the option's check is built from, so a checked name is
  // found here; kNone stands if nothing matches.
  for (const kit::DitherName& named : kit::kDitherNames)
    if (named.name == line.dither) dither = named.dither;
  // The depth bounds the palette that 24-bit colour comes down to: depth 4 gives 2 to the 4th, 16
  // colours, and depth 8 gives 256.
  const auto showpic = kit::ShowpicFromPcx(*input, depth, dither);
  if (!showpic) return host::StopAt(host::exit_code::kBadData, line.in, showpic.error());
  if (auto written = Write(line.out, showpic->Build()); !written)
    return tl::unexpected(written.error());
  return 0;
}

}  // namespace

Command AddToPcxCommand(CLI::App& app, const std::string& exit_status) {
  // Shared between the option bindings and the returned step, so the parsed paths outlive this
  // function.
  auto line = std::make_shared<CommandLine>();
  CLI::App* to_pcx = app.add_subcommand("to-pcx", "Write a showpic file's picture as a PCX file");
  to_pcx->add_option("IN", line->in, "The showpic executable (- for standard input)")->required();
  to_pcx->add_option("OUT", line->out, "The PCX file to write (- for standard output)")->required();
  host::UseHelpText(*to_pcx, [=] {
    return std::string(
        "Usage: picture-tool to-pcx IN OUT.pcx\n"
        "Writes the picture of the showpic file IN as a PCX file: 8-bit pictures\n"
        "in one plane with their palette, planar ones in their planes. - is\n"
        "standard input or output.\n\n"
        "  --help              this text\n\n" +
        exit_status);
  });
  return {to_pcx, [line] { return ToPcx(*line); }};
}

Command AddFromPcxCommand(CLI::App& app, const std::string& exit_status) {
  auto line = std::make_shared<CommandLine>();
  CLI::App* from_pcx =
      app.add_subcommand("from-pcx", "Make a showpic file that shows a PCX file's picture");
  from_pcx
      ->add_option("IN", line->in,
                   "The PCX file: 8 bits in 1 or 3 planes, 1 bit in 1 to 4 planes, or 2 or 4 "
                   "bits in 1 plane (- for standard input)")
      ->required();
  from_pcx->add_option("OUT", line->out, "The showpic executable to write (- for standard output)")
      ->required();
  from_pcx
      ->add_option("--depth", line->depth,
                   "The picture's depth: auto (from the PCX file), 1, 2, 3, 4 or 8")
      ->check(CLI::IsMember({"auto", "1", "2", "3", "4", "8"}));
  // Taken from the table itself, so a new dither is accepted without a change here. The option's
  // description and the help text below spell the names out by hand and must be changed with it.
  std::vector<std::string> dither_names;
  for (const kit::DitherName& named : kit::kDitherNames) dither_names.emplace_back(named.name);
  from_pcx
      ->add_option("--dither", line->dither,
                   "How 24-bit colour comes down to the palette: none, floyd-steinberg or "
                   "ordered")
      ->check(CLI::IsMember(dither_names));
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
  return {from_pcx, [line] { return FromPcx(*line); }};
}

}  // namespace tools
