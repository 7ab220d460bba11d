#pragma once
// A program file as the module holds it: the bytes, read once, and what they are. Every
// object made from a file (its picture, its runs) shares it, so the bytes live as long as the
// last of them.

#include <memory>
#include <optional>
#include <string>

#include "formats/program_kind.hpp"
#include "host/program_file.hpp"
#include "platform/dos/mz_executable.hpp"

namespace python_module {

struct LoadedFile {
  host::ProgramFile file;
  // Views into file.bytes, which never move after the file is loaded.
  std::optional<pc::MzExecutable> exe;
  std::string not_executable;  // why exe is empty
  formats::ProgramKind kind = formats::ProgramKind::kOther;

  static std::shared_ptr<const LoadedFile> Load(host::ProgramFile file);
  // "intro", "picture" or "other".
  const char* kind_name() const;
};

}  // namespace python_module
