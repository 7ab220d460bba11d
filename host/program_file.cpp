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

Step<void> RefuseOtherProgram(const ProgramFile& file, formats::ProgramKind expected) {
  const auto exe = pc::ParseMzExecutable(file.bytes);
  if (!exe) return {};
  const formats::ProgramKind kind = formats::GuessProgramKind(*exe);
  for (const OtherProgram& other : kOtherPrograms)
    if (kind == other.kind && kind != expected)
      return StopAt(exit_code::kBadData, file.label, other.message);
  return {};
}

std::string TypedCommand(const ProgramFile& file, std::string_view program, std::string_view tail) {
  const std::string name = file.built_in() || NamesStandardInput(file.path)
                               ? std::string(program)
                               : std::filesystem::path(file.path).stem().string();
  return name + std::string(tail);
}

}  // namespace host
