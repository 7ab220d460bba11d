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

// A web site for a folder of files (gallery_command.cpp, tools/gallery/).
struct GalleryLine {
  std::string folder, out;
  std::string player;  // the web player's folder ("": found beside the program)
  std::string url;     // the site's public address, for oEmbed ("": none)
  bool offline = false;
  bool verbose = false;  // a line of counts at the end
  int jobs = 0;
};
host::Step<int> Gallery(const GalleryLine& line);

// The authoring kit (kit_commands.cpp, tools/kit/).
struct UnpackLine {
  std::string in, folder;
  bool force = false;
};
host::Step<int> Unpack(const UnpackLine& line);

struct PackLine {
  std::string folder, out;
  bool allow_broken = false;
};
host::Step<int> Pack(const PackLine& line);

struct NewLine {
  std::string folder;
  bool picture = false;  // a showpic picture's folder, not an intro's
  bool force = false;
};
host::Step<int> New(const NewLine& line);

}  // namespace tools
