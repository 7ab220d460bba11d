/*
 * Moves a picture between a showpic image, its decoded form and picture.png. Unpacking decodes the
 * lines, codes them again for comparison, and writes the PNG plus the palette bytes it cannot
 * hold. Packing brings a PNG down to the depth already set in the builder, joins its colours with
 * those extra palette bytes, and then either reuses the kept lines or codes new ones. EntriesShown
 * draws the border between the two palette sources for both directions, so what unpacking leaves
 * out of the PNG is what packing reads from the settings.
 */
#include "tools/kit/showpic_picture.hpp"

#include <algorithm>

#include "formats/showpic/picture_extract.hpp"
#include "formats/showpic/viewer_layout.hpp"
#include "formats/showpic/viewer_screens.hpp"
#include "platform/pc.hpp"
#include "tools/kit/folder_files.hpp"
#include "tools/kit/image_settings.hpp"
#include "tools/kit/png_file.hpp"

namespace tools::kit {

namespace f = showpic::field;

namespace {

constexpr std::string_view kUnshownPalette = "unshownPalette";

// Palette entries a picture.png of this depth carries: all at a byte a pixel, the 16 the
// viewer loads for planes, none at one bit (black and white).
std::size_t EntriesShown(int16_t depth, bool png_written) {
  // Without a PNG nothing is shown, so the settings carry the palette from entry 0.
  if (!png_written || depth < 2) return 0;
  return depth <= 4 ? 16 : 256;
}

std::vector<pc::Rgb> PngPalette(const ShowpicPicture& picture) {
  // At depth 1 the PNG still needs two entries for its two indices, though EntriesShown gives 0
  // there because neither of them goes back into the viewer's palette.
  const std::size_t shown = picture.depth < 2 ? 2 : EntriesShown(picture.depth, true);
  return {picture.colours.begin(), picture.colours.begin() + static_cast<std::ptrdiff_t>(shown)};
}

bool IsLight(const pc::Rgb& c) {
  // Weighted brightness in thousandths; the weights add up to 1000, so a grey of 128 gives 128000
  // and is just light, while 127 is dark. Pure green gives 149685, light; pure red gives 76245,
  // dark.
  return 299 * c.red + 587 * c.green + 114 * c.blue >= 128 * 1000;
}

// picture.png as palette indices the depth can hold, with the colours it gives them: an
// indexed picture that fits as it is, any other quantised.
Result<ShowpicPicture> PictureAtDepth(PngPicture png, int16_t depth, Dither dither,
                                      bool ega_palette, const std::string& label,
                                      std::vector<std::string>& warnings) {
  ShowpicPicture picture;
  picture.depth = depth;
  picture.image.width = static_cast<uint16_t>(png.width);
  picture.image.height = static_cast<uint16_t>(png.height);
  // One bit a pixel: index 1 is white, and the PNG's colours serve only to decide which pixels are
  // light.
  if (depth == 1) {
    picture.colours[1] = {0xFF, 0xFF, 0xFF};
    if (png.indexed && png.palette.size() <= 2 && dither == Dither::kNone) {
      picture.image.pixels = std::move(png.pixels);
      // Goes by the brightness of the entries, not by their order: with white as entry 0 and black
      // as entry 1, index 0 becomes 1 and index 1 becomes 0. An index beyond the palette becomes
      // 0.
      for (uint8_t& p : picture.image.pixels)
        p = p < png.palette.size() && IsLight(png.palette[p]) ? 1 : 0;
    } else if (png.grey) {
      picture.image.pixels =
          ToBlackAndWhite(GreyImage{png.width, png.height, std::move(png.pixels)}, dither).pixels;
    } else {
      picture.image.pixels = ToBlackAndWhite(TrueColourOf(std::move(png)), dither).pixels;
    }
    return picture;
  }
  // Depths 2, 3 and 4 give 4, 8 and 16 colours; a higher depth gives 256.
  const int colours = depth <= 4 ? 1 << depth : 256;
  if (ega_palette && depth != 4)
    return BadData(label + ": egaPalette takes 16 colours, depth 4; the depth is " +
                   std::to_string(depth));
  // The highest index in use decides, not the length of the palette: a PNG with 256 entries whose
  // pixels stay below 16 fits depth 4. On this path the indices are kept as they are and dither
  // has no effect.
  const bool fits = png.indexed && !ega_palette && *std::ranges::max_element(png.pixels) < colours;
  if (fits) {
    picture.image.pixels = std::move(png.pixels);
    std::copy_n(png.palette.begin(), std::min<std::size_t>(png.palette.size(), 256),
                picture.colours.begin());
    return picture;
  }
  PalettedImage quantised;
  if (ega_palette) {
    quantised = QuantiseToEga(TrueColourOf(std::move(png)), dither);
  } else {
    QuantiseOptions options;
    options.max_colours = colours;
    options.dither = dither;
    auto made = Quantise(TrueColourOf(std::move(png)), options);
    if (!made) return BadData(label + ": " + made.error().message);
    quantised = std::move(*made);
  }
  picture.image.pixels = std::move(quantised.image.pixels);
  std::ranges::copy(quantised.palette, picture.colours.begin());
  warnings.push_back("note: " + label + ": quantised to " +
                     std::to_string(quantised.palette.size()) + " colours for depth " +
                     std::to_string(depth));
  return picture;
}

// Sorts the screens that serve this depth into those that cut the picture and those that show it
// whole. A picture too wide or too high is enough to be cut: 400x100 does not fit a 320x200 mode.
// If no screen cuts it there is no warning.
void WarnOfScreens(const formats::IndexedImage& image, int16_t depth, const std::string& label,
                   std::vector<std::string>& warnings) {
  std::string cut, whole;
  for (const showpic::ViewerScreen& screen : showpic::kViewerScreens) {
    if (depth < screen.lowest_depth || depth > screen.highest_depth) continue;
    const pc::VideoModeInfo& mode = screen.info();
    if (image.width <= mode.width && image.height <= mode.height) {
      whole += std::string(whole.empty() ? "" : " and ") + std::string(screen.adapter);
      continue;
    }
    cut += std::string(cut.empty() ? "" : ", ") + std::string(screen.adapter) + " shows " +
           std::to_string(mode.width) + "x" + std::to_string(mode.height);
  }
  if (!cut.empty())
    warnings.push_back(
        "warning: " + label + ": the picture is " + std::to_string(image.width) + "x" +
        std::to_string(image.height) + ", larger than the screen: " + cut + " of it; " +
        (whole.empty() ? std::string("no adapter shows all of it") : whole + " shows all of it"));
}

// Why no file that loads can hold a picture of this size, however its pixels code: its lines
// alone pass the room a load module has. Asked before the picture is decoded.
std::optional<std::string> SizeNoFileHolds(int width, int height, int16_t depth,
                                           uint16_t compression) {
  // What a load module that fits can hold after the viewer's part; lines that fill this room
  // exactly still pass.
  constexpr std::size_t kRoom = pc::Pc::kLargestLoadModule - showpic::kPictureDataOffset;
  const std::size_t least = formats::LeastPictureDataBytes(
      depth, static_cast<uint16_t>(width), static_cast<uint16_t>(height), compression);
  if (least <= kRoom) return std::nullopt;
  return "the picture is " + std::to_string(width) + "x" + std::to_string(height) + "; at depth " +
         std::to_string(depth) +
         (compression == showpic::kCompressionRle ? ", coded," : ", stored,") +
         " its lines take at least " + std::to_string(least) +
         " bytes, and a file that loads has room for " + std::to_string(kRoom);
}

}  // namespace

// Takes the size and colours from the opened extract and gathers the pixels row by row into one
// array. Lines that end too soon are not an error here; data_ended_early passes that on to the
// caller.
pc::Expected<ShowpicPicture> DecodeShowpicPicture(std::span<const uint8_t> image) {
  auto extract = formats::PictureExtract::Open(image);
  if (!extract) return tl::unexpected(extract.error());
  ShowpicPicture picture;
  picture.depth = formats::ViewModule(image).SignedWord(f::kDepth);
  picture.colours = extract->form().colours;
  picture.image.width = static_cast<uint16_t>(extract->form().width);
  picture.image.height = static_cast<uint16_t>(extract->form().height);
  // Widened before multiplying, as two 16-bit sizes can give a product beyond int.
  picture.image.pixels.reserve(std::size_t{picture.image.width} * picture.image.height);
  picture.data_ended_early =
      extract
          ->Decode([&](std::span<const uint8_t> row) {
            picture.image.pixels.insert(picture.image.pixels.end(), row.begin(), row.end());
            return true;
          })
          .data_ended_early;
  return picture;
}

std::optional<std::vector<uint8_t>> CodeShowpicPicture(const ShowpicPicture& picture,
                                                       const formats::ModuleView& image) {
  // Coded in a new builder, so that the size fields compared below are those SetIndexedPicture
  // works out, not copies of the file's.
  formats::ShowpicBuilder coded;
  coded.SetIndexedPicture(picture.image, picture.depth, image.Word(f::kCompression));
  // Equal lines are not enough: packing from the PNG would also replace these three fields. If the
  // file's bytesPerLine, say, is not the one worked out here, nothing is returned and the caller
  // keeps the lines.
  for (const showpic::Field* field : {&f::kWidth, &f::kHeight, &f::kBytesPerLine})
    if (coded.Word(*field) != image.Word(*field)) return std::nullopt;
  return std::vector<uint8_t>(coded.picture_data().begin(), coded.picture_data().end());
}

Result<void> WriteShowpicPng(host::OutputFile file, const ShowpicPicture& picture) {
  const std::vector<pc::Rgb> palette = PngPalette(picture);
  auto written = WriteIndexedPng(std::move(file), picture.image.width, picture.image.height,
                                 picture.image.pixels, palette);
  if (!written) return Fail(Failure::kCannotWrite, written.error().message);
  return {};
}

void WriteUnshownPalette(TomlWriter& out, const formats::ModuleView& image, bool png_written) {
  // Three bytes an entry: depth 4 with a PNG starts at byte 48 and leaves 720, no PNG leaves all
  // 768, and depth 8 with a PNG leaves none, so nothing is written. Bytes that are all 0 are not
  // written either, as reading starts from a palette of zeros.
  const std::size_t from = 3 * EntriesShown(image.SignedWord(f::kDepth), png_written);
  const auto palette = image.Bytes(f::kPalette);
  std::vector<int64_t> rest(palette.begin() + static_cast<std::ptrdiff_t>(from), palette.end());
  if (std::ranges::any_of(rest, [](int64_t v) { return v != 0; })) {
    out.Comment("Palette bytes from entry " + std::to_string(from / 3) +
                " on, which picture.png does not carry at this depth.");
    out.Integers(kUnshownPalette, rest);
  }
}

// Needs the fields of picture.toml in the builder already. Ends in one of three ways: kept lines
// with no PNG, kept lines that still match the PNG, or the PNG coded anew.
Result<void> ReadShowpicPicture(const host::InputFolder& folder, const std::string& picture_name,
                                SettingsFile& settings, formats::ShowpicBuilder& builder,
                                const std::optional<std::vector<uint8_t>>& kept_lines,
                                std::vector<std::string>& warnings) {
  const int16_t depth = builder.SignedWord(f::kDepth);
  const std::size_t from = 3 * EntriesShown(depth, !picture_name.empty());
  // Mirrors WriteUnshownPalette: the same depth and presence of a PNG give the same starting
  // entry, and the array may hold no more than the bytes left after it. Entries it does not list
  // stay 0.
  auto unshown = settings.Integers("picture", kUnshownPalette, 0, 255, 768 - from);
  if (!unshown) return BadData(unshown.error().message);
  std::array<uint8_t, 768> palette{};
  if (*unshown)
    std::ranges::transform(**unshown, palette.begin() + static_cast<std::ptrdiff_t>(from),
                           [](int64_t v) { return static_cast<uint8_t>(v); });

  // Returns before dither and egaPalette are asked for, so egaPalette in a folder without a
  // picture is later refused as unread.
  if (picture_name.empty()) {
    if (!kept_lines)
      return BadData(settings.Where("sources", "picture") +
                     ": with no picture, pictureData must name the lines' file");
    builder.SetPictureData(*kept_lines);
    builder.SetPalette(palette);
    return {};
  }
  if (depth < 1)
    return BadData(settings.Where("picture", "depth") + ": a picture is coded at depth 1 to 8; " +
                   std::to_string(depth) + " keeps its lines in picture-data.bin only");
  const std::string label = folder.Label(picture_name);
  auto file = ReadPart(folder, picture_name, 0, kLargestPartBytes);
  if (!file) return tl::unexpected(file.error());
  // The callback gives a reason to refuse a size, so that a huge PNG is turned away before its
  // pixels are decoded.
  auto png = ReadPng(*file, [&](int width, int height) {
    return SizeNoFileHolds(width, height, depth, builder.Word(f::kCompression));
  });
  if (!png) return BadData(label + ": " + png.error().message);
  // Both are read even if the PNG turns out to fit without quantising; otherwise RefuseUnread
  // would refuse them.
  auto dither = DitherSetting(settings, "picture");
  if (!dither) return tl::unexpected(dither.error());
  auto ega_palette = settings.Flag("picture", "egaPalette");
  if (!ega_palette) return BadData(ega_palette.error().message);
  auto picture = PictureAtDepth(std::move(*png), depth, *dither, ega_palette->value_or(false),
                                label, warnings);
  if (!picture) return tl::unexpected(picture.error());
  // Fills the entries below the unshown ones: at depth 4 entries 0 to 15, bytes 0 to 47. At depth
  // 1 the loop does not run and the palette comes from the settings alone.
  for (std::size_t i = 0; i < from / 3; ++i) {
    palette[3 * i] = picture->colours[i].red;
    palette[3 * i + 1] = picture->colours[i].green;
    palette[3 * i + 2] = picture->colours[i].blue;
  }
  builder.SetPalette(palette);

  if (kept_lines) {
    // Tried on a copy, so that the real builder is untouched if the lines do not match. They are
    // decoded with the sizes and depth from picture.toml, and only size and pixel indices are
    // compared: a PNG with changed colours but the same indices keeps its lines and gets the new
    // palette set above.
    formats::ShowpicBuilder kept = builder;
    kept.SetPictureData(*kept_lines);
    const auto decoded = DecodeShowpicPicture(kept.Image());
    if (decoded && decoded->image.width == picture->image.width &&
        decoded->image.height == picture->image.height &&
        decoded->image.pixels == picture->image.pixels) {
      builder.SetPictureData(*kept_lines);
      return {};
    }
    warnings.push_back("warning: " + label +
                       " is not the picture the kept lines hold; its lines are coded anew");
  }
  // Uses the compression from picture.toml, the same value the size check above was given.
  builder.SetIndexedPicture(picture->image, depth, builder.Word(f::kCompression));
  WarnOfScreens(picture->image, depth, label, warnings);
  return {};
}

}  // namespace tools::kit
