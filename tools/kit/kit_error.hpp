#pragma once
// How the kit says what went wrong: one line for the user, naming the file and place, and the
// kind of failure. What a kind means to its caller is the caller's to decide (picture-tool's
// exit codes, the Python module's exceptions); the kit decides nothing of that.

#include <cstdint>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

#include "host/stop.hpp"
#include "platform/error.hpp"

namespace tools::kit {

enum class Failure : uint8_t {
  kBadData,      // a file of the folder, or the file taken apart, is not what it must be
  kNoInput,      // a file cannot be found or read
  kCannotWrite,  // an output cannot be written
  kInternal,     // the kit could not do what it should have (out of memory, a fault of ours)
};

struct KitError {
  Failure failure;
  std::string line;
};

template <typename T>
using Result = tl::expected<T, KitError>;

inline tl::unexpected<KitError> Fail(Failure failure, std::string line) {
  return tl::unexpected(KitError{failure, std::move(line)});
}
// "SUBJECT: message".
inline tl::unexpected<KitError> FailAt(Failure failure, std::string_view subject,
                                       std::string_view message) {
  return Fail(failure, std::string(subject) + ": " + std::string(message));
}
inline tl::unexpected<KitError> FailAt(Failure failure, std::string_view subject,
                                       const pc::Error& error) {
  return FailAt(failure, subject, error.message);
}

// A stop of the host's readers (the folder, the file taken apart) in the kit's terms.
KitError FromHost(const host::Stop& stop);

}  // namespace tools::kit
