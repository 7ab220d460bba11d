#pragma once
// `showpic --info`: the MZ header and the picture header's fields, and where the picture
// data begin.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace host {

// Nullopt with `error` set when the file is no showpic executable it can describe.
std::optional<std::string> DescribeShowpicHeader(std::span<const uint8_t> file, std::string& error);

}  // namespace host
