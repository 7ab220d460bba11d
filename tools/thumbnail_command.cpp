// picture-tool thumbnail: one file's picture, small, as a file manager's thumbnailer asks for
// it. Everything is done in one pass over the lines, so a thumbnail costs little more than
// starting the process and reading the file.

#include <memory>

#include "host/exit_codes.hpp"
#include "host/front_end.hpp"
#include "host/help_text.hpp"
#include "host/output/png_writer.hpp"
#include "host/picture/program_picture.hpp"
#include "host/picture/thumbnail.hpp"
#include "host/same_file.hpp"
#include "tools/picture_commands.hpp"

namespace tools {

namespace {

// Turns one intro or showpic file into one small PNG by a straight chain: read, check that it
// loads, parse, open its picture, scale, write. Each step needs the result of the one before, and
// a failure along the way returns its exit code before later steps run. The Add function binds the
// options to this struct, which the run step reads after parsing.
struct ThumbnailLine {
  std::string in, out;
  int size = host::kDefaultThumbnailSide;
};

host::Step<int> Thumbnail(const ThumbnailLine& line) {
  if (auto same = host::RefuseOutputOverInput(line.in, line.out); !same)
    return tl::unexpected(same.error());
  const auto input = host::ReadProgramFile(line.in, {}, {});
  if (!input) return tl::unexpected(input.error());
  // Refused before parsing, so the picture is taken only from a file that the programs themselves
  // could load.
  if (auto refused = host::RefuseUnloadable(*input); !refused)
    return tl::unexpected(refused.error());
  const auto exe = host::ParseProgram(*input);
  if (!exe) return tl::unexpected(exe.error());
  // No kind check is made here, unlike in to-pcx, because intros are welcome too. A program
  // without a picture that can be opened stops at this point as bad data.
  const auto picture = host::ProgramPicture::Open(*exe);
  if (!picture) return host::StopAt(host::exit_code::kBadData, input->label, picture.error());
  const host::Thumbnail thumbnail = host::MakeThumbnail(*picture, line.size);
  if (auto written = host::WriteRgbPng(line.out, thumbnail.image); !written)
    return tl::unexpected(host::Stop{host::exit_code::kCannotWrite, written.error().message});
  // A preview of what the viewer would show is still the right preview: a warning only.
  if (!thumbnail.decoded.note.empty())
    host::PrintLine("picture-tool", input->label + ": warning: " + thumbnail.decoded.note);
  // Still 0 after the warning, where to-pcx gives kBadData for picture data that end early.
  return 0;
}

}  // namespace

Command AddThumbnailCommand(CLI::App& app, const std::string& exit_status) {
  auto line = std::make_shared<ThumbnailLine>();
  CLI::App* thumbnail = app.add_subcommand(
      "thumbnail", "Write a small PNG of an intro's or a showpic file's picture, at its shape");
  thumbnail->add_option("IN", line->in, "The intro or showpic executable (- for standard input)")
      ->required();
  thumbnail->add_option("OUT", line->out, "The PNG file to write (- for standard output)")
      ->required();
  // The range check runs while parsing, so MakeThumbnail does not get a zero or negative side from
  // the command line.
  thumbnail
      ->add_option("--size", line->size,
                   "The largest width and height, 1 to " +
                       std::to_string(host::kLargestThumbnailSide) + " (default " +
                       std::to_string(host::kDefaultThumbnailSide) + ")")
      ->check(CLI::Range(1, host::kLargestThumbnailSide));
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
  return {thumbnail, [line] { return Thumbnail(*line); }};
}

}  // namespace tools
