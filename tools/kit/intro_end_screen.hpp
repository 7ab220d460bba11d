#pragma once
// An intro's end screen in its folder: ANSI art (endscreen.ans, with a preview PNG beside it)
// or UTF-8 text in one colour.

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "formats/intro/intro_builder.hpp"
#include "host/stop.hpp"
#include "tools/kit/folder_writer.hpp"
#include "tools/kit/intro_files.hpp"
#include "tools/kit/settings_file.hpp"

namespace tools::kit {

host::Step<void> WriteEndScreen(FolderWriter& writer, const IntroFiles& files,
                                std::span<const uint8_t> cells);

host::Step<void> ReadEndScreen(const std::filesystem::path& folder, const IntroFiles& files,
                               SettingsFile& settings, formats::IntroBuilder& builder,
                               std::vector<std::string>& warnings);

}  // namespace tools::kit
