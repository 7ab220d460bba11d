#pragma once
// Which files of an intro's folder hold what: the [sources] and [executable] sections of
// intro.toml.

#include <filesystem>
#include <string>

#include "host/stop.hpp"
#include "tools/kit/kit_error.hpp"
#include "tools/kit/settings_file.hpp"

namespace tools::kit {

struct IntroFiles {
  std::string picture = "picture.png";
  std::string font = "font.png";
  std::string script = "script.txt";
  std::string end_screen = "endscreen.ans";
  // The executable around the data; empty: as a new file has it.
  std::string header, code, stack, overlay;
  // The picture palette holds bytes the PNG cannot carry; intro.toml has them.
  bool palette_in_settings = false;

  void Write(TomlWriter& out) const;
  // Exit 65 for a name that is no file of the folder (folder_files.hpp: CheckFileName).
  static Result<IntroFiles> Read(SettingsFile& settings);
};

}  // namespace tools::kit
