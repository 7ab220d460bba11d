// Printing a stop: apart from making one, so that a host without a standard error (the web
// player) builds its stops without the streams.
#include <iostream>

#include "host/stop.hpp"

namespace host {

void PrintLine(std::string_view program, std::string_view line) {
  std::cerr << program << ": " << line << '\n';
}

int Report(std::string_view program, const Stop& stop) {
  PrintLine(program, stop.line);
  return stop.exit_code;
}

}  // namespace host
