#pragma once
// A program file as every host takes it: its bytes and the label messages name it by, and
// the checks that come before its engine runs. Nothing here reads files or prints, so the
// web player makes the same checks with the same words as the programs.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/program_kind.hpp"
#include "host/stop.hpp"
#include "platform/dos/mz_executable.hpp"
#include "platform/pc.hpp"

namespace host {

// No program that loads is longer than its largest header and module: every host reads an
// input no further (the rest of a longer one is never read, whatever its size).
inline constexpr std::size_t kLargestProgramFileBytes =
    pc::kLargestMzHeaderBytes + pc::Pc::kLargestLoadModule;

struct ProgramFile {
  std::string path;   // empty for the built-in
  std::string label;  // the path as given, or the built-in's name: starts every message
  std::vector<uint8_t> bytes;

  bool built_in() const { return path.empty(); }
};

// The file's MZ executable, or a stop with what keeps it from being one.
Step<pc::MzExecutable> ParseProgram(const ProgramFile& file);

// Refuses a file whose load module, as its header gives it, is larger than any DOS has room
// for, so that a reader says so rather than take the rest, which it does not read, for
// missing. A file that is no executable passes, as above.
Step<void> RefuseUnloadable(const ProgramFile& file);

// What the file is, checked before its player runs (formats/program_kind.hpp): a file made
// for the other program is refused, saying which program shows it; one of the expected kind
// cut short is refused as that; a DOS program of neither kind gives the warning line to
// print before it plays, or with `strict` is refused. A file that is no executable at all
// passes: the loader says what is wrong with it.
Step<std::optional<std::string>> CheckProgramKind(const ProgramFile& file,
                                                  formats::ProgramKind expected, bool strict);

// The command DOS would have seen typed: the file's name without extension, or the program's
// own name for the built-in, then the command tail.
std::string TypedCommand(const ProgramFile& file, std::string_view program,
                         std::string_view tail = {});

}  // namespace host
