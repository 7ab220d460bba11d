/*
 * Joins a subject and a message into the line of a Stop, wrapped so that a failing Step can return
 * it directly.
 */
#include "host/stop.hpp"

namespace host {

tl::unexpected<Stop> StopAt(int exit_code, std::string_view subject, std::string_view message) {
  return tl::unexpected(Stop{exit_code, std::string(subject) + ": " + std::string(message)});
}

tl::unexpected<Stop> StopAt(int exit_code, std::string_view subject, const pc::Error& error) {
  return StopAt(exit_code, subject, error.message);
}

}  // namespace host
