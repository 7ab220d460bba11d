// picture-tool unpack, pack and new: an intro or showpic file taken apart into a folder of
// ordinary files, a folder put back together, and a folder to start from (tools/kit/).

#include <filesystem>

#include "formats/intro/demo_intro.hpp"
#include "formats/program_kind.hpp"
#include "formats/showpic/demo_picture.hpp"
#include "host/exit_codes.hpp"
#include "host/file_input.hpp"
#include "host/front_end.hpp"
#include "host/record/output_file.hpp"
#include "host/same_file.hpp"
#include "platform/dos/mz_executable.hpp"
#include "platform/video/text_font.hpp"
#include "tools/kit/folder_files.hpp"
#include "tools/kit/intro_folder.hpp"
#include "tools/kit/showpic_folder.hpp"
#include "tools/picture_commands.hpp"

namespace tools {

namespace fs = std::filesystem;

namespace {

constexpr const char* kProgram = "picture-tool";

void PrintWarnings(const std::vector<std::string>& warnings) {
  for (const std::string& warning : warnings) host::PrintLine(kProgram, warning);
}

host::Step<int> UnpackFile(const host::ProgramFile& file, const fs::path& folder, bool force) {
  const auto exe = pc::ParseMzExecutable(file.bytes);
  if (!exe) return host::StopAt(host::exit_code::kBadData, file.label, exe.error());
  const formats::ProgramIdentity identity = formats::IdentifyProgram(*exe);
  const formats::ProgramKind kind = identity.kind;
  kit::UnpackOptions options;
  options.replace_files = force;
  if (identity.cut_short)
    return host::StopAt(host::exit_code::kBadData, file.label,
                        formats::CutShortMessage(*exe, kind));
  if (kind == formats::ProgramKind::kOther)
    return host::StopAt(host::exit_code::kBadData, file.label,
                        std::string(formats::kNeitherKindMessage) + "; unpack takes those");
  auto warnings = kind == formats::ProgramKind::kIntro ? kit::UnpackIntro(file, folder, options)
                                                       : kit::UnpackShowpic(file, folder, options);
  if (!warnings) return tl::unexpected(warnings.error());
  PrintWarnings(*warnings);
  return 0;
}

// Packing into a file of the folder would replace a file it reads (or a neighbour of them).
host::Step<void> RefuseOutputInFolder(const PackLine& line) {
  std::error_code error;
  if (!fs::is_regular_file(line.out, error)) return {};  // nothing there to replace
  for (auto entry = fs::recursive_directory_iterator(
           line.folder, fs::directory_options::skip_permission_denied, error);
       !error && entry != fs::recursive_directory_iterator(); entry.increment(error))
    if (auto same =
            host::RefuseOutputOverInput(entry->path(), line.out, "one of the folder's files");
        !same)
      return same;
  return {};
}

}  // namespace

host::Step<int> Unpack(const UnpackLine& line) {
  // The whole file, past what a program loads, so that nothing of it is lost.
  auto input = host::ReadInput(line.in, kit::kLargestPartBytes);
  const std::string label = host::InputLabel(line.in);
  if (!input) return host::StopAt(host::exit_code::kNoInput, label, input.error());
  if (input->cut)
    return host::StopAt(host::exit_code::kBadData, label,
                        "is larger than " + std::to_string(kit::kLargestPartBytes >> 20) +
                            " MiB; no intro or picture is");
  return UnpackFile(host::ProgramFile{line.in, label, std::move(input->bytes)}, line.folder,
                    line.force);
}

host::Step<int> Pack(const PackLine& line) {
  if (auto same = RefuseOutputInFolder(line); !same) return tl::unexpected(same.error());
  // The settings file says which kind the folder holds.
  std::error_code error;
  const bool intro = fs::exists(fs::path(line.folder) / kit::kIntroSettingsName, error);
  const bool picture =
      !intro && fs::exists(fs::path(line.folder) / kit::kPictureSettingsName, error);
  if (!intro && !picture && fs::is_directory(line.folder, error))
    return host::StopAt(host::exit_code::kNoInput, line.folder,
                        "holds neither " + std::string(kit::kIntroSettingsName) + " nor " +
                            std::string(kit::kPictureSettingsName) +
                            " (unpack a file into it, or start one with: picture-tool new)");
  auto packed = picture ? kit::PackShowpic(line.folder, {line.allow_broken})
                        : kit::PackIntro(line.folder, {line.allow_broken});
  if (!packed) return tl::unexpected(packed.error());
  PrintWarnings(packed->warnings);
  host::OutputFile file;
  auto done = file.Open(line.out);
  if (done) done = file.Write(packed->bytes);
  if (done) done = file.Commit();
  if (!done) return tl::unexpected(host::Stop{host::exit_code::kCannotWrite, done.error().message});
  return 0;
}

host::Step<int> New(const NewLine& line) {
  const pc::TextFont* font = &pc::TextFont::BuiltIn();
  const host::ProgramFile demo =
      line.picture
          ? host::ProgramFile{"", "built-in picture", formats::DemoPictureBuilder(font).Build()}
          : host::ProgramFile{"", "built-in intro", formats::BuildDemoIntro(font)};
  return UnpackFile(demo, line.folder, line.force);
}

}  // namespace tools
