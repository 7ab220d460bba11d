#pragma once
// What the programs say about the problems a validator finds in a file, for either kind.

#include <string>
#include <vector>

#include "formats/image_problem.hpp"

namespace host {

// The one line a run prints about an image that breaks limits: the first problem and how
// many more there are.
std::string SummariseProblems(const std::vector<formats::ImageProblem>& problems);

// The end of an --info listing: "problems: none", or their count and one line each.
std::string ListProblems(const std::vector<formats::ImageProblem>& problems);

}  // namespace host
