#pragma once
// Exit codes of the host, apart from the programs' own.

#include "platform/host_seam.hpp"

namespace host::exit_code {

inline constexpr int kBadOptions = 64;
// Refused input, and the emulated PC's halt on data that leave the program no way on.
inline constexpr int kBadData = pc::kBadDataExitCode;
inline constexpr int kNoInput = 66;         // file missing or unreadable
inline constexpr int kNoDisplay = 69;       // no window could be opened
inline constexpr int kInternalError = 70;   // out of memory
inline constexpr int kCannotWrite = 73;     // an output file could not be written
inline constexpr int kIoError = 74;         // standard output was lost
inline constexpr int kStoppedByLimit = 75;  // --max-frames reached
inline constexpr int kSignalBase = 128;     // + the signal that stopped the run (Ctrl-C: 130)

}  // namespace host::exit_code
