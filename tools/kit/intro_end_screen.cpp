/*
 * Carries the end screen between the intro's data image and the files of its folder. Writing loads
 * the cells into a TextScreen and makes both the art and its preview from it. Reading chooses a
 * decoder by the file's extension; each branch ends in a TextScreen, whose cells go into the
 * builder's end-screen field.
 */
#include "tools/kit/intro_end_screen.hpp"

#include <algorithm>
#include <cctype>

#include "formats/intro/intro_layout.hpp"
#include "formats/text_screen/ansi_art.hpp"
#include "formats/text_screen/text_to_screen.hpp"
#include "tools/kit/end_screen_preview.hpp"
#include "tools/kit/folder_files.hpp"

namespace tools::kit {

namespace f = intro::field;

namespace {

// The preview beside the art: endscreen.ans gives endscreen.png.
std::string PreviewName(const std::string& art) {
  return std::filesystem::path(art).replace_extension(".png").string();
}

}  // namespace

Result<void> WriteEndScreen(FolderWriter& writer, const IntroFiles& files,
                            std::span<const uint8_t> cells) {
  formats::TextScreen screen;
  // The smaller of the two sizes bounds the copy: a short span leaves the last cells as TextScreen
  // starts them, a long one is cut.
  std::copy_n(cells.begin(), std::min(cells.size(), screen.cells.size()), screen.cells.begin());
  formats::SauceRecord sauce;
  sauce.title = "End screen";
  auto art = formats::WriteAnsiArt(screen, sauce);
  if (!art) return Fail(Failure::kInternal, art.error().message);
  if (auto done = writer.Put(files.end_screen, *art); !done) return done;
  auto png = writer.Create(PreviewName(files.end_screen));
  if (!png) return tl::unexpected(png.error());
  auto preview = WriteEndScreenPreview(screen, std::move(*png));
  if (!preview) return Fail(Failure::kCannotWrite, preview.error().message);
  return {};
}

Result<void> ReadEndScreen(const host::InputFolder& folder, const IntroFiles& files,
                           SettingsFile& settings, formats::IntroBuilder& builder,
                           std::vector<std::string>& warnings) {
  // Read before the extension is looked at, so a colour that is refused stops the pack even for a
  // .bin or ANSI art, which do not use it.
  auto colour = settings.Integer("endScreen", "colour", 0, 255);
  if (!colour) return BadData(colour.error().message);
  const std::string label = folder.Label(files.end_screen);
  const std::string extension = ExtensionOf(files.end_screen);
  auto file = ReadPart(folder, files.end_screen, 0, kLargestPartBytes);
  if (!file) return tl::unexpected(file.error());

  formats::TextScreen screen;
  if (extension == ".txt") {
    auto text = formats::TextToScreen(std::string(file->begin(), file->end()),
                                      static_cast<uint8_t>(colour->value_or(0x07)));
    if (!text) return BadData(label + ": " + text.error().message);
    screen = *text;
  } else if (extension == ".bin") {
    // The copy below has no bounds check of its own: a longer file would run past the cells, and a
    // shorter one would leave the end of the screen unset.
    if (file->size() != screen.cells.size())
      return BadData(label + ": the end screen's cells are " + std::to_string(screen.cells.size()) +
                     " bytes; the file holds " + std::to_string(file->size()));
    std::ranges::copy(*file, screen.cells.begin());
  } else {
    // Whatever is not .txt or .bin is read as ANSI art, with no need for the name to end in .ans.
    auto art = formats::ReadAnsiArt(*file);
    if (!art) return BadData(label + ": " + art.error().message);
    for (const std::string& warning : art->warnings)
      warnings.push_back("warning: " + label + ": " + warning);
    screen = art->screen;
  }
  builder.SetBytes(f::kEndScreen, screen.cells);
  return {};
}

}  // namespace tools::kit
