// picture-tool thumbnail: one file's picture, small, as a file manager's thumbnailer asks for
// it. Everything is done in one pass over the lines, so a thumbnail costs little more than
// starting the process and reading the file.

#include "host/exit_codes.hpp"
#include "host/front_end.hpp"
#include "host/picture/program_picture.hpp"
#include "host/picture/thumbnail.hpp"
#include "host/record/png_writer.hpp"
#include "host/same_file.hpp"
#include "tools/picture_commands.hpp"

namespace tools {

host::Step<int> Thumbnail(const ThumbnailLine& line) {
  if (auto same = host::RefuseOutputOverInput(line.in, line.out); !same)
    return tl::unexpected(same.error());
  const auto input = host::ReadProgramFile(line.in, {}, {});
  if (!input) return tl::unexpected(input.error());
  if (auto refused = host::RefuseUnloadable(*input); !refused)
    return tl::unexpected(refused.error());
  const auto exe = host::ParseProgram(*input);
  if (!exe) return tl::unexpected(exe.error());
  const auto picture = host::ProgramPicture::Open(*exe);
  if (!picture) return host::StopAt(host::exit_code::kBadData, input->label, picture.error());
  const host::Thumbnail thumbnail = host::MakeThumbnail(*picture, line.size);
  if (auto written = host::WriteRgbPng(line.out, thumbnail.image); !written)
    return tl::unexpected(host::Stop{host::exit_code::kCannotWrite, written.error().message});
  // A preview of what the viewer would show is still the right preview: a warning only.
  if (!thumbnail.decoded.note.empty())
    host::PrintLine("picture-tool", input->label + ": warning: " + thumbnail.decoded.note);
  return 0;
}

}  // namespace tools
