#pragma once
// `showpic --info`: the MZ header and the picture header's fields, and where the picture
// data begin.

#include <cstdint>
#include <span>
#include <string>

#include "platform/error.hpp"

namespace host {

// The description, or what keeps the file from being a showpic executable it can describe.
pc::Expected<std::string> DescribeShowpicHeader(std::span<const uint8_t> file);

}  // namespace host
