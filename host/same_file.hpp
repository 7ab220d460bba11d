#pragma once
// An output that names its own input: writing it would replace the input, a file the user
// still has, with what was made from it. Told by the file, not by its name: another
// spelling, a hard link or a symlink to the input is the input.

#include <filesystem>
#include <string_view>

#include "host/stop.hpp"

namespace host {

// True when both paths lead to one existing regular file (same device and inode). Standard
// input and output ("-") are never a file here.
bool SameFile(const std::filesystem::path& input, const std::filesystem::path& output);

// Exit 64, "OUTPUT: is the input file; give another output", when `output` is `input`;
// `what` names the input otherwise ("one of the folder's files").
Step<void> RefuseOutputOverInput(const std::filesystem::path& input,
                                 const std::filesystem::path& output,
                                 std::string_view what = "the input file");

}  // namespace host
