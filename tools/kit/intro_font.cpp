/*
 * Moves the glyph sheet between the data image and a font file, which is a PNG sheet or an outline
 * font. Writing saves the sheet with the picture's palette. Reading happens in two stages around
 * the picture: PeekFontPaint tells which pixels or entries the glyphs use, and ReadFont, once the
 * builder has the picture's palette, fills the sheet. ReadFont hands outline fonts to
 * ReadOutlineFont, which renders them and may also set palette entries.
 */
#include "tools/kit/intro_font.hpp"

#include <algorithm>
#include <cctype>
#include <optional>

#include "formats/intro/glyph_cells.hpp"
#include "formats/intro/intro_layout.hpp"
#include "tools/kit/folder_files.hpp"
#include "tools/kit/image_settings.hpp"
#include "tools/kit/intro_picture.hpp"
#include "tools/kit/outline_font.hpp"
#include "tools/kit/png_file.hpp"
#include "tools/kit/sheet_font.hpp"

namespace tools::kit {

namespace {

constexpr int kSheetWidth = intro::kGlyphSheetRowBytes;
constexpr uint32_t kSheetBytes = intro::AreaOf(intro::Area::kGlyphSheet).size_bytes;
// Rounds up so that a partial row counts. At 320 a row, 1000 bytes would give (1000 + 319) / 320 =
// 4 rows, the last with 40 pixels.
constexpr int kSheetRows = (kSheetBytes + kSheetWidth - 1) / kSheetWidth;  // the last one short

}  // namespace

namespace {

// The entries an outline font paints with, from [font].
Result<formats::GlyphColours> GlyphColoursSetting(SettingsFile& settings) {
  // Keys that are not given keep the defaults of GlyphColours. PeekFontPaint and ReadOutlineFont
  // both come here, so the picture is prepared for the same entries the glyphs are drawn with.
  formats::GlyphColours colours;
  const struct {
    std::string_view key;
    uint8_t* into;
  } kEntries[] = {{"firstShade", &colours.first_shade},
                  {"shadeCount", &colours.shade_count},
                  {"background", &colours.background}};
  for (const auto& entry : kEntries) {
    auto value = settings.Integer("font", entry.key, 0, 255);
    if (!value) return BadData(value.error().message);
    if (*value) *entry.into = static_cast<uint8_t>(**value);
  }
  auto shadow = settings.Integer("font", "shadow", -1, 255);
  if (!shadow) return BadData(shadow.error().message);
  // Two cases that must stay apart: -1 switches the shadow off, while a missing key keeps the
  // default.
  if (*shadow) colours.shadow = **shadow < 0 ? std::nullopt : std::optional<uint8_t>(**shadow);
  return colours;
}

}  // namespace

Result<void> WriteFontPng(FolderWriter& writer, const std::string& name,
                          std::span<const uint8_t> module, const IntroPalette& palette) {
  const auto& sheet = intro::AreaOf(intro::Area::kGlyphSheet);
  // A PNG needs whole rows, so the buffer is a full rectangle; the pixels after the sheet's last
  // byte stay 0.
  std::vector<uint8_t> pixels(static_cast<std::size_t>(kSheetWidth) * kSheetRows, 0);
  std::ranges::copy(module.subspan(sheet.module_offset(), sheet.size_bytes), pixels.begin());
  auto file = writer.Create(name);
  if (!file) return tl::unexpected(file.error());
  auto written = WriteIndexedPng(std::move(*file), kSheetWidth, kSheetRows, pixels, palette.shown);
  if (!written) return Fail(Failure::kCannotWrite, written.error().message);
  return {};
}

namespace {

// Goes by the name alone. PeekFontPaint and ReadFont both ask here, so they agree on the kind of
// font; a name with another extension is read as a PNG.
bool IsOutlineFont(const std::string& name) {
  const std::string extension = ExtensionOf(name);
  return extension == ".ttf" || extension == ".otf" || extension == ".ttc" || extension == ".pfb" ||
         extension == ".woff";
}

// "#RRGGBB" as the 6-bit levels the DAC takes.
std::optional<std::array<uint8_t, 3>> ParseColour(std::string_view text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  std::array<uint8_t, 3> levels{};
  // The pairs start at characters 1, 3 and 5; the length check above keeps them inside the text.
  for (std::size_t i = 0; i < 3; ++i) {
    unsigned value = 0;
    for (char c : text.substr(1 + 2 * i, 2)) {
      const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                        : std::isxdigit(static_cast<unsigned char>(c))
                            ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                            : -1;
      if (digit < 0) return std::nullopt;
      // For "C0" the value is 12 after the first digit, then 12 * 16 + 0 = 192, which is brought
      // down to a DAC level below.
      value = value * 16 + static_cast<unsigned>(digit);
    }
    levels[i] = pc::DacLevelFrom8Bit(static_cast<uint8_t>(value));
  }
  return levels;
}

Result<std::optional<std::array<uint8_t, 3>>> ColourSetting(SettingsFile& settings,
                                                            std::string_view key) {
  auto text = settings.Text("font", key);
  if (!text) return BadData(text.error().message);
  // A missing key is a result without a colour, not an error; the caller then leaves the palette
  // entries alone.
  if (!*text) return std::nullopt;
  const auto colour = ParseColour(**text);
  if (!colour) return BadData(settings.Where("font", key) + " must be a colour as \"#RRGGBB\"");
  return colour;
}

// An entry takes three bytes, red first, so entry 224 starts at byte 672 of the palette.
void SetEntry(formats::IntroBuilder& builder, int entry, const std::array<uint8_t, 3>& levels) {
  for (uint32_t i = 0; i < 3; ++i)
    builder.SetByte(intro::field::kPicturePalette, levels[i], 3 * static_cast<uint32_t>(entry) + i);
}

// An outline font rendered into the sheet with the [font] settings, and the colours of its
// shades written into the picture's palette when they are given.
Result<void> ReadOutlineFont(const std::string& label, std::vector<uint8_t> font,
                             SettingsFile& settings, formats::IntroBuilder& builder,
                             std::vector<std::string>& warnings) {
  OutlineFontOptions options;
  options.font = std::move(font);
  const struct {
    std::string_view key;
    int* into;
    int low, high;
  } kNumbers[] = {{"size", &options.pixel_size, 1, kMaxPixelSize},
                  {"cellWidth", &options.cell_width, 1, intro::kMaxGlyphWidth},
                  {"cellRows", &options.cell_rows, 1, intro::kMaxScrollRows}};
  for (const auto& number : kNumbers) {
    auto value = settings.Integer("font", number.key, number.low, number.high);
    if (!value) return BadData(value.error().message);
    if (*value) *number.into = static_cast<int>(**value);
  }
  auto glyph_colours = GlyphColoursSetting(settings);
  if (!glyph_colours) return tl::unexpected(glyph_colours.error());
  options.colours = *glyph_colours;
  const formats::GlyphColours& colours = options.colours;
  auto characters = settings.Text("font", "characters");
  if (!characters) return BadData(characters.error().message);
  if (*characters) options.characters = **characters;

  auto rendered = RenderOutlineFont(options);
  if (!rendered) return BadData(label + ": " + rendered.error().message);
  // Puts the rendered font into the builder, over what the [scroller] settings set before.
  ApplySheetFont(rendered->font, builder);
  for (const std::string& warning : rendered->warnings)
    warnings.push_back("warning: " + label + ": " + warning);

  // All three are read before an entry is written, so a malformed shadowColour is reported with
  // the palette still unchanged.
  auto top = ColourSetting(settings, "topColour");
  auto bottom = ColourSetting(settings, "bottomColour");
  auto shadow_colour = ColourSetting(settings, "shadowColour");
  for (const auto* step : {&top, &bottom, &shadow_colour})
    if (!*step) return tl::unexpected(step->error());
  if (*top || *bottom) {
    // If just one of the two is given, it serves as both ends and the shades all get that colour.
    const auto first = top->value_or(bottom->value_or(std::array<uint8_t, 3>{}));
    const auto last = bottom->value_or(first);
    const int count = std::max<int>(colours.shade_count, 1);
    // Entries end at 255, but the blend is still spread over the full count: 15 shades from entry
    // 250 fill six entries with the first six steps.
    for (int i = 0; i < count && colours.first_shade + i < 256; ++i) {
      std::array<uint8_t, 3> levels{};
      // A straight blend from first to last, where adding half the divisor rounds to the nearest
      // level. For 15 shades from 63 to 16, the middle one (i = 7) is (63 * 7 + 16 * 7 + 7) / 14 =
      // 40.
      for (std::size_t c = 0; c < 3; ++c)
        levels[c] = static_cast<uint8_t>(
            (first[c] * (count - 1 - i) + last[c] * i + (count - 1) / 2) / std::max(count - 1, 1));
      SetEntry(builder, colours.first_shade + i, levels);
    }
  }
  // With shadow = -1 there is no entry to colour, so a shadowColour is checked but has no effect.
  if (*shadow_colour && colours.shadow) SetEntry(builder, *colours.shadow, **shadow_colour);
  return {};
}

}  // namespace

Result<FontPaint> PeekFontPaint(const host::InputFolder& folder, const IntroFiles& files,
                                SettingsFile& settings) {
  FontPaint paint;
  // The outline's pixels do not exist yet, so the entries it will paint with are reported and the
  // font file is left unread.
  if (IsOutlineFont(files.font)) {
    auto colours = GlyphColoursSetting(settings);
    if (!colours) return tl::unexpected(colours.error());
    paint.outline = *colours;
    return paint;
  }
  auto file = ReadPart(folder, files.font, 0, kLargestPartBytes);
  if (!file) return tl::unexpected(file.error());
  // A sheet in true colour asks nothing of the picture's palette, since ReadFont maps it to that
  // palette later; the paint is then returned empty.
  auto png = ReadPng(*file);
  // ReadFont says what is wrong with a font.png it cannot take.
  if (!png || !png->indexed || png->width != kSheetWidth) return paint;
  paint.sheet = std::move(png->pixels);
  paint.palette = std::move(png->palette);
  return paint;
}

Result<void> ReadFont(const host::InputFolder& folder, const IntroFiles& files,
                      SettingsFile& settings, formats::IntroBuilder& builder,
                      std::vector<std::string>& warnings) {
  const std::string label = folder.Label(files.font);
  auto file = ReadPart(folder, files.font, 0, kLargestPartBytes);
  if (!file) return tl::unexpected(file.error());
  if (IsOutlineFont(files.font))
    return ReadOutlineFont(label, std::move(*file), settings, builder, warnings);
  // The check gives no value to accept a size and the reason to refuse one. Fewer rows than the
  // full sheet are allowed.
  auto png = ReadPng(*file, [](int width, int height) -> std::optional<std::string> {
    if (width == kSheetWidth && height <= kSheetRows) return std::nullopt;
    return "the sheet is " + std::to_string(width) + "x" + std::to_string(height) +
           "; a glyph sheet is " + std::to_string(kSheetWidth) + " wide and at most " +
           std::to_string(kSheetRows) + " rows high";
  });
  if (!png) return BadData(label + ": " + png.error().message);
  std::vector<uint8_t> indices = png->pixels;
  if (!png->indexed) {
    // Each colour to the nearest of the picture's, as the screen shows them.
    const IntroPalette palette = PaletteOf(formats::ViewModule(builder.load_module()));
    indices = MapToPalette(TrueColourOf(*png), palette.shown, Dither::kNone).pixels;
  }
  std::span<uint8_t> sheet = builder.GlyphSheet();
  // Cleared first, so that a sheet with fewer rows is followed by zeros and not by glyphs the
  // builder held before.
  std::ranges::fill(sheet, 0);
  const std::size_t used = std::min<std::size_t>(indices.size(), sheet.size());
  std::copy_n(indices.begin(), used, sheet.begin());
  // A PNG of full height has more pixels than the sheet has bytes. The zeros WriteFontPng pads
  // with pass quietly; a warning is due when something drawn there is lost.
  if (std::any_of(indices.begin() + static_cast<std::ptrdiff_t>(used), indices.end(),
                  [](uint8_t p) { return p != 0; }))
    warnings.push_back("warning: " + label + ": the last " + std::to_string(indices.size() - used) +
                       " pixels of the last row are not part of the sheet and are left out");
  return {};
}

}  // namespace tools::kit
