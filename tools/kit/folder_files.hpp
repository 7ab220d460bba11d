#pragma once
// Reading the files of an unpacked folder. Settings name the files they use, and folders are
// shared, so a name may only reach a file inside its folder: no absolute path, no "..", no
// link that leads out. That keeps a folder from packing a file of the user's own into what
// it makes.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "host/exit_codes.hpp"
#include "host/stop.hpp"
#include "tools/kit/settings_file.hpp"

namespace tools::kit {

// A file name's extension in lower case (".ttf", ".ans"): what a folder's files are told by.
std::string ExtensionOf(const std::string& name);

// A stop for bad data in a folder: `line` names the file (and place) itself.
inline tl::unexpected<host::Stop> BadData(std::string line) {
  return tl::unexpected(host::Stop{host::exit_code::kBadData, std::move(line)});
}

// The most bytes any one file of a folder may hold.
inline constexpr std::size_t kLargestPartBytes = std::size_t{64} << 20;

struct LoadedSettings {
  std::filesystem::path path;
  SettingsFile settings;
};
// DIR/NAME parsed; exit 66 when the folder or the file is missing, 65 when it is no TOML.
host::Step<LoadedSettings> LoadSettings(const std::filesystem::path& folder, std::string_view name);

// The path of `name` inside `folder`, or exit 65 naming the setting's place when it leads out.
host::Step<std::filesystem::path> FileInFolder(const std::filesystem::path& folder,
                                               const std::string& name);

// A file of the folder, of `min_bytes` to `max_bytes` bytes (exit 65 otherwise; 66 missing).
host::Step<std::vector<uint8_t>> ReadPart(const std::filesystem::path& folder,
                                          const std::string& name, std::size_t min_bytes,
                                          std::size_t max_bytes);
host::Step<std::string> ReadText(const std::filesystem::path& folder, const std::string& name);

}  // namespace tools::kit
