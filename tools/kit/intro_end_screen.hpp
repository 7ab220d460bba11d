#pragma once
// An intro's end screen in its folder: ANSI art (endscreen.ans, with a preview endscreen.png
// beside it), UTF-8 text in one colour (a .txt, in [endScreen] colour, an attribute byte:
// 0x1F is bright white on blue; 0x07 by default), or the 4000 bytes as they are (a .bin).

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "formats/intro/intro_builder.hpp"
#include "host/folder_input.hpp"
#include "host/stop.hpp"
#include "tools/kit/folder_writer.hpp"
#include "tools/kit/intro_files.hpp"
#include "tools/kit/kit_error.hpp"
#include "tools/kit/settings_file.hpp"

namespace tools::kit {

Result<void> WriteEndScreen(FolderWriter& writer, const IntroFiles& files,
                            std::span<const uint8_t> cells);

Result<void> ReadEndScreen(const host::InputFolder& folder, const IntroFiles& files,
                           SettingsFile& settings, formats::IntroBuilder& builder,
                           std::vector<std::string>& warnings);

}  // namespace tools::kit
