#pragma once
// An intro's picture (PictureSegment) as picture.png: 320x200 indices with the palette as
// the screen shows its 6-bit levels, which come back exactly. A palette with bytes above 63
// (the screen shows their low six bits) is kept in intro.toml instead, [picture]
// picturePalette. A PNG that is not indexed is quantised into the entries the rest of the
// intro leaves free (palette_uses.hpp): those the glyphs, the scroller and the script's ranges
// and copies use keep their colours, from picturePalette or else from an indexed font.png's
// palette ([picture] keep lists the entries to keep instead); [picture] colours caps how
// many colours it takes, dither says how.

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/field_view.hpp"
#include "formats/intro/intro_builder.hpp"
#include "formats/intro/script_text.hpp"
#include "host/folder_input.hpp"
#include "host/stop.hpp"
#include "platform/video/frame.hpp"
#include "tools/kit/folder_writer.hpp"
#include "tools/kit/intro_files.hpp"
#include "tools/kit/kit_error.hpp"
#include "tools/kit/palette_uses.hpp"
#include "tools/kit/settings_file.hpp"

namespace tools::kit {

struct IntroPalette {
  std::array<pc::Rgb, 256> shown{};  // as the screen shows picturePalette
  bool shown_exactly = true;         // every byte is a 6-bit level
};
IntroPalette PaletteOf(const formats::ModuleView& image);

Result<void> WritePicturePng(FolderWriter& writer, const std::string& name,
                             const formats::ModuleView& image, const IntroPalette& palette);

// What the rest of the intro needs of the palette, for a picture in true colour: the
// builder holds the settings and the script already.
struct PaletteNeeds {
  const formats::ScriptFromText* script = nullptr;
  std::string script_label;
  GlyphPaint glyphs;
  std::span<const pc::Rgb> glyph_palette;  // the colours the glyph entries had, if known
};

// Sets picturePalette and picturePixels from the folder.
Result<void> ReadPicture(const host::InputFolder& folder, const IntroFiles& files,
                         SettingsFile& settings, formats::IntroBuilder& builder,
                         const PaletteNeeds& needs, std::vector<std::string>& warnings);

}  // namespace tools::kit
