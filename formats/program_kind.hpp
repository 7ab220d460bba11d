#pragma once
// Which of the two programs a DOS executable belongs to, from the marks each kind of file
// carries: an intro's 224-byte header with the standard files' 37 relocations or our
// player's three, a picture's jump to 952h and its signature. Used to tell a user who gave a file
// to the wrong program which to use.

#include "platform/dos/mz_executable.hpp"

namespace formats {

enum class ProgramKind { kIntro, kShowpic, kOther };

ProgramKind GuessProgramKind(const pc::MzExecutable& exe);

}  // namespace formats
