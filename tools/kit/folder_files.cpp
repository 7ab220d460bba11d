#include "tools/kit/folder_files.hpp"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "host/exit_codes.hpp"
#include "host/file_input.hpp"
#include "tools/kit/settings_bounds.hpp"

namespace tools::kit {

namespace fs = std::filesystem;
using host::exit_code::kBadData;
using host::exit_code::kNoInput;

std::string ExtensionOf(const std::string& name) {
  std::string extension = fs::path(name).extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

host::Step<fs::path> FileInFolder(const fs::path& folder, const std::string& name) {
  const fs::path relative(name);
  const bool climbs =
      std::ranges::any_of(relative, [](const fs::path& part) { return part == ".."; });
  if (name.empty() || relative.is_absolute() || climbs)
    return host::StopAt(kBadData, name,
                        "a folder's files must lie inside it: give a name relative to the folder");
  std::error_code error;
  const fs::path inside = fs::weakly_canonical(folder, error);
  const fs::path target = fs::weakly_canonical(folder / relative, error);
  const auto [end, ignored] =
      std::mismatch(inside.begin(), inside.end(), target.begin(), target.end());
  if (error || end != inside.end())
    return host::StopAt(
        kBadData, (folder / relative).string(),
        "leads out of the folder through a link; the kit reads only files inside it");
  return folder / relative;
}

host::Step<std::vector<uint8_t>> ReadPart(const fs::path& folder, const std::string& name,
                                          std::size_t min_bytes, std::size_t max_bytes) {
  auto path = FileInFolder(folder, name);
  if (!path) return tl::unexpected(path.error());
  auto input = host::ReadInput(*path, max_bytes);
  if (!input) return host::StopAt(kNoInput, path->string(), input.error());
  if (input->cut && min_bytes == 0)
    return host::StopAt(kBadData, path->string(),
                        "is larger than " + std::to_string(max_bytes >> 20) +
                            " MiB, the most the kit reads for it");
  if (input->cut || input->bytes.size() < min_bytes) {
    const std::string size = min_bytes == max_bytes ? std::to_string(min_bytes) + " bytes"
                                                    : std::to_string(min_bytes) + " to " +
                                                          std::to_string(max_bytes) + " bytes";
    return host::StopAt(kBadData, path->string(), "must hold " + size);
  }
  return std::move(input->bytes);
}

host::Step<std::string> ReadText(const fs::path& folder, const std::string& name) {
  auto bytes = ReadPart(folder, name, 0, kLargestPartBytes);
  if (!bytes) return tl::unexpected(bytes.error());
  return std::string(bytes->begin(), bytes->end());
}

host::Step<LoadedSettings> LoadSettings(const fs::path& folder, std::string_view name) {
  std::error_code error;
  if (!fs::is_directory(folder, error))
    return host::StopAt(kNoInput, folder.string(), "is no folder (unpack one first, or: new)");
  const fs::path path = folder / name;
  auto bytes = ReadPart(folder, std::string(name), 0, kLargestSettingsBytes);
  if (!bytes) return tl::unexpected(bytes.error());
  auto settings = SettingsFile::Parse(
      std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), path.string());
  if (!settings) return BadData(settings.error().message);
  return LoadedSettings{path, std::move(*settings)};
}

}  // namespace tools::kit
