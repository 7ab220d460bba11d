#pragma once
// Reading the files of an unpacked folder. Settings name the files they use, and folders are
// shared, so a name may only reach a file inside its folder: no absolute path, no "..", no
// NUL, no link that leads out. The folder is opened once and each file once through it
// (host/folder_input.hpp), so a link swapped in between a check and a read changes nothing:
// what was opened is what is checked. That keeps a folder from packing a file of the user's
// own into what it makes.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "host/folder_input.hpp"
#include "host/stop.hpp"
#include "tools/kit/kit_error.hpp"
#include "tools/kit/settings_file.hpp"

namespace tools::kit {

// A file name's extension in lower case (".ttf", ".ans"): what a folder's files are told by.
std::string ExtensionOf(const std::string& name);

// A stop for bad data in a folder: `line` names the file (and place) itself.
inline tl::unexpected<KitError> BadData(std::string line) {
  return Fail(Failure::kBadData, std::move(line));
}

// The most bytes any one file of a folder may hold.
inline constexpr std::size_t kLargestPartBytes = std::size_t{64} << 20;

struct LoadedSettings {
  host::InputFolder folder;  // every other file of the folder is read through it
  std::filesystem::path path;
  SettingsFile settings;
};
// DIR/NAME parsed; exit 66 when the folder or the file is missing, 65 when it is no TOML.
Result<LoadedSettings> LoadSettings(const std::filesystem::path& folder, std::string_view name);

// Exit 65, naming the setting's `place` ("intro.toml line 4: sources.script"), for a file name
// that is empty, absolute, climbs out with "..", or holds a NUL.
Result<void> CheckFileName(const std::string& place, const std::string& name);

// A file of the folder, of `min_bytes` to `max_bytes` bytes (exit 65 otherwise, and for a link
// out of the folder; 66 missing, unreadable or no regular file: a FIFO, a device).
Result<std::vector<uint8_t>> ReadPart(const host::InputFolder& folder, const std::string& name,
                                      std::size_t min_bytes, std::size_t max_bytes);
Result<std::string> ReadText(const host::InputFolder& folder, const std::string& name);

}  // namespace tools::kit
