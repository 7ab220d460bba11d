#pragma once
// The one way parsers and loaders report a problem: an Expected<T> holds the result or an
// Error, a message for the user that names the field, the value and the limit, without the
// file's name (the caller knows it and puts it first).

#include <string>
#include <tl/expected.hpp>
#include <utility>

namespace pc {

struct Error {
  std::string message;
};

template <typename T>
using Expected = tl::expected<T, Error>;

inline tl::unexpected<Error> Fail(std::string message) {
  return tl::unexpected<Error>(Error{std::move(message)});
}

}  // namespace pc
