#pragma once
// How the host gives up on a run: one line on standard error, "<program>: <line>", and one
// exit code (exit_codes.hpp). A step of a main returns Step<T>: its result, or the Stop the
// main prints once with Report.

#include <string>
#include <string_view>
#include <tl/expected.hpp>

#include "platform/error.hpp"

namespace host {

struct Stop {
  int exit_code;
  std::string line;  // "FILE: what is wrong", "--keys: ..."
};

template <typename T>
using Step = tl::expected<T, Stop>;

// A stop about `subject` (a file's label or an option): "<subject>: <message>".
tl::unexpected<Stop> StopAt(int exit_code, std::string_view subject, std::string_view message);
tl::unexpected<Stop> StopAt(int exit_code, std::string_view subject, const pc::Error& error);

// Prints "<program>: <line>" on standard error.
void PrintLine(std::string_view program, std::string_view line);
// Prints the stop's line and gives its exit code, for `return Report(...)` in a main.
int Report(std::string_view program, const Stop& stop);

}  // namespace host
