/*
 * Words a validator's findings, as one line for a run or as a full list for --info.
 */
#include "host/image_problems.hpp"

namespace host {

std::string SummariseProblems(const std::vector<formats::ImageProblem>& problems) {
  if (problems.empty()) return "";
  std::string line = problems.front().message;
  // Two problems give "(and 1 more problem; ...", three give "(and 2 more problems; ...".
  if (problems.size() > 1)
    line += " (and " + std::to_string(problems.size() - 1) + " more problem" +
            (problems.size() == 2 ? "" : "s") + "; --info lists them)";
  return line;
}

std::string ListProblems(const std::vector<formats::ImageProblem>& problems) {
  if (problems.empty()) return "problems: none\n";
  std::string out = "problems: " + std::to_string(problems.size()) + "\n";
  for (const auto& p : problems) out += "  " + p.message + "\n";
  return out;
}

}  // namespace host
