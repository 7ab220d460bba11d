#pragma once
// An intro's picture (PictureSegment) as picture.png: 320x200 indices with the palette as
// the screen shows its 6-bit levels, which come back exactly. A palette with bytes above 63
// (the screen shows their low six bits) is kept in intro.toml instead, [picture]
// picturePalette. A PNG that is not indexed is quantised: [picture] colours (how many entries
// from 0 it may take, 256 unless the font's colours need some) and dither.

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/field_view.hpp"
#include "formats/intro/intro_builder.hpp"
#include "host/folder_input.hpp"
#include "host/stop.hpp"
#include "platform/video/frame.hpp"
#include "tools/kit/folder_writer.hpp"
#include "tools/kit/intro_files.hpp"
#include "tools/kit/settings_file.hpp"

namespace tools::kit {

struct IntroPalette {
  std::array<pc::Rgb, 256> shown{};  // as the screen shows picturePalette
  bool shown_exactly = true;         // every byte is a 6-bit level
};
IntroPalette PaletteOf(const formats::ModuleView& image);

host::Step<void> WritePicturePng(FolderWriter& writer, const std::string& name,
                                 const formats::ModuleView& image, const IntroPalette& palette);

// Sets picturePalette and picturePixels from the folder.
host::Step<void> ReadPicture(const host::InputFolder& folder, const IntroFiles& files,
                             SettingsFile& settings, formats::IntroBuilder& builder,
                             std::vector<std::string>& warnings);

}  // namespace tools::kit
