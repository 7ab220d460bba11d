/*
 * Maps a host stop's exit code to the kit's kind of failure; a code that matches none of the three
 * becomes kInternal, and the line passes on unchanged.
 */
#include "tools/kit/kit_error.hpp"

#include "host/exit_codes.hpp"

namespace tools::kit {

KitError FromHost(const host::Stop& stop) {
  namespace code = host::exit_code;
  const Failure failure = stop.exit_code == code::kBadData       ? Failure::kBadData
                          : stop.exit_code == code::kNoInput     ? Failure::kNoInput
                          : stop.exit_code == code::kCannotWrite ? Failure::kCannotWrite
                                                                 : Failure::kInternal;
  return {failure, stop.line};
}

}  // namespace tools::kit
