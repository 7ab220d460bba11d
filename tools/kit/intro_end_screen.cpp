#include "tools/kit/intro_end_screen.hpp"

#include "formats/intro/intro_layout.hpp"
#include "tools/kit/folder_files.hpp"

namespace tools::kit {

namespace f = intro::field;

host::Step<void> WriteEndScreen(FolderWriter& writer, const IntroFiles& files,
                                std::span<const uint8_t> cells) {
  return writer.Put(files.end_screen, cells);
}

host::Step<void> ReadEndScreen(const std::filesystem::path& folder, const IntroFiles& files,
                               SettingsFile& settings, formats::IntroBuilder& builder,
                               std::vector<std::string>& warnings) {
  (void)settings, (void)warnings;
  auto cells =
      ReadPart(folder, files.end_screen, f::kEndScreen.size_bytes(), f::kEndScreen.size_bytes());
  if (!cells) return tl::unexpected(cells.error());
  builder.SetBytes(f::kEndScreen, *cells);
  return {};
}

}  // namespace tools::kit
