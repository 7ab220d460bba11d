// picture-tool unpack, pack and new: an intro or showpic file taken apart into a folder of
// ordinary files, a folder put back together, and a folder to start from (tools/kit/).

#include <filesystem>
#include <memory>

#include "formats/intro/demo_intro.hpp"
#include "formats/program_kind.hpp"
#include "formats/showpic/demo_picture.hpp"
#include "host/exit_codes.hpp"
#include "host/file_input.hpp"
#include "host/front_end.hpp"
#include "host/help_text.hpp"
#include "host/output/output_file.hpp"
#include "host/same_file.hpp"
#include "platform/dos/mz_executable.hpp"
#include "platform/video/text_font.hpp"
#include "tools/kit/folder_files.hpp"
#include "tools/kit/intro_folder.hpp"
#include "tools/kit/showpic_folder.hpp"
#include "tools/kit_stop.hpp"
#include "tools/picture_commands.hpp"

namespace tools {

namespace fs = std::filesystem;

namespace {

// Moves programs into folders and back. Unpack reads a file and New builds a program in memory,
// but both end in UnpackFile, so a starting folder has the same form as an unpacked one. Pack goes
// the other way: the settings file found in the folder chooses the packer, and the result is
// written as one output. Each Add function ties its options to a line struct that parsing fills
// and the run step reads later. Failures come back as a Stop with an exit code, while warnings are
// printed and leave the code at 0.
constexpr const char* kProgram = "picture-tool";

struct UnpackLine {
  std::string in, folder;
  bool force = false;
};

struct PackLine {
  std::string folder, out;
  bool allow_broken = false;
};

struct NewLine {
  std::string folder;
  bool picture = false;  // a showpic picture's folder, not an intro's
  bool force = false;
};

void PrintWarnings(const std::vector<std::string>& warnings) {
  for (const std::string& warning : warnings) host::PrintLine(kProgram, warning);
}

// Parsing, the cut-short test and the kind test all come before the first call that is given the
// folder, so a file refused here writes nothing into it.
host::Step<int> UnpackFile(const host::ProgramFile& file, const fs::path& folder, bool force) {
  const auto exe = pc::ParseMzExecutable(file.bytes);
  if (!exe) return host::StopAt(host::exit_code::kBadData, file.label, exe.error());
  const formats::ProgramIdentity identity = formats::IdentifyProgram(*exe);
  const formats::ProgramKind kind = identity.kind;
  kit::UnpackOptions options;
  options.replace_files = force;
  // Tested ahead of the kind, so that a shortened file is reported as cut short whatever kind was
  // found for it.
  if (identity.cut_short)
    return host::StopAt(host::exit_code::kBadData, file.label,
                        formats::CutShortMessage(*exe, kind));
  if (kind == formats::ProgramKind::kOther)
    return host::StopAt(host::exit_code::kBadData, file.label,
                        std::string(formats::kNeitherKindMessage) + "; unpack takes those");
  // Whatever is not an intro goes to the showpic unpacker. That holds because kOther was turned
  // away above; a further kind would need its own case here.
  auto warnings = kind == formats::ProgramKind::kIntro ? kit::UnpackIntro(file, folder, options)
                                                       : kit::UnpackShowpic(file, folder, options);
  // StopOf picks the exit code from the kit's kind of failure, so a folder that cannot be written
  // and a file with bad data end differently.
  if (!warnings) return StopOf(warnings.error());
  PrintWarnings(*warnings);
  return 0;
}

// Packing into a file of the folder would replace a file it reads (or a neighbour of them).
host::Step<void> RefuseOutputInFolder(const PackLine& line) {
  std::error_code error;
  // An output inside the folder passes while it does not exist yet: a first pack to mine/NEW.EXE
  // gets through here, but a second one meets that file in the walk below and is refused.
  if (!fs::is_regular_file(line.out, error)) return {};  // nothing there to replace
  // Subfolders are walked too. The error_code forms, increment included, report a failure instead
  // of throwing. A missing folder sets the error at once, so the body does not run and Pack goes
  // on to its own checks.
  for (auto entry = fs::recursive_directory_iterator(
           line.folder, fs::directory_options::skip_permission_denied, error);
       !error && entry != fs::recursive_directory_iterator(); entry.increment(error))
    if (auto same =
            host::RefuseOutputOverInput(entry->path(), line.out, "one of the folder's files");
        !same)
      return same;
  return {};
}

host::Step<int> Unpack(const UnpackLine& line) {
  // The whole file, past what a program loads, so that nothing of it is lost.
  auto input = host::ReadInput(line.in, kit::kLargestPartBytes);
  const std::string label = host::InputLabel(line.in);
  if (!input) return host::StopAt(host::exit_code::kNoInput, label, input.error());
  // An input over the limit is refused rather than unpacked in part, since pack could not give the
  // missing bytes back. The shift turns bytes into MiB: 1048576 >> 20 is 1.
  if (input->cut)
    return host::StopAt(host::exit_code::kBadData, label,
                        "is larger than " + std::to_string(kit::kLargestPartBytes >> 20) +
                            " MiB; no intro or picture is");
  return UnpackFile(host::ProgramFile{line.in, label, std::move(input->bytes)}, line.folder,
                    line.force);
}

// Packing is finished in memory before the output is opened, so a folder that cannot be packed
// leaves an existing output as it was.
host::Step<int> Pack(const PackLine& line) {
  if (auto same = RefuseOutputInFolder(line); !same) return tl::unexpected(same.error());
  // The settings file says which kind the folder holds.
  std::error_code error;
  // When both settings files are present the intro's wins, since the picture's is looked for only
  // if this one is absent.
  const bool intro = fs::exists(fs::path(line.folder) / kit::kIntroSettingsName, error);
  const bool picture =
      !intro && fs::exists(fs::path(line.folder) / kit::kPictureSettingsName, error);
  // Meant for a folder that exists but holds neither file. A path that is no directory skips this
  // message and goes on to PackIntro, because picture is false.
  if (!intro && !picture && fs::is_directory(line.folder, error))
    return host::StopAt(host::exit_code::kNoInput, line.folder,
                        "holds neither " + std::string(kit::kIntroSettingsName) + " nor " +
                            std::string(kit::kPictureSettingsName) +
                            " (unpack a file into it, or start one with: picture-tool new)");
  auto packed = picture ? kit::PackShowpic(line.folder, {line.allow_broken})
                        : kit::PackIntro(line.folder, {line.allow_broken});
  if (!packed) return StopOf(packed.error());
  PrintWarnings(packed->warnings);
  host::OutputFile file;
  auto done = file.Open(line.out);
  // Each step runs only if the one before it succeeded, so done keeps the first failure. Commit
  // comes last, when all the bytes are written.
  if (done) done = file.Write(packed->bytes);
  if (done) done = file.Commit();
  if (!done) return tl::unexpected(host::Stop{host::exit_code::kCannotWrite, done.error().message});
  return 0;
}

host::Step<int> New(const NewLine& line) {
  const pc::TextFont* font = &pc::TextFont::BuiltIn();
  // A program made in memory has no input path, so the label is what UnpackFile names in an error.
  // It goes through the same tests as a file that was read.
  const host::ProgramFile demo =
      line.picture
          ? host::ProgramFile{"", "built-in picture", formats::DemoPictureBuilder(font).Build()}
          : host::ProgramFile{"", "built-in intro", formats::BuildDemoIntro(font)};
  return UnpackFile(demo, line.folder, line.force);
}

}  // namespace

Command AddUnpackCommand(CLI::App& app, const std::string& exit_status) {
  // CLI11 keeps references to these members and writes them while parsing, after this function has
  // returned. The run step's copy of the shared pointer keeps them alive; a local struct would be
  // gone by then.
  auto line = std::make_shared<UnpackLine>();
  CLI::App* unpack = app.add_subcommand(
      "unpack", "Take an intro or showpic file apart into a folder of ordinary files");
  unpack->add_option("FILE", line->in, "The intro or showpic executable (- for standard input)")
      ->required();
  unpack->add_option("DIR", line->folder, "The folder to write (made if missing)")->required();
  unpack->add_flag("--force", line->force, "Write into a folder that is not empty");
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
  return {unpack, [line] { return Unpack(*line); }};
}

Command AddPackCommand(CLI::App& app, const std::string& exit_status) {
  auto line = std::make_shared<PackLine>();
  CLI::App* pack = app.add_subcommand("pack", "Put a folder made by unpack or new back together");
  // CLI11 fills positionals in the order they are added, so DIR must be added before FILE; unpack
  // has them the other way round.
  pack->add_option("DIR", line->folder, "The folder")->required();
  pack->add_option("FILE", line->out, "The executable to write (- for standard output)")
      ->required();
  pack->add_flag("--allow-broken", line->allow_broken,
                 "Write a file that breaks the format's limits, with warnings");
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
  return {pack, [line] { return Pack(*line); }};
}

Command AddNewCommand(CLI::App& app, const std::string& exit_status) {
  auto line = std::make_shared<NewLine>();
  CLI::App* make_new = app.add_subcommand("new", "Write a folder to start a new intro from");
  make_new->add_option("DIR", line->folder, "The folder to write (made if missing)")->required();
  // Reaches the unpacker's replace_files option through UnpackFile, so it means the same as
  // unpack's --force.
  make_new->add_flag("--force", line->force, "Write into a folder that is not empty");
  make_new->add_flag("--picture", line->picture, "A showpic picture's folder, not an intro's");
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
  return {make_new, [line] { return New(*line); }};
}

}  // namespace tools
