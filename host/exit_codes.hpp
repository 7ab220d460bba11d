#pragma once
// Exit codes of the host, apart from the programs' own.

namespace host::exit_code {

inline constexpr int kBadOptions = 64;
inline constexpr int kBadData = 65;
inline constexpr int kNoInput = 66;         // file missing or unreadable
inline constexpr int kNoDisplay = 69;       // no window could be opened
inline constexpr int kInternalError = 70;   // out of memory
inline constexpr int kCannotWrite = 73;     // an output file could not be written
inline constexpr int kIoError = 74;         // standard output was lost
inline constexpr int kStoppedByLimit = 75;  // --max-frames reached
inline constexpr int kSignalBase = 128;     // + the signal that stopped the run (Ctrl-C: 130)

}  // namespace host::exit_code
