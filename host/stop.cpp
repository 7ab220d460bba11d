#include "host/stop.hpp"

#include <iostream>

namespace host {

tl::unexpected<Stop> StopAt(int exit_code, std::string_view subject, std::string_view message) {
  return tl::unexpected(Stop{exit_code, std::string(subject) + ": " + std::string(message)});
}

tl::unexpected<Stop> StopAt(int exit_code, std::string_view subject, const pc::Error& error) {
  return StopAt(exit_code, subject, error.message);
}

void PrintLine(std::string_view program, std::string_view line) {
  std::cerr << program << ": " << line << '\n';
}

int Report(std::string_view program, const Stop& stop) {
  PrintLine(program, stop.line);
  return stop.exit_code;
}

}  // namespace host
