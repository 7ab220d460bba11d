#pragma once
// Which code a file carries where its program's code belongs, for --info and for the
// players that run it: the small DOS program the kit writes (ours, but no player: under DOS
// it says so and exits), one of our players, or another program's code. Told by comparing
// the code area with the bytes our builders put there.

#include <cstdint>
#include <span>
#include <string_view>

#include "formats/program_kind.hpp"

namespace formats {

enum class CodeKind {
  kOurStub,    // the kit's message that the file holds no player
  kOurPlayer,  // a player of ours
  kOther,      // not ours
};

// `kind` says which program's layout the load module follows (kOther: none of ours).
CodeKind IdentifyCode(ProgramKind kind, std::span<const uint8_t> load_module);

// "ours, without a player ..." for --info.
std::string_view DescribeCode(CodeKind kind);

}  // namespace formats
