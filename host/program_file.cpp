/*
 * Each check parses the file's bytes anew and turns what it finds into a stop carrying kBadData
 * and the file's label. ParseProgram treats bytes that are no executable as an error, while
 * RefuseUnloadable and CheckProgramKind let them pass. They share no state, so none depends on
 * another having run.
 */
#include "host/program_file.hpp"

#include <filesystem>

#include "host/exit_codes.hpp"
#include "host/file_input.hpp"
#include "platform/pc.hpp"

namespace host {

namespace {

// What a user who gave a file to the wrong program reads, by what the file is.
struct OtherProgram {
  formats::ProgramKind kind;
  std::string_view message;
};
constexpr OtherProgram kOtherPrograms[] = {
    {formats::ProgramKind::kIntro, "this is an intro, not a picture: play it with intro"},
    {formats::ProgramKind::kShowpic,
     "this is a self-displaying picture, not an intro: show it with showpic"},
};

}  // namespace

Step<pc::MzExecutable> ParseProgram(const ProgramFile& file) {
  auto exe = pc::ParseMzExecutable(file.bytes);
  if (!exe) return StopAt(exit_code::kBadData, file.label, exe.error());
  return *exe;
}

Step<void> RefuseUnloadable(const ProgramFile& file) {
  const auto exe = pc::ParseMzExecutable(file.bytes);
  if (!exe) return {};
  if (auto fits = pc::CheckLoadModuleFits(*exe, pc::Pc::kLargestLoadModule); !fits)
    return StopAt(exit_code::kBadData, file.label, "is too large to load: " + fits.error().message);
  return {};
}

Step<std::optional<std::string>> CheckProgramKind(const ProgramFile& file,
                                                  formats::ProgramKind expected, bool strict) {
  const auto exe = pc::ParseMzExecutable(file.bytes);
  if (!exe) return std::nullopt;
  const formats::ProgramIdentity identity = formats::IdentifyProgram(*exe);
  // With kIntro expected and a file identified as kShowpic, the second row matches and its message
  // stops the run. A kOther file matches no row.
  for (const OtherProgram& other : kOtherPrograms)
    if (identity.kind == other.kind && identity.kind != expected)
      return StopAt(exit_code::kBadData, file.label, other.message);
  // Tested after the table, so a cut-short file of the other kind has already been sent to its own
  // program.
  if (identity.kind == expected && identity.cut_short)
    return StopAt(exit_code::kBadData, file.label, formats::CutShortMessage(*exe, expected));
  // A whole file of the expected kind leaves here without a warning; only kOther goes on.
  if (identity.kind != formats::ProgramKind::kOther) return std::nullopt;
  if (strict)
    return StopAt(exit_code::kBadData, file.label,
                  std::string(formats::kNeitherKindMessage) + " (--strict)");
  return "warning: " + std::string(formats::kNeitherKindMessage) + "; played as " +
         (expected == formats::ProgramKind::kIntro ? "an intro" : "a picture") + " would read it";
}

std::string TypedCommand(const ProgramFile& file, std::string_view program, std::string_view tail) {
  // Standard input has no file name to offer, so it takes the program's name too. The tail is
  // joined as it stands and must bring its own leading space: "games/DEMO.EXE" with " /x" gives
  // "DEMO /x".
  const std::string name = file.built_in() || NamesStandardInput(file.path)
                               ? std::string(program)
                               : std::filesystem::path(file.path).stem().string();
  return name + std::string(tail);
}

}  // namespace host
