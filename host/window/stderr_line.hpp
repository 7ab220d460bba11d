#pragma once
// One line on stderr, through stdio: the window module carries no iostreams, whose start-up
// (the module's own copy of the C++ library's) costs memory and time at every window's
// opening.

#include <cstdio>
#include <string_view>

namespace host {

inline void SayOnStderr(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
}

}  // namespace host
