#pragma once
// An intro file as a folder of ordinary files, and back:
//
//   intro.toml      every field of the data image by its name, grouped by what it does, and
//                   which files below hold the rest
//   picture.png     the picture, indexed, its palette as the screen shows the 6-bit levels
//   font.png        the glyph sheet, 320 pixels a row, in the picture's palette
//   script.txt      the scroll script as text (formats/intro/script_text.hpp)
//   endscreen.ans   the end screen as ANSI art with a SAUCE record; endscreen.png shows it
//   header.bin, code.bin, stack.bin, overlay.bin
//                   the parts of the executable around the data, kept only when they are
//                   not what a new file has, so that nothing of the file is lost
//
// Packing a folder that unpack wrote gives the file's bytes back. Packing checks the image
// against the limits the engine relies on and refuses one that breaks them unless the
// caller allows it.

#include <filesystem>
#include <string>
#include <vector>

#include "host/front_end.hpp"
#include "host/stop.hpp"
#include "tools/kit/kit_error.hpp"

namespace tools::kit {

inline constexpr std::string_view kIntroSettingsName = "intro.toml";

struct UnpackOptions {
  bool replace_files = false;  // write into a folder that is not empty
};

struct PackOptions {
  bool allow_broken = false;  // write an image that breaks the engine's limits, with warnings
};

// Warnings come back as lines for the user; the folder exists only when the result is a value.
Result<std::vector<std::string>> UnpackIntro(const host::ProgramFile& file,
                                             const std::filesystem::path& folder,
                                             const UnpackOptions& options);

// `folder` holds intro.toml. The result is the intro executable's bytes, and warnings.
struct PackedFile {
  std::vector<uint8_t> bytes;
  std::vector<std::string> warnings;
};
Result<PackedFile> PackIntro(const std::filesystem::path& folder, const PackOptions& options);

}  // namespace tools::kit
