#pragma once
// What picture-tool (and the Python module, which raises by the same codes) makes of the kit's
// failures: the exit code each kind gives.

#include "host/exit_codes.hpp"
#include "host/stop.hpp"
#include "tools/kit/kit_error.hpp"

namespace tools {

inline int ExitCodeOf(kit::Failure failure) {
  switch (failure) {
    case kit::Failure::kBadData:
      return host::exit_code::kBadData;
    case kit::Failure::kNoInput:
      return host::exit_code::kNoInput;
    case kit::Failure::kCannotWrite:
      return host::exit_code::kCannotWrite;
    case kit::Failure::kInternal:
      break;
  }
  return host::exit_code::kInternalError;
}

inline tl::unexpected<host::Stop> StopOf(const kit::KitError& error) {
  return tl::unexpected(host::Stop{ExitCodeOf(error.failure), error.line});
}

}  // namespace tools
