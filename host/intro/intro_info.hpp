#pragma once
// `intro --info`: the data image's fields, one a line, then every problem the validator
// finds.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "formats/intro/image_validator.hpp"

namespace host {

std::string DescribeIntroImage(std::span<const uint8_t> load_module,
                               const std::vector<intro::ImageProblem>& problems);

// The one line a run prints about an image that breaks limits: the first problem and how
// many more there are.
std::string SummariseProblems(const std::vector<intro::ImageProblem>& problems);

}  // namespace host
