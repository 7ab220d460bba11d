#pragma once
// picture-tool's subcommands over program files of both kinds, each a step of the main.

#include <string>
#include <vector>

#include "host/stop.hpp"

namespace tools {

struct ThumbnailLine {
  std::string in, out;
  int size = 0;
};
host::Step<int> Thumbnail(const ThumbnailLine& line);

struct ConvertLine {
  std::vector<std::string> files;
  std::string files_from;  // a list of names, one a line ("-": standard input)
  std::string out = ".";
  int jobs = 0;  // 0: one a core
};
host::Step<int> Convert(const ConvertLine& line);

}  // namespace tools
