// Showpic pictures taken apart and put back together: the same bytes for every file unpack
// takes, lines kept as the file codes them until picture.png changes, and new pictures coded
// at the depth the settings give.

#include "tools/kit/showpic_folder.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>

#include "formats/showpic/demo_picture.hpp"
#include "formats/showpic/showpic_builder.hpp"
#include "formats/showpic/viewer_code.hpp"
#include "formats/showpic/viewer_layout.hpp"
#include "host/output/png_writer.hpp"
#include "platform/video/text_font.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/temp_dir.hpp"
#include "tools/kit/png_file.hpp"

namespace {

namespace f = showpic::field;
namespace fs = std::filesystem;
using testing_support::TempDir;

// A file that cannot be opened gives an empty vector, not an error, so the caller sees it as a
// file of no bytes.
std::vector<uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Each pixel is a palette index, (x / 3 + y) % colours: bars three pixels wide that move on by one
// index per row. With 16 colours, pixel (5, 0) is 1 and pixel (3, 15) is (1 + 15) % 16 = 0.
// Colours may be at most 256, or the index no longer fits its byte.
formats::IndexedImage Stripes(uint16_t width, uint16_t height, int colours) {
  formats::IndexedImage image{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.pixels.push_back(static_cast<uint8_t>((x / 3 + y) % colours));
  return image;
}

// One case of the round trip. The picture is held as a function, so it is built inside the test
// that asks for it and not while the program starts. The name becomes part of the test's name, so
// it must be unique and hold only letters, digits and underscores.
struct OddPicture {
  const char* name;
  std::function<std::vector<uint8_t>()> make;
};

// Builds a picture of 61x23 pixels; 61 is no multiple of 8, so at depth 1 a line ends inside a
// byte. The change runs last, just before Build, so it can replace the picture, the palette or a
// single field set here.
std::vector<uint8_t> Picture(int16_t depth,
                             const std::function<void(formats::ShowpicBuilder&)>& change = {}) {
  formats::ShowpicBuilder builder;
  builder.SetIndexedPicture(Stripes(61, 23, depth == 1 ? 2 : depth <= 4 ? 1 << depth : 256), depth);
  std::vector<uint8_t> palette(768);
  // Seeded with the depth, the palette bytes are the same on every run, so a failing case can be
  // repeated and two calls with the same arguments give equal files.
  std::mt19937 random(static_cast<uint32_t>(depth));
  for (uint8_t& b : palette) b = static_cast<uint8_t>(random());
  builder.SetPalette(palette);
  if (change) change(builder);
  return builder.Build();
}

const OddPicture kOddPictures[] = {
    {"built_in", [] { return formats::DemoPictureBuilder(&pc::TextFont::BuiltIn()).Build(); }},
    {"depth_8", [] { return Picture(8); }},
    {"depth_4_planes", [] { return Picture(4); }},
    {"depth_2_planes", [] { return Picture(2); }},
    {"depth_1", [] { return Picture(1); }},
    {"stored_lines_long_header",
     [] {
       // The 40x9 stripes take the place of the 61x23 ones Picture has already set.
       return Picture(8, [](auto& b) {
         b.SetIndexedPicture(Stripes(40, 9, 256), 8, 0);
         b.SetHeaderForm(formats::MzHeaderForm::kLong);
       });
     }},
    {"lines_coded_another_way",
     [] {
       // A run of one for a byte below C0h: a coder of another kind, the same picture.
       return Picture(8, [](auto& b) {
         // C1h 05h is a run of one 05h, and 06h stands for itself, so the coded bytes decode to
         // the 5 and 6 given to SetPicture. Coding these two bytes afresh would not give C1h back,
         // so the round trip holds only if the file's own coding is kept.
         b.SetPicture({2, 1, 2, 8, 2}, std::vector<uint8_t>{5, 6});
         b.SetPictureData({0xC1, 0x05, 0x06});
       });
     }},
    {"data_end_early_and_odd_header",
     [] {
       // Three oddities in one file: picture data cut to half its length, header fields with
       // unusual values, and code that is not the viewer's. Each must come back unchanged, not be
       // put right on the way.
       return Picture(8, [](auto& b) {
         std::vector<uint8_t> data(b.picture_data().begin(), b.picture_data().end());
         data.resize(data.size() / 2);
         b.SetPictureData(data);
         (void)b.Set("signature", 0, 0x1234);
         (void)b.Set("dataOffset", 0, 0);
         // The fixed seed fills the whole code field with the same bytes on each run.
         std::mt19937 random(7);
         for (uint32_t i = 0; i < f::kCode.size_bytes(); ++i)
           (void)b.Set("code", i, random() & 0xFF);
       });
     }},
    {"depth_0_kept_as_lines",
     [] { return Picture(8, [](auto& b) { (void)b.Set("depth", 0, 0); }); }},
    {"overlay_after_the_image",
     [] {
       // The five bytes lie behind everything the builder wrote, so they come back only if unpack
       // saves them and pack appends them again.
       std::vector<uint8_t> file = Picture(4);
       file.insert(file.end(), {1, 2, 3, 4, 5});
       return file;
     }},
};

class ShowpicRoundTrip : public ::testing::TestWithParam<OddPicture> {};

// The folder is the only link between the two halves: unpack writes it from the file's bytes, pack
// reads nothing else. Whatever unpack fails to write down therefore shows as a difference in the
// bytes.
TEST_P(ShowpicRoundTrip, PackGivesTheFileBack) {
  TempDir dir;
  const std::vector<uint8_t> file = GetParam().make();
  const fs::path folder = dir.path() / "folder";
  auto unpacked = tools::kit::UnpackShowpic({"pic.exe", "pic.exe", file}, folder, {});
  ASSERT_TRUE(unpacked) << unpacked.error().line;
  // Some cases are broken on purpose, such as the one with half its data; without allow_broken
  // pack may refuse them before there are bytes to compare.
  auto packed = tools::kit::PackShowpic(folder, {.allow_broken = true});
  ASSERT_TRUE(packed) << packed.error().line;
  EXPECT_EQ(packed->bytes, file);
}

INSTANTIATE_TEST_SUITE_P(OddPictures, ShowpicRoundTrip, ::testing::ValuesIn(kOddPictures),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// A picture that carries our viewer unpacks without a code file, and a folder without one
// (also one of an earlier version, which named the code "stub") packs our viewer in; code of
// another file is kept as code.bin.
TEST(ShowpicFolderCode, OurViewerNeedsNoFileAndAnyOtherCodeIsKept) {
  const auto viewer = showpic::ViewerCode();
  // One changed byte at the start of the code is enough to make it another file's code.
  std::vector<uint8_t> other_code = Picture(4, [](auto& b) { (void)b.Set("code", 0, 0xCC); });
  const struct {
    const char* name;
    std::vector<uint8_t> file;
    bool code_file;
  } cases[] = {{"ours", Picture(4), false}, {"another", other_code, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path folder = dir.path() / "folder";
    ASSERT_TRUE(tools::kit::UnpackShowpic({"pic.exe", "pic.exe", c.file}, folder, {}));
    EXPECT_EQ(fs::exists(folder / "code.bin"), c.code_file);
    std::ifstream settings_in(folder / "picture.toml");
    std::string settings{std::istreambuf_iterator<char>(settings_in), {}};
    // Exactly one of the two must hold: either the settings name the viewer or code.bin exists.
    EXPECT_EQ(settings.find("code = \"viewer\"") != std::string::npos, !c.code_file);
    if (!c.code_file) {
      // A folder of an earlier version names the same code "stub".
      const auto at = settings.find("code = \"viewer\"");
      // 15 is the length of the text being replaced, code = "viewer" with its spaces and quotes.
      settings.replace(at, 15, "code = \"stub\"");
      // The stream is a temporary, closed at the end of this statement, so the settings are on
      // disk before PackShowpic reads them.
      std::ofstream(folder / "picture.toml") << settings;
    }
    auto packed = tools::kit::PackShowpic(folder, {});
    ASSERT_TRUE(packed) << packed.error().line;
    EXPECT_EQ(packed->bytes, c.file);
    // The field's offset counts from byte 40h of the file, so both are added to find the code in
    // the packed bytes.
    const std::size_t code_at = 0x40 + f::kCode.offset;
    EXPECT_EQ(std::equal(viewer.begin(), viewer.end(), packed->bytes.begin() + code_at),
              !c.code_file);
  }
}

// Seeds that unpack refuses are skipped, since they have no folder to pack. The count at the end
// keeps the test from passing when nearly all are skipped: at least six must have made the trip.
TEST(ShowpicRoundTripSeeds, EveryFuzzSeedThatUnpacksPacksBack) {
  int unpacked = 0;
  const fs::path corpus = fs::path(TEST_SOURCE_DIR) / "fuzz/corpus";
  for (const auto& entry : fs::directory_iterator(corpus / "extract")) {
    const std::vector<uint8_t> file = ReadFile(entry.path());
    TempDir dir;
    if (!tools::kit::UnpackShowpic({entry.path(), entry.path().filename(), file},
                                   dir.path() / "folder", {}))
      continue;
    ++unpacked;
    auto packed = tools::kit::PackShowpic(dir.path() / "folder", {.allow_broken = true});
    ASSERT_TRUE(packed) << entry.path() << ": " << packed.error().line;
    EXPECT_EQ(packed->bytes, file) << entry.path();
  }
  EXPECT_GT(unpacked, 5);
}

TEST(ShowpicFolder, AChangedPictureIsCodedAnewAtItsDepth) {
  TempDir dir;
  const fs::path folder = dir.path() / "folder";
  const std::vector<uint8_t> file = Picture(4, [](auto& b) {
    // The four zero bytes fix the picture's size only; the coded data set next decodes to 80h 40h
    // 00h 00h, also four bytes, and is what the file holds.
    b.SetPicture({2, 1, 1, 4, 2}, std::vector<uint8_t>{0, 0, 0, 0});
    // Runs of one for bytes below C0h: kept as picture-data.bin.
    b.SetPictureData({0xC1, 0x80, 0xC1, 0x40, 0xC1, 0x00, 0xC1, 0x00});
  });
  ASSERT_TRUE(tools::kit::UnpackShowpic({"pic.exe", "pic.exe", file}, folder, {}));
  // Without this the later check that the new folder has no picture-data.bin would prove nothing.
  ASSERT_TRUE(fs::exists(folder / "picture-data.bin"));

  // A wider picture with 16 colours, written as an image editor would (its own palette).
  const formats::IndexedImage stripes = Stripes(700, 30, 16);
  // All 16 colours differ, from (0, 0, 255) to (240, 0, 240), so a swapped or merged palette entry
  // shows up in the comparison below.
  std::vector<pc::Rgb> palette(16);
  for (int i = 0; i < 16; ++i)
    palette[static_cast<std::size_t>(i)] = {uint8_t(i * 16), 0, uint8_t(255 - i)};
  ASSERT_TRUE(
      tools::kit::WriteIndexedPng(folder / "picture.png", 700, 30, stripes.pixels, palette));
  auto packed = tools::kit::PackShowpic(folder, {});
  ASSERT_TRUE(packed) << packed.error().line;
  // An assertion, not an expectation, because the next lines index both warnings.
  ASSERT_EQ(packed->warnings.size(), 2u);
  EXPECT_NE(packed->warnings[0].find("coded anew"), std::string::npos);
  EXPECT_NE(
      packed->warnings[1].find("larger than the screen: EGA shows 640x350, VGA shows 640x480 of "
                               "it; no adapter shows all of it"),
      std::string::npos)
      << packed->warnings[1];

  // The new file holds that picture, at depth 4, with the PNG's colours.
  const fs::path again = dir.path() / "again";
  // Unpacking into a fresh folder makes sure that nothing read below is left over from the first
  // one.
  ASSERT_TRUE(tools::kit::UnpackShowpic({"new.exe", "new.exe", packed->bytes}, again, {}));
  auto png = tools::kit::ReadPng(ReadFile(again / "picture.png"));
  ASSERT_TRUE(png);
  EXPECT_EQ(png->pixels, stripes.pixels);
  EXPECT_EQ(png->palette, palette);
  EXPECT_FALSE(fs::exists(again / "picture-data.bin"));

  // A 17th colour at depth 4: quantised to 16.
  formats::IndexedImage wide = stripes;
  // This pixel was 5 / 3 = 1 before; now it alone uses index 16, which four bits cannot hold, so
  // the palette needs its 17th entry.
  wide.pixels[5] = 16;
  palette.resize(17);
  const auto rewritten =
      tools::kit::WriteIndexedPng(folder / "picture.png", 700, 30, wide.pixels, palette);
  ASSERT_TRUE(rewritten) << rewritten.error().message;
  auto quantised = tools::kit::PackShowpic(folder, {});
  ASSERT_TRUE(quantised) << quantised.error().line;
  EXPECT_TRUE(std::ranges::any_of(quantised->warnings, [](const std::string& w) {
    return w.ends_with("quantised to 16 colours for depth 4");
  }));
}

// True colour at each depth: 256 colours, the 16 EGA colours, black and white with a pattern.
// The size warning says which adapters cut the picture and which shows all of it: a
// Hercules-sized picture is whole on the Hercules card only.
TEST(ShowpicFolder, ThePictureSizeWarningNamesTheAdapterThatShowsItWhole) {
  TempDir dir;
  const fs::path folder = dir.path() / "pic";
  ASSERT_TRUE(tools::kit::UnpackShowpic({"pic.exe", "pic.exe", Picture(1)}, folder, {}));
  // 720 is wider than the 640 of CGA, EGA and VGA, and 348 rows also exceed CGA's 200; Hercules
  // has exactly 720x348. The folder is at depth 1, where the warning lists CGA and Hercules too;
  // at depth 4, in the test above, it lists EGA and VGA only.
  const formats::IndexedImage stripes = Stripes(720, 348, 2);
  const std::vector<pc::Rgb> black_and_white = {{0, 0, 0}, {255, 255, 255}};
  ASSERT_TRUE(tools::kit::WriteIndexedPng(folder / "picture.png", 720, 348, stripes.pixels,
                                          black_and_white));
  auto packed = tools::kit::PackShowpic(folder, {});
  ASSERT_TRUE(packed) << packed.error().line;
  EXPECT_TRUE(std::ranges::any_of(packed->warnings, [](const std::string& w) {
    return w.ends_with(
        ": the picture is 720x348, larger than the screen: CGA shows 640x200, EGA "
        "shows 640x350, VGA shows 640x480 of it; Hercules shows all of it");
  })) << testing::PrintToString(packed->warnings);
}

TEST(ShowpicFolder, TrueColourIsBroughtDownToTheDepth) {
  TempDir dir;
  const fs::path folder = dir.path() / "folder";
  ASSERT_TRUE(tools::kit::UnpackShowpic({"pic.exe", "pic.exe", Picture(8)}, folder, {}));
  // Red rises by 4 per column and green by 5 per row, so all 64 * 48 = 3072 pixels have different
  // colours, more than any depth can hold.
  host::RgbImage gradient{64, 48, {}};
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x)
      gradient.rgb.insert(gradient.rgb.end(), {uint8_t(x * 4), uint8_t(y * 5), uint8_t(128)});
  ASSERT_TRUE(host::WriteRgbPng(folder / "picture.png", gradient));
  const std::string settings = testing_support::ReadAll(folder / "picture.toml");
  const struct {
    const char* depth;
    const char* extra;
    std::size_t most_colours;
  } kCases[] = {
      {"8", "", 256}, {"4", "egaPalette = true\n", 16}, {"1", "dither = \"ordered\"\n", 2}};
  for (const auto& c : kCases) {
    std::string changed = settings;
    // 9 is the length of "depth = 8". The extra setting goes on the line right after it and so
    // lands in the same table. Each case edits a copy of the settings as first unpacked, so no
    // case inherits another's extra line.
    changed.replace(changed.find("depth = 8"), 9,
                    std::string("depth = ") + c.depth + "\n" + c.extra);
    std::ofstream(folder / "picture.toml") << changed;
    auto packed = tools::kit::PackShowpic(folder, {});
    ASSERT_TRUE(packed) << packed.error().line;
    const fs::path again = dir.path() / (std::string("depth") + c.depth);
    ASSERT_TRUE(tools::kit::UnpackShowpic({"new.exe", "new.exe", packed->bytes}, again, {}));
    auto png = tools::kit::ReadPng(ReadFile(again / "picture.png"));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 64);
    // Counts the indexes the pixels use, not the palette's entries; fewer than the limit is fine.
    EXPECT_LE(std::set<uint8_t>(png->pixels.begin(), png->pixels.end()).size(), c.most_colours);
    if (std::string(c.depth) == "4") {
      // An EGA colour has two bits for each of red, green and blue, so a level is 0, 85, 170 or
      // 255, the multiples of 85.
      for (const pc::Rgb& colour : png->palette)
        for (uint8_t level : {colour.red, colour.green, colour.blue}) EXPECT_EQ(level % 85, 0);
    }
    if (std::string(c.depth) == "1") {  // an ordered pattern: both colours in a flat area
      // The first 8 pixels run only from red 0 to 28 with green 0 and blue 128. A plain
      // black-or-white cut would turn them all into one colour; only the pattern mixes both.
      EXPECT_NE(std::set<uint8_t>(png->pixels.begin(), png->pixels.begin() + 8).size(), 1u);
    }
  }
}

// Grey PNGs come in at a byte a pixel rather than as RGBA: every grey form codes exactly as
// the same picture in RGB does, at every depth and dither.
TEST(ShowpicFolder, AGreyPictureCodesAsTheSamePictureInColour) {
  TempDir dir;
  const fs::path folder = dir.path() / "folder";
  ASSERT_TRUE(tools::kit::UnpackShowpic({"pic.exe", "pic.exe", Picture(8)}, folder, {}));
  const std::string settings = testing_support::ReadAll(folder / "picture.toml");
  // Odd sizes on purpose: a line of 67 pixels ends inside a byte at 1 and at 4 bits a pixel.
  constexpr int kWidth = 67, kHeight = 21;
  const struct {
    int maxval;  // the PGM's; pnmtopng writes 1, 4, 8 and 16 bits a level
    const char* options;
  } kGreys[] = {{1, ""}, {15, ""}, {255, ""}, {255, "-interlace"}, {65535, ""}};
  const char* kSettings[] = {"depth = 1", "depth = 1\ndither = \"floyd-steinberg\"",
                             "depth = 1\ndither = \"ordered\"", "depth = 4", "depth = 8"};
  for (const auto& grey : kGreys) {
    std::string pgm = "P5 " + std::to_string(kWidth) + " " + std::to_string(kHeight) + " " +
                      std::to_string(grey.maxval) + "\n";
    host::RgbImage twin{kWidth, kHeight, {}};
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        // At maxval 15, x = 1 and y = 0 give 5, which becomes level 5 * 255 / 15 = 85. At 65535
        // the last pixel gives 66 * 5 + 20 * 11 = 550, which becomes level 2.
        const int value = (x * 5 + y * 11) % (grey.maxval + 1);
        // The level libpng gives: a small depth scaled up, 16 bits cut to the high byte.
        const auto level =
            static_cast<uint8_t>(grey.maxval > 255 ? value >> 8 : value * 255 / grey.maxval);
        // Above maxval 255 a PGM sample takes two bytes, the high one first: 550 is written as 02h
        // 26h.
        if (grey.maxval > 255) pgm += static_cast<char>(value >> 8);
        pgm += static_cast<char>(value & 0xFF);
        twin.rgb.insert(twin.rgb.end(), {level, level, level});
      }
    std::ofstream(dir.path() / "in.pgm", std::ios::binary) << pgm;
    const fs::path twin_png = dir.path() / "twin.png";
    ASSERT_TRUE(host::WriteRgbPng(twin_png, twin));
    for (const char* setting : kSettings) {
      std::string changed = settings;
      changed.replace(changed.find("depth = 8"), 9, setting);
      std::ofstream(folder / "picture.toml") << changed;
      SCOPED_TRACE(std::to_string(grey.maxval) + grey.options + ", " + setting);
      // The conversion is repeated for each setting because the colour twin is copied over
      // picture.png at the end of every round. A missing pnmtopng gives a nonzero status and stops
      // the test here.
      ASSERT_EQ(std::system(("pnmtopng " + std::string(grey.options) + " '" +
                             (dir.path() / "in.pgm").string() + "' > '" +
                             (folder / "picture.png").string() + "' 2>/dev/null")
                                .c_str()),
                0);
      auto from_grey = tools::kit::PackShowpic(folder, {});
      // Only picture.png changes between the two packs, so a difference in the bytes can come from
      // nothing but the way the grey picture was read. Without overwrite_existing the copy would
      // fail, as the grey file is still there.
      fs::copy_file(twin_png, folder / "picture.png", fs::copy_options::overwrite_existing);
      auto from_colour = tools::kit::PackShowpic(folder, {});
      ASSERT_TRUE(from_grey && from_colour);
      EXPECT_EQ(from_grey->bytes, from_colour->bytes);
    }
  }
}

TEST(ShowpicFolder, AFileTheViewerCannotShowAsMeantIsRefused) {
  TempDir dir;
  const fs::path folder = dir.path() / "folder";
  // The first of two faults: picture data cut to 10 bytes. The second, a message without its "$",
  // is made in the settings below.
  const std::vector<uint8_t> file = Picture(8, [](auto& b) {
    std::vector<uint8_t> data(b.picture_data().begin(), b.picture_data().end());
    data.resize(10);
    b.SetPictureData(data);
  });
  ASSERT_TRUE(tools::kit::UnpackShowpic({"pic.exe", "pic.exe", file}, folder, {}));
  std::string settings = testing_support::ReadAll(folder / "picture.toml");
  // The search text picks the "$" that ends the value on the line just before HelpText; one
  // character replaces one, so the text keeps its length.
  settings.replace(settings.find("$\"\nHelpText"), 1, "!");
  std::ofstream(folder / "picture.toml") << settings;
  auto refused = tools::kit::PackShowpic(folder, {});
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().line.find(
                "texts.wrongAdapterMessage: wrongAdapterMessage has no \"$\" in its 28 bytes"),
            std::string::npos)
      << refused.error().line;
  // The refusal spells out one fault and counts the rest; with allow_broken both come back as
  // warnings instead, hence the two expected below.
  EXPECT_NE(refused.error().line.find("(and 1 more); --allow-broken"), std::string::npos);
  auto anyway = tools::kit::PackShowpic(folder, {.allow_broken = true});
  ASSERT_TRUE(anyway);
  EXPECT_EQ(anyway->warnings.size(), 2u);
}

// Goes through the installed commands rather than the library: one program makes the folder and
// packs it, another plays the result without a window.
TEST(ShowpicKitProgram, UnpackedPictureShowsAfterPacking) {
  TempDir dir;
  using testing_support::RunProgram;
  const std::string folder = (dir.path() / "pic").string();
  ASSERT_EQ(RunProgram("picture-tool", {"new", "--picture", folder}).exit_code, 0);
  const std::string out = (dir.path() / "PIC.EXE").string();
  ASSERT_EQ(RunProgram("picture-tool", {"pack", folder, out}).exit_code, 0);
  // The run is limited to 3 frames, and the test expects exit code 75 for it, not 0. The recorded
  // frames go into the temporary folder.
  const auto shown = RunProgram("showpic", {"--headless", "--max-frames", "3", "--record",
                                            (dir.path() / "frames").string(), out});
  EXPECT_EQ(shown.exit_code, 75) << shown.err;
}

}  // namespace
