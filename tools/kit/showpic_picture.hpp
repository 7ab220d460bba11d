#pragma once
// A showpic file's picture in its folder: decoded from the lines as the viewer reads them,
// written as picture.png, and coded again from a PNG at the depth picture.toml gives.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/field_view.hpp"
#include "formats/showpic/showpic_builder.hpp"
#include "host/folder_input.hpp"
#include "host/output/output_file.hpp"
#include "host/stop.hpp"
#include "platform/error.hpp"
#include "platform/video/frame.hpp"
#include "tools/kit/kit_error.hpp"
#include "tools/kit/settings_file.hpp"

namespace tools::kit {

struct ShowpicPicture {
  formats::IndexedImage image;
  int16_t depth = 8;
  std::array<pc::Rgb, 256> colours{};  // as the depth shows them (depth 1: black, white)
  bool data_ended_early = false;       // the missing bytes read as zero
};

// The picture of a showpic image (the load module), or why it cannot be decoded.
pc::Expected<ShowpicPicture> DecodeShowpicPicture(std::span<const uint8_t> image);

// The lines pack would code from `picture` for the header in `image`, or nothing when its
// width, height or bytesPerLine are not the ones coding would give.
std::optional<std::vector<uint8_t>> CodeShowpicPicture(const ShowpicPicture& picture,
                                                       const formats::ModuleView& image);

Result<void> WriteShowpicPng(host::OutputFile file, const ShowpicPicture& picture);

// The palette entries a depth's PNG does not carry ([picture] unshownPalette), when not zero.
void WriteUnshownPalette(TomlWriter& out, const formats::ModuleView& image, bool png_written);

// Sets the picture, its header fields and the palette. `kept_lines` (picture-data.bin) are used
// as they are while `picture_name` shows the picture they code; an empty `picture_name`
// means there is no PNG and the kept lines are the picture.
Result<void> ReadShowpicPicture(const host::InputFolder& folder, const std::string& picture_name,
                                SettingsFile& settings, formats::ShowpicBuilder& builder,
                                const std::optional<std::vector<uint8_t>>& kept_lines,
                                std::vector<std::string>& warnings);

}  // namespace tools::kit
