#pragma once
// A showpic picture as a folder of ordinary files, and back:
//
//   picture.toml       every field of the viewer's image by its name: the picture's size,
//                      depth and coding, the header, the viewer's texts and tables, and which
//                      files below hold the rest
//   picture.png        the picture at its size, indexed: 256 colours at depth 8, 16 at depths
//                      2-4, black and white at depth 1
//   picture-data.bin   the picture's lines as the file codes them, kept only where coding the
//                      picture again would not give the same bytes; used while picture.png
//                      still shows the same picture
//   header.bin, code.bin, overlay.bin
//                      the parts of the executable that are not what a new file has
//
// Packing a folder that unpack wrote gives the file's bytes back. A new picture.png is coded
// at the depth picture.toml gives: a picture with more colours than the depth shows is
// quantised (dithering, and at depths 2-4 colours that EGA shows alike, on request).

#include <filesystem>
#include <string>
#include <vector>

#include "host/front_end.hpp"
#include "host/stop.hpp"
#include "tools/kit/intro_folder.hpp"
#include "tools/kit/kit_error.hpp"

namespace tools::kit {

inline constexpr std::string_view kPictureSettingsName = "picture.toml";

Result<std::vector<std::string>> UnpackShowpic(const host::ProgramFile& file,
                                               const std::filesystem::path& folder,
                                               const UnpackOptions& options);

Result<PackedFile> PackShowpic(const std::filesystem::path& folder, const PackOptions& options);

}  // namespace tools::kit
