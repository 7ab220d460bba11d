/*
 * Checks the names a folder's settings give, reads the folder's files within size limits and loads
 * its settings file. LoadSettings opens the folder and returns it still open beside the parsed
 * settings, and ReadPart and ReadText then read through that same folder. Host errors are
 * converted by FromHost, while broken size or name rules become bad-data stops.
 */
#include "tools/kit/folder_files.hpp"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "tools/kit/settings_bounds.hpp"

namespace tools::kit {

namespace fs = std::filesystem;
constexpr Failure kBadData = Failure::kBadData;
constexpr Failure kNoInput = Failure::kNoInput;

std::string ExtensionOf(const std::string& name) {
  std::string extension = fs::path(name).extension().string();
  // The cast matters: std::tolower is undefined for a negative char, which a byte above 127 can
  // be. "Font.TTF" gives ".ttf", and a name without a dot gives an empty string.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

Result<void> CheckFileName(const std::string& place, const std::string& name) {
  // A NUL would end the name where the system reads it: "script.txt\0.png" is script.txt.
  if (name.find('\0') != std::string::npos)
    return FailAt(kBadData, place, "a file name cannot hold a NUL character (\\u0000)");
  const fs::path relative(name);
  // Whole path components are compared, so "a/../b" is refused although it ends up inside, while
  // "..a" is an ordinary name.
  const bool climbs =
      std::ranges::any_of(relative, [](const fs::path& part) { return part == ".."; });
  if (name.empty() || relative.is_absolute() || climbs)
    return FailAt(kBadData, place,
                  "a folder's files must lie inside it: give a name relative to the folder");
  return {};
}

Result<std::vector<uint8_t>> ReadPart(const host::InputFolder& folder, const std::string& name,
                                      std::size_t min_bytes, std::size_t max_bytes) {
  auto input = folder.Read(name, max_bytes);
  if (!input) return tl::unexpected(FromHost(input.error()));
  // This comes before the general range check so that a file over the overall limit gets a message
  // in MiB instead of a range of bytes. A caller with a smaller maximum falls through to the next
  // check.
  if (input->cut && max_bytes == kLargestPartBytes)
    return FailAt(kBadData, folder.Label(name),
                  "is larger than " + std::to_string(kLargestPartBytes >> 20) +
                      " MiB, more than any file of a folder may hold");
  // A cut read means the file goes on past max_bytes. With both bounds at 4000 the message asks
  // for "4000 bytes", otherwise for a range.
  if (input->cut || input->bytes.size() < min_bytes) {
    const std::string size = min_bytes == max_bytes ? std::to_string(min_bytes) + " bytes"
                                                    : std::to_string(min_bytes) + " to " +
                                                          std::to_string(max_bytes) + " bytes";
    return FailAt(kBadData, folder.Label(name), "must hold " + size);
  }
  return std::move(input->bytes);
}

Result<std::string> ReadText(const host::InputFolder& folder, const std::string& name) {
  auto bytes = ReadPart(folder, name, 0, kLargestPartBytes);
  if (!bytes) return tl::unexpected(bytes.error());
  // The bytes are taken as they are, with no check of their encoding; an empty file gives an empty
  // string.
  return std::string(bytes->begin(), bytes->end());
}

Result<LoadedSettings> LoadSettings(const fs::path& folder, std::string_view name) {
  std::error_code error;
  // With the error_code form a failed lookup returns false instead of throwing, so a missing
  // folder and one that cannot be examined both stop here.
  if (!fs::is_directory(folder, error))
    return FailAt(kNoInput, folder.string(), "is no folder (unpack one first, or: new)");
  auto opened = host::InputFolder::Open(folder);
  if (!opened) return tl::unexpected(FromHost(opened.error()));
  const fs::path path = folder / name;
  auto input = opened->Read(std::string(name), kLargestSettingsBytes);
  if (!input) return tl::unexpected(FromHost(input.error()));
  if (input->cut)
    return FailAt(kBadData, opened->Label(std::string(name)),
                  "is larger than " + std::to_string(kLargestSettingsBytes >> 20) +
                      " MiB, more than a settings file may hold");
  auto settings = SettingsFile::Parse(
      std::string_view(reinterpret_cast<const char*>(input->bytes.data()), input->bytes.size()),
      path.string());
  if (!settings) return BadData(settings.error().message);
  // The folder is moved out last, since the messages above still need its Label.
  return LoadedSettings{std::move(*opened), path, std::move(*settings)};
}

}  // namespace tools::kit
