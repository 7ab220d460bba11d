#pragma once
// Which of the two programs a DOS executable belongs to: one rule for the players, the tools,
// the web player and (in their own notation) the desktop's MIME types and file(1) magic.
//
// A file is taken by what DOS and the players read of it, never by fields nothing reads (the
// picture's signature, version or creator text, the intro's relocation entries or banner):
//   showpic  the entry point is CS:IP 0000:0000 and the load module starts there with the
//            viewer's jump to its entry (E9h 4Fh 09h), whatever the header's size.
//   intro    the entry point is CS:IP 0000:0000 and the stack SS:SP is 2E89h:020Eh, the end
//            of the intro's load module, whatever the header's size or relocations.
// Everything else is a DOS program of neither kind. A file of either kind whose bytes end
// before the part its player reads (the intro's data areas, the viewer's image up to its
// picture data) is cut short.

#include <string>
#include <string_view>

#include "platform/dos/mz_executable.hpp"

namespace formats {

enum class ProgramKind { kIntro, kShowpic, kOther };

struct ProgramIdentity {
  ProgramKind kind = ProgramKind::kOther;
  bool cut_short = false;  // the file ends before the part of it its player reads
};

ProgramIdentity IdentifyProgram(const pc::MzExecutable& exe);

// What a user reads about a file that IdentifyProgram found cut short.
std::string CutShortMessage(const pc::MzExecutable& exe, ProgramKind kind);

// The player's wording for a DOS program of neither kind, which it still plays.
inline constexpr std::string_view kNeitherKindMessage =
    "neither an intro nor a self-displaying picture (a DOS program of another kind)";

}  // namespace formats
