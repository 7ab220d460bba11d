// Printing a stop: apart from making one, so that a host without a standard error (the web
// player) builds its stops without the streams.
#include <iostream>

#include "host/stop.hpp"
#include "host/terminal_text.hpp"

namespace host {

// The line names files and quotes what they hold: it is escaped as a whole.
void PrintLine(std::string_view program, std::string_view line) {
  std::cerr << program << ": " << ForTerminal(line) << '\n';
}

int Report(std::string_view program, const Stop& stop) {
  PrintLine(program, stop.line);
  return stop.exit_code;
}

}  // namespace host
