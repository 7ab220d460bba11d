#pragma once
// `intro --info`: the data image's fields, one a line, then every problem the validator
// finds.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "formats/intro/image_validator.hpp"
#include "host/image_problems.hpp"

namespace host {

std::string DescribeIntroImage(std::span<const uint8_t> load_module,
                               const std::vector<intro::ImageProblem>& problems);

}  // namespace host
