// Intro files taken apart and put back together: the same bytes for every file unpack
// takes, including files whose fields are out of the format on purpose; pack's refusals
// naming the setting or the script line at fault; folders that cannot reach outside
// themselves.

#include "tools/kit/intro_folder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>

#include "formats/intro/demo_intro.hpp"
#include "formats/intro/intro_builder.hpp"
#include "formats/intro/intro_layout.hpp"
#include "formats/intro/intro_player_code.hpp"
#include "formats/intro/script_writer.hpp"
#include "host/output/png_writer.hpp"
#include "platform/dos/mz_executable.hpp"
#include "platform/video/text_font.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/write_bytes.hpp"

namespace {

namespace f = intro::field;
namespace fs = std::filesystem;
using testing_support::TempDir;

// Takes a file apart into the folder and packs that folder again. A failure of either half is
// reported here with its own error line, and the empty vector returned then makes the caller's
// comparison fail as well. The folder must not hold files beforehand, since UnpackIntro refuses
// one that does.
std::vector<uint8_t> RoundTrip(const std::vector<uint8_t>& file, const fs::path& folder) {
  const host::ProgramFile program{"test.exe", "test.exe", file};
  auto unpacked = tools::kit::UnpackIntro(program, folder, {});
  if (!unpacked) {
    ADD_FAILURE() << unpacked.error().line;
    return {};
  }
  // Without allow_broken, pack would refuse the files whose fields lie outside the format's
  // limits, and those are what the round trip is about.
  auto packed = tools::kit::PackIntro(folder, {.allow_broken = true});
  if (!packed) {
    ADD_FAILURE() << packed.error().line;
    return {};
  }
  return packed->bytes;
}

// Takes the low byte of each draw. The seed is fixed and the standard defines what mt19937 yields,
// so a failing case fails with the same bytes on the next run and on other machines.
void Randomise(std::span<uint8_t> bytes, uint32_t seed) {
  std::mt19937 random(seed);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
}

// One case of the round trip. It holds a function and not the bytes, so the file is built when its
// test runs and not while the static table is set up.
struct OddFile {
  const char* name;
  std::function<std::vector<uint8_t>()> make;
};

// Starts from the builder's standard intro and lets the caller spoil parts of it in place, so a
// case states only how it differs from a file that is in order.
std::vector<uint8_t> Built(const std::function<void(formats::IntroBuilder&)>& change) {
  formats::IntroBuilder builder;
  change(builder);
  return builder.Build();
}

// The name becomes the end of the test's name, so it must be unique and made of letters, digits
// and underscores, as GoogleTest demands.
const OddFile kOddFiles[] = {
    {"standard", [] { return formats::IntroBuilder().Build(); }},
    {"built_in", [] { return formats::BuildDemoIntro(&pc::TextFont::BuiltIn()); }},
    {"palette_above_six_bits",
     [] {
       // A palette level of the VGA has 6 bits and ends at 63, while these bytes run from 0 to
       // 255. The folder has to carry the upper two bits too, or the file does not come back the
       // same.
       return Built([](auto& b) {
         Randomise(b.Bytes(f::kPicturePalette), 1);
         Randomise(b.Bytes(f::kPicturePixels), 2);
       });
     }},
    {"every_field_random",
     [] {
       return Built([](auto& b) {
         Randomise(b.store().bytes(), 3);  // code, sheet, every field and the stack
       });
     }},
    {"script_tail_and_odd_glyphs",
     [] {
       return Built([](auto& b) {
         formats::ScriptWriter script;
         // Braces enclose commands and byte values in script.txt, so braces that are plain text
         // must be told apart from them when the script is written out and read back. The line
         // break, the tab and the bytes from 0x7F up test other characters that a text file could
         // lose or change.
         script.Text("{}\n\t").SpeedUp().Text("\x80\xE8\xFE\xFF\x7F\x1A").Restart();
         b.SetBytes(f::kScrollScript, script.bytes());
         // After the Restart: text, a command cut short by the end of the area, and zeros
         // that are part of the tail and not its padding.
         b.SetBytes(f::kScrollScript, std::vector<uint8_t>{'x', 0, 0, 'y'}, 100);
         // The two bytes take offsets 3998 and 3999, the last of the area.
         b.SetBytes(f::kScrollScript, std::vector<uint8_t>{0xFD, 1}, 3998);
       });
     }},
    {"texts_without_terminator",
     [] {
       return Built([](auto& b) {
         // Fills the whole area with one byte, so that nothing in it can serve as an end mark and
         // the text has to be kept at its full length.
         std::ranges::fill(b.Bytes(f::kExitText), 0xB3);
         // The zero stands first, so a reader that stops at a terminator would lose the rest. The
         // quote, the backslash and the control characters cannot stand bare in a TOML basic
         // string and need escapes in intro.toml.
         b.SetBytes(f::kBanner, std::vector<uint8_t>{0, '"', '\\', '\r', 0x7F, 0xFF});
       });
     }},
    {"long_header_and_overlay",
     [] {
       formats::IntroBuilder builder;
       std::vector<uint8_t> file = builder.Build();
       // Byte 8 of an MZ header counts the header's size in paragraphs of 16 bytes: 32 * 16 = 512.
       // The 288 filler bytes put in at offset 224 make the file agree with it.
       file[8] = 32;  // 512 header bytes: the module moves, the old header's tail stays
       file.insert(file.begin() + 224, 512 - 224, 0xAA);
       // The values wrap at 256, so the 700 bytes run through 0..255 twice and end at 699 - 512 =
       // 187. The page counts in the header are left as they were, which is why these bytes count
       // as an overlay.
       for (int i = 0; i < 700; ++i) file.push_back(static_cast<uint8_t>(i));  // past the pages
       return file;
     }},
    {"longer_module",
     [] {
       // Appends 1000 bytes of 0x5A behind the module's usual end. They belong to no field, and
       // the folder must carry them all the same.
       return Built(
           [](auto& b) { b.store().bytes().resize(intro::kLoadModuleBytes + 1000, 0x5A); });
     }},
};

// Holds no state of its own; the parameter is the whole case.
class IntroRoundTrip : public ::testing::TestWithParam<OddFile> {};

// The folder inside the temporary directory does not exist yet; unpacking makes it. The comparison
// covers the whole file: header, module and whatever follows them.
TEST_P(IntroRoundTrip, PackGivesTheFileBack) {
  TempDir dir;
  const std::vector<uint8_t> file = GetParam().make();
  EXPECT_EQ(RoundTrip(file, dir.path() / "folder"), file);
}

// Without the naming function the cases would be numbered, and a failure would not say which odd
// file it was.
INSTANTIATE_TEST_SUITE_P(OddFiles, IntroRoundTrip, ::testing::ValuesIn(kOddFiles),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Runs the round trip over the fuzzer's seeds. Many kinds of damage may stop a seed from
// unpacking, and that is no failure here; but what unpack accepts, pack must give back byte for
// byte.
TEST(IntroRoundTripSeeds, EveryFuzzSeedThatUnpacksPacksBack) {
  int unpacked = 0;
  // The iterator throws when the directory is missing, so a wrong path fails the test instead of
  // passing it with nothing read.
  for (const auto& entry :
       fs::directory_iterator(fs::path(TEST_SOURCE_DIR) / "fuzz/corpus/intro")) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), {}};
    // Made anew for each seed, since unpack refuses a folder that already holds files.
    TempDir dir;
    const host::ProgramFile program{entry.path(), entry.path().filename(), file};
    if (!tools::kit::UnpackIntro(program, dir.path() / "folder", {})) continue;
    ++unpacked;
    // A seed that does not pack ends the test here, because there are no bytes to compare; a mere
    // difference in the bytes lets the loop go on to the remaining seeds.
    auto packed = tools::kit::PackIntro(dir.path() / "folder", {.allow_broken = true});
    ASSERT_TRUE(packed) << entry.path() << ": " << packed.error().line;
    EXPECT_EQ(packed->bytes, file) << entry.path();
  }
  // Keeps the test from passing on an empty loop: at least six seeds must have unpacked and so
  // been compared.
  EXPECT_GT(unpacked, 5);
}

// Gives each test the standard intro already unpacked. A test edits the folder's files with
// Replace or by writing them, then packs and looks at the error line, the warnings or the packed
// bytes.
class IntroFolder : public ::testing::Test {
 protected:
  // Also called directly by a test that needs a fresh folder for each of its cases; the folder has
  // to be removed before that.
  void SetUp() override {
    ASSERT_TRUE(tools::kit::UnpackIntro(
        {"standard.exe", "standard.exe", formats::IntroBuilder().Build()}, folder_, {}));
  }
  // Changes the first place where `from` stands, as plain text and not as TOML. The assertion
  // catches a settings file that no longer holds the expected text; without it a test would pack
  // an unchanged folder.
  void Replace(const std::string& name, const std::string& from, const std::string& to) {
    std::string text = testing_support::ReadAll(folder_ / name);
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    std::ofstream(folder_ / name, std::ios::binary) << text;
  }
  // "intro.toml line N", N the line of intro.toml that starts with `start`.
  std::string SettingsLine(const std::string& start) {
    const std::string text = testing_support::ReadAll(folder_ / "intro.toml");
    int line = 1;
    for (std::size_t at = 0; at < text.size(); at = text.find('\n', at) + 1, ++line)
      if (text.compare(at, start.size(), start) == 0) break;
    return (folder_ / "intro.toml").string() + " line " + std::to_string(line);
  }
  // Packs without allow_broken and returns the error line. Where packing succeeds it returns
  // "packed", which matches none of the expected messages and reads plainly in the failure output.
  // Each call packs the folder again, so it reflects the latest edit.
  std::string PackError() {
    auto packed = tools::kit::PackIntro(folder_, {});
    if (packed) return "packed";
    EXPECT_EQ(packed.error().failure, tools::kit::Failure::kBadData);
    return packed.error().line;
  }

  // Must stay ahead of folder_, whose initializer reads its path: members are initialised in the
  // order of their declaration.
  TempDir dir_;
  fs::path folder_ = dir_.path() / "folder";
};

TEST_F(IntroFolder, BrokenLimitsNameTheSettingOrTheScriptLine) {
  // 60 lies outside 1..50. The message must give the file, the line and the setting with its
  // section.
  Replace("intro.toml", "scrollRows = 17", "scrollRows = 60");
  EXPECT_EQ(PackError(), SettingsLine("scrollRows") +
                             ": scroller.scrollRows: scrollRows is 60; it must lie in 1..50; "
                             "--allow-broken writes it all the same");
  // The same folder with allow_broken is packed, and the broken limit comes back as the single
  // warning.
  auto anyway = tools::kit::PackIntro(folder_, {.allow_broken = true});
  ASSERT_TRUE(anyway);
  ASSERT_EQ(anyway->warnings.size(), 1u);

  // Puts the valid value back first, so that the next refusal can come from the script alone.
  Replace("intro.toml", "scrollRows = 60", "scrollRows = 17");
  Replace("script.txt", ".{1A}", ".\n\n  {SpeedDown}{SpeedDown}{1A}");
  // The blanks take the first line and part of the second, where the "." stands.
  EXPECT_TRUE(PackError().starts_with((folder_ / "script.txt").string() +
                                      " line 4, column 14: SpeedDown at script byte"))
      << PackError();
}

// Each case makes one edit to a fresh folder and looks for the part of the message that tells what
// is wrong.
TEST_F(IntroFolder, SettingsThatCannotBeReadAreRefusedWithTheirLine) {
  // The texts in `from` must stand in the settings file that unpack writes. In the banner case the
  // two characters go in right after the opening quote: the first, a smiling face, has a code page
  // 437 byte, so the message names character 2. The list of 21 delays is one longer than the 20
  // elements allowed.
  const struct {
    const char* from;
    const char* to;
    const char* message;
  } kCases[] = {
      {"scrollSpeed = 1", "scrollSped = 1", "scroller.scrollSped is no setting here"},
      {"scrollSpeed = 1", "scrollSpeed = 70000", "scroller.scrollSpeed is 70000; it must lie in"},
      {"scrollSpeed = 1", "scrollSpeed = \"fast\"", "scroller.scrollSpeed must be a whole number"},
      {"fadeInSteps = 64", "fadeInSteps = [1]", "effects.fadeInSteps must be a whole number"},
      {"rangeDelay = []",
       "rangeDelay = [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, "
       "13, 14, 15, 16, 17, 18, 19, 20, 21]",
       "colourRanges.rangeDelay has 20 elements; 21 are given"},
      {"banner = \"", "banner = \"\u263A\u2603", "\"\u2603\" (character 2) has no code page 437"},
      {"script = \"script.txt\"", "script = \"../script.txt\"", "must lie inside it"},
      {"font = \"font.png\"", "font = \"/etc/passwd\"", "must lie inside it"},
      {"[effects]", "[effects", "expected ']'"},
  };
  // Starting over keeps one case's edit from causing the next case's error. The folder has to go
  // first, since unpacking into one that holds files is refused.
  for (const auto& c : kCases) {
    fs::remove_all(folder_);
    SetUp();
    Replace("intro.toml", c.from, c.to);
    EXPECT_NE(PackError().find(c.message), std::string::npos) << c.to << " gave " << PackError();
  }
}

// By its name the script lies inside the folder, so a check of the path's text would let it
// through; the refusal depends on where the link leads. The old script is removed first because a
// link cannot be made over an existing name.
TEST_F(IntroFolder, ALinkOutOfTheFolderIsNotFollowed) {
  fs::remove(folder_ / "script.txt");
  std::ofstream(dir_.path() / "secret.txt") << "private";
  fs::create_symlink(dir_.path() / "secret.txt", folder_ / "script.txt");
  EXPECT_NE(PackError().find("leads out of the folder"), std::string::npos);
}

TEST_F(IntroFolder, UnpackLeavesNothingWhenItCannotFinish) {
  // A folder that exists and holds files is refused, and left as it is.
  const auto again = tools::kit::UnpackIntro(
      {"standard.exe", "standard.exe", formats::IntroBuilder().Build()}, folder_, {});
  // The failure kind is kCannotWrite, as the target is at fault and not the intro file, which is
  // in order.
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().failure, tools::kit::Failure::kCannotWrite);
  EXPECT_TRUE(fs::exists(folder_ / "intro.toml"));
  // A file too short to be an intro leaves no folder behind.
  std::vector<uint8_t> short_file = formats::IntroBuilder().Build();
  // Cuts the file and then sets the MZ header's size fields to match, so that header and file
  // agree on the length. 100,000 bytes are 195 full pages of 512 and 160 bytes more: bytes 2 and 3
  // hold 160, bytes 4 and 5 hold the 196 pages begun.
  short_file.resize(100'000);
  short_file[2] = static_cast<uint8_t>(short_file.size() % 512);
  short_file[3] = static_cast<uint8_t>(short_file.size() % 512 >> 8);
  short_file[4] = static_cast<uint8_t>((short_file.size() + 511) / 512);
  short_file[5] = 0;
  const auto refused =
      tools::kit::UnpackIntro({"short.exe", "short.exe", short_file}, dir_.path() / "other", {});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().failure, tools::kit::Failure::kBadData);
  // The one entry is the fixture's own folder, so neither "other" nor a half-made folder under
  // another name was left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 1);

  // "new/" names the folder new, and the folders above it are made.
  for (const fs::path& target : {dir_.path() / "new/", dir_.path() / "deep/er/one"}) {
    ASSERT_TRUE(tools::kit::UnpackIntro(
        {"standard.exe", "standard.exe", formats::IntroBuilder().Build()}, target, {}));
    EXPECT_TRUE(fs::exists(target / "intro.toml")) << target;
  }
}

// The README's tutorial, through the programs: a new folder, a changed scroll text, a packed
// file that plays.
TEST(IntroKitProgram, ANewIntroWithItsOwnTextPlays) {
  // Goes through the built programs and not the library calls, so exit codes and messages are
  // checked as a user meets them.
  TempDir dir;
  using testing_support::RunProgram;
  const std::string folder = (dir.path() / "mine").string();
  ASSERT_EQ(RunProgram("picture-tool", {"new", folder}).exit_code, 0);
  std::ofstream(dir.path() / "mine/script.txt") << "Hello from our own intro!   {Restart}\n";
  const std::string out = (dir.path() / "MINE.EXE").string();
  const auto packed = RunProgram("picture-tool", {"pack", folder, out});
  ASSERT_EQ(packed.exit_code, 0) << packed.err;
  // The script ends in {Restart} and would scroll on without end; the limit of 50 frames bounds
  // the run.
  const auto played = RunProgram("intro", {"--headless", "--strict", "--max-frames", "50",
                                           "--record", (dir.path() / "frames").string(), out});
  EXPECT_EQ(played.exit_code, 75) << played.err;

  // The packed file carries our player: taken apart again, it needs no code file, and a
  // folder that said "stub" for it before the player came still packs it.
  const auto file = testing_support::ReadBytes(out);
  // The load module is a view into `file`, which therefore has to live as long as `exe` is used.
  const auto exe = pc::ParseMzExecutable(file);
  ASSERT_TRUE(exe.has_value());
  const auto player = formats::IntroPlayerCode();
  // Compares as many bytes as the player has, at the very start of the load module; what follows
  // them is not looked at.
  EXPECT_TRUE(std::equal(player.begin(), player.end(), exe->load_module.begin()));
  const fs::path again = dir.path() / "again";
  ASSERT_EQ(RunProgram("picture-tool", {"unpack", out, again.string()}).exit_code, 0);
  EXPECT_FALSE(fs::exists(again / "code.bin"));
  EXPECT_FALSE(fs::exists(again / "header.bin"));
  std::ifstream settings(again / "intro.toml");
  std::string text((std::istreambuf_iterator<char>(settings)), {});
  // The 15 characters replaced below are exactly the length of this text, quotes included.
  const auto at = text.find("code = \"player\"");
  ASSERT_NE(at, std::string::npos) << text;
  std::ofstream(again / "intro.toml") << text.replace(at, 15, "code = \"stub\"");
  const std::string repacked = (dir.path() / "AGAIN.EXE").string();
  ASSERT_EQ(RunProgram("picture-tool", {"pack", again.string(), repacked}).exit_code, 0);
  // Both words for the code must lead to the same bytes, not merely to a file that packs.
  EXPECT_EQ(testing_support::ReadBytes(repacked), file);

  // A folder that does not exist gives 66, unlike the 65 for bad data. The first line break must
  // be the last character, so the message takes one line.
  const auto missing = RunProgram("picture-tool", {"pack", (dir.path() / "none").string(), out});
  EXPECT_EQ(missing.exit_code, 66);
  EXPECT_EQ(missing.err.find('\n'), missing.err.size() - 1) << missing.err;
}

}  // namespace

namespace {

// An outline font from Debian's fonts-dejavu-core, drawn into the sheet with its colours.
TEST_F(IntroFolder, AnOutlineFontIsDrawnIntoTheSheetInItsColours) {
  // The font comes from the system, so the test is skipped where it is not installed.
  const fs::path font = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  if (!fs::exists(font)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  fs::copy_file(font, folder_ / "sans.ttf");
  Replace("intro.toml", "font = \"font.png\"", "font = \"sans.ttf\"");
  // The new section goes in ahead of the [effects] header, since a TOML table runs until the next
  // header and the lines must not end up inside another one.
  Replace("intro.toml", "[effects]",
          "[font]\nsize = 20\ncellWidth = 18\ncellRows = 24\nfirstShade = 240\nshadeCount = 8\n"
          "shadow = -1\ntopColour = \"#FFFF00\"\nbottomColour = \"#FF0000\"\n\n[effects]");
  auto packed = tools::kit::PackIntro(folder_, {});
  ASSERT_TRUE(packed) << packed.error().line;
  const auto exe = pc::ParseMzExecutable(packed->bytes);
  ASSERT_TRUE(exe);
  const formats::ModuleView image = formats::ViewModule(exe->load_module);
  // The cell's size reaches the fields the player reads: 24 rows, although scrollRows in
  // intro.toml still says 17.
  EXPECT_EQ(image.Word(f::kGlyphWidth), 18);
  EXPECT_EQ(image.Word(f::kScrollRows), 24);
  EXPECT_NE(image.Word(f::kGlyphOffsets, 'A'), image.Word(f::kGlyphOffsets, 'B'));
  // The shades run from yellow to red in the palette's 6-bit levels.
  EXPECT_EQ(image.Byte(f::kPicturePalette, 3 * 240), 63);
  // Entry 240 is the first shade, yellow, whose green 0xFF becomes 63. Entry 247, the last of the
  // eight, is red and has no green. Each entry takes three bytes, so green stands at 3 * entry +
  // 1.
  EXPECT_EQ(image.Byte(f::kPicturePalette, 3 * 240 + 1), 63);
  EXPECT_EQ(image.Byte(f::kPicturePalette, 3 * 247 + 1), 0);
  // The sheet may hold the background 0 and the eight shades 240..247, nothing else; with shadow =
  // -1 no further entry may appear.
  const auto& sheet = intro::AreaOf(intro::Area::kGlyphSheet);
  const auto pixels = exe->load_module.subspan(sheet.module_offset(), sheet.size_bytes);
  EXPECT_TRUE(
      std::ranges::all_of(pixels, [](uint8_t p) { return p == 0 || (p >= 240 && p < 248); }));

  Replace("intro.toml", "size = 20", "size = 500");
  EXPECT_NE(PackError().find("font.size is 500; it must lie in 1..100"), std::string::npos);
}

}  // namespace

namespace {

// A picture and a sheet drawn in true colour: the picture quantised into at most the colours
// it may take, in the entries the rest leaves free (here all but 0, which the scroller's empty
// buffer shows), the sheet mapped onto the picture's colours.
TEST_F(IntroFolder, TrueColourPicturesComeToThePalette) {
  // Red runs from 0 at x 0 to 255 at x 319, green is the row, and blue is x ^ y cut to 8 bits.
  // That gives far more colours than the 200 allowed, so the quantiser has real work to do.
  host::RgbImage picture{320, 200, {}};
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      picture.rgb.insert(picture.rgb.end(), {uint8_t(x * 255 / 319), uint8_t(y), uint8_t(x ^ y)});
  ASSERT_TRUE(host::WriteRgbPng(folder_ / "picture.png", picture));
  host::RgbImage sheet{320, 200, std::vector<uint8_t>(320 * 200 * 3, 0)};
  for (int x = 0; x < 40; ++x) sheet.rgb[3 * static_cast<std::size_t>(x)] = 255;  // red, row 0
  ASSERT_TRUE(host::WriteRgbPng(folder_ / "font.png", sheet));
  Replace("intro.toml", "[effects]",
          "[picture]\ncolours = 200\ndither = \"floyd-steinberg\"\n\n[effects]");
  auto packed = tools::kit::PackIntro(folder_, {});
  ASSERT_TRUE(packed) << packed.error().line;
  const auto exe = pc::ParseMzExecutable(packed->bytes);
  const formats::ModuleView image = formats::ViewModule(exe->load_module);
  const auto pixels = image.Bytes(f::kPicturePixels);
  // The upper bound is the setting's; the lower one shows that the picture was spread over most of
  // those colours and not squeezed into a few. Entry 0 stays out of the picture.
  const std::set<uint8_t> used(pixels.begin(), pixels.end());
  EXPECT_LE(used.size(), 200u);
  EXPECT_GT(used.size(), 150u);
  EXPECT_FALSE(used.contains(0));
  // The sheet's red took the entry nearest red; its black the entry nearest black.
  const auto& area = intro::AreaOf(intro::Area::kGlyphSheet);
  const auto glyphs = exe->load_module.subspan(area.module_offset(), area.size_bytes);
  // Byte 0 is the first of the 40 red pixels of row 0, and byte 100 lies beyond them on black.
  const uint8_t red = glyphs[0], black = glyphs[100];
  EXPECT_NE(red, black);
  // The sheet gets the nearest colour the picture's palette has, not an exact one, hence bounds in
  // 6-bit levels and not equality: red above 40 of 63, and for black a red and green that add up
  // to less than 10.
  EXPECT_GT(image.Byte(f::kPicturePalette, 3 * red), 40);
  EXPECT_LT(
      image.Byte(f::kPicturePalette, 3 * black) + image.Byte(f::kPicturePalette, 3 * black + 1),
      10);

  Replace("intro.toml", "dither = \"floyd-steinberg\"", "dither = \"sideways\"");
  EXPECT_NE(PackError().find("picture.dither is \"sideways\"; it must be one of none, "
                             "floyd-steinberg, ordered"),
            std::string::npos);
}

}  // namespace

namespace {

// Covers both sources of the end screen: the art that unpack writes, with its preview picture, and
// a plain text put in its place.
TEST_F(IntroFolder, TheEndScreenIsArtWithAPreviewOrTextInOneColour) {
  EXPECT_TRUE(fs::exists(folder_ / "endscreen.png"));
  // SAUCE00 is the identifier and version that open the SAUCE record at the end of an ANSI art
  // file.
  const std::string art = testing_support::ReadAll(folder_ / "endscreen.ans");
  EXPECT_NE(art.find("SAUCE00"), std::string::npos);

  std::ofstream(folder_ / "bye.txt") << "Thanks for watching!\n\n  ─ made with the kit ─\n";
  Replace("intro.toml", "endScreen = \"endscreen.ans\"", "endScreen = \"bye.txt\"");
  Replace("intro.toml", "[effects]", "[endScreen]\ncolour = 0x1F\n\n[effects]");
  auto packed = tools::kit::PackIntro(folder_, {});
  ASSERT_TRUE(packed) << packed.error().line;
  const auto exe = pc::ParseMzExecutable(packed->bytes);
  // The screen is 80 x 25 cells of two bytes, the character first and its attribute second. Row 2,
  // column 2 is cell 162 and so byte 324; cell 1999 is the last one. 0x1F is bright white on blue.
  const auto cells = formats::ViewModule(exe->load_module).Bytes(f::kEndScreen);
  EXPECT_EQ(cells[0], 'T');
  EXPECT_EQ(cells[1], 0x1F);
  EXPECT_EQ(cells[2 * (2 * 80 + 2)], 0xC4);  // "─" in code page 437, row 2
  EXPECT_EQ(cells[2 * 1999 + 1], 0x1F);      // the blanks take the colour too

  // The euro sign has no code page 437 byte. It is the eighth character of its line, after "with a
  // ".
  std::ofstream(folder_ / "bye.txt") << "a line\nwith a € sign\n";
  EXPECT_NE(PackError().find("bye.txt: line 2, column 8"), std::string::npos) << PackError();
}

}  // namespace

namespace {

// The built-in intro's folder with a true-colour picture of one's own: every entry the glyphs,
// the scroller, the script's colour ranges and its palette copies use keeps the colour it had,
// and not one pixel of the picture lands on one of them, so nothing in it cycles or changes
// with a copy; pack says which entries it kept. [picture] keep chooses others.
class OwnPicture : public ::testing::Test {
 protected:
  // Unpacks the built-in intro and then overwrites its picture. The glyphs, the script and the
  // settings stay the built-in's, so the entries they use are known.
  void SetUp() override {
    ASSERT_TRUE(tools::kit::UnpackIntro(
        {"demo.exe", "demo.exe", formats::BuildDemoIntro(&pc::TextFont::BuiltIn())}, folder_, {}));
    // Red rises from left to right while blue falls, and green rises from top to bottom, each over
    // the full 0..255: a smooth picture with far more colours than there are free entries.
    host::RgbImage gradient{320, 200, {}};
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x)
        gradient.rgb.insert(gradient.rgb.end(), {uint8_t(x * 255 / 319), uint8_t(y * 255 / 199),
                                                 uint8_t(255 - x * 255 / 319)});
    ASSERT_TRUE(host::WriteRgbPng(folder_ / "picture.png", gradient));
  }
  void Replace(const fs::path& path, const std::string& from, const std::string& to) {
    std::string text = testing_support::ReadAll(path);
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    std::ofstream(path, std::ios::binary) << text;
  }
  // On failure the error is reported here and an empty result returned; the caller's check that
  // the bytes parse as an executable then ends its test.
  tools::kit::PackedFile Pack() {
    auto packed = tools::kit::PackIntro(folder_, {});
    EXPECT_TRUE(packed) << packed.error().line;
    return packed ? std::move(*packed) : tools::kit::PackedFile{};
  }
  TempDir dir_;
  fs::path folder_ = dir_.path() / "mine";
};

// Entries first to last of the built-in's own, by what uses them.
struct Kept {
  // Both ends belong to the range.
  int first, last;
  const char* what;
};
// The ranges overlap, as the glyphs' entries lie inside a cycled range; each is checked on its
// own, so a failure names the use that was broken.
constexpr Kept kBuiltInUses[] = {
    {0, 0, "the glyphs' background and the scroller's empty buffer"},
    {112, 127, "the range of script line 1"},
    {192, 223, "the other range of script line 1"},
    {224, 238, "the range of line 5, copied to on lines 7 and 8"},
    {225, 237, "the glyphs"},
    {240, 254, "copied from on line 7"},
};

TEST_F(OwnPicture, KeepsTheEntriesTheIntroUsesAndQuantisesIntoTheRest) {
  // Kept in a variable of its own because `before` is a view into these bytes and is read until
  // the end of the loop.
  const auto original = formats::BuildDemoIntro(&pc::TextFont::BuiltIn());
  const auto before = formats::ViewModule(pc::ParseMzExecutable(original)->load_module);
  const auto packed = Pack();
  const auto exe = pc::ParseMzExecutable(packed.bytes);
  ASSERT_TRUE(exe);
  const formats::ModuleView after = formats::ViewModule(exe->load_module);
  const auto pixels = after.Bytes(f::kPicturePixels);
  const std::set<uint8_t> used(pixels.begin(), pixels.end());
  for (const Kept& kept : kBuiltInUses)
    for (int entry = kept.first; entry <= kept.last; ++entry) {
      // Two things must hold for a kept entry: no pixel of the picture uses it, and its three
      // levels are those of the untouched intro.
      EXPECT_FALSE(used.contains(static_cast<uint8_t>(entry))) << entry << ": " << kept.what;
      for (uint32_t k = 0; k < 3; ++k)
        EXPECT_EQ(after.Byte(f::kPicturePalette, 3 * entry + k),
                  before.Byte(f::kPicturePalette, 3 * entry + k))
            << entry << ": " << kept.what;
    }
  // The warning below keeps 0, 112-127 and 192-254, which is 1 + 16 + 63 = 80 entries. That leaves
  // 176 free, of which the picture must use more than 100.
  EXPECT_GT(used.size(), 100u) << "the gradient takes the free entries";
  ASSERT_EQ(packed.warnings.size(), 1u);
  // The first list is the union of the ones after it: 192-238, 239 and 240-254 join into 192-254.
  // The uses that follow tell the reader why each entry was held back.
  EXPECT_NE(packed.warnings[0].find(
                "kept 0, 112-127, 192-254: the glyphs 0, 225-237, 239; the scroller's empty "
                "buffer 0; colour ranges 112-127, 192-238 (script.txt lines 1, 5, 7); palette "
                "copies 224-238, 240-254 (script.txt lines 7, 8)"),
            std::string::npos)
      << packed.warnings[0];
}

// The setting takes the place of the entries worked out from the intro and is not added to them.
TEST_F(OwnPicture, ASettingChoosesTheEntriesToKeep) {
  Replace(folder_ / "intro.toml", "[effects]", "[picture]\nkeep = [0, 1, 2]\n\n[effects]");
  const auto packed = Pack();
  const auto exe = pc::ParseMzExecutable(packed.bytes);
  ASSERT_TRUE(exe);
  const auto pixels = formats::ViewModule(exe->load_module).Bytes(f::kPicturePixels);
  const std::set<uint8_t> used(pixels.begin(), pixels.end());
  EXPECT_EQ(used.count(0) + used.count(1) + used.count(2), 0u);
  // Entries 112 to 127 are cycled by the script and would be kept without the setting. The picture
  // landing on them shows that the list alone decides.
  EXPECT_TRUE(std::ranges::any_of(used, [](uint8_t p) { return p >= 112 && p < 128; }))
      << "the range's entries are the picture's now";
  ASSERT_EQ(packed.warnings.size(), 1u);
  EXPECT_NE(packed.warnings[0].find("kept 0-2: [picture] keep 0-2"), std::string::npos)
      << packed.warnings[0];
}

}  // namespace

namespace {

// Characters the glyph sheet draws nothing for get one warning each, at their first place,
// with a look-alike where there is one; a space, a character the sheet draws, and a byte
// written in braces do not.
TEST(MissingGlyphs, EachCharacterWithoutAGlyphIsNamedOnce) {
  TempDir dir;
  const fs::path folder = dir.path() / "mine";
  ASSERT_TRUE(tools::kit::UnpackIntro(
      {"demo.exe", "demo.exe", formats::BuildDemoIntro(&pc::TextFont::BuiltIn())}, folder, {}));
  // A character without a code page 437 byte cannot be written to the script at all, so it is an
  // error and not a warning. Columns count characters and not UTF-8 bytes, and {84} counts as the
  // four it is written with: the two "y" stand at 9 and 10, the euro sign at 11.
  std::ofstream(folder / "script.txt", std::ios::binary) << "xxäöü é\nñ ä {84}yy€{Restart}";
  auto refused = tools::kit::PackIntro(folder, {});
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().line.find("line 2, column 11: \"€\" has no code page 437 byte; write "
                                      "\"EUR\" instead, or the byte of a glyph of your sheet in "
                                      "braces ({80} to {FE})"),
            std::string::npos)
      << refused.error().line;

  // The same text without the euro sign packs. These accented letters do have bytes, but their
  // cells on the sheet are blank.
  std::ofstream(folder / "script.txt", std::ios::binary) << "xxäöü é\nñ ä {84}yy AB{Restart}";
  auto packed = tools::kit::PackIntro(folder, {});
  ASSERT_TRUE(packed) << packed.error().line;
  const std::string script = (folder / "script.txt").string();
  const std::vector<std::string> expected = {
      "warning: " + script +
          " line 1, column 3: \"ä\" has no glyph on the sheet (its cell is "
          "blank) and scrolls as a gap; write \"a\" instead, or draw it into the font",
      "warning: " + script +
          " line 1, column 4: \"ö\" has no glyph on the sheet (its cell is "
          "blank) and scrolls as a gap; write \"o\" instead, or draw it into the font",
      "warning: " + script +
          " line 1, column 5: \"ü\" has no glyph on the sheet (its cell is "
          "blank) and scrolls as a gap; write \"u\" instead, or draw it into the font",
      "warning: " + script +
          " line 1, column 7: \"é\" has no glyph on the sheet (its cell is "
          "blank) and scrolls as a gap; write \"e\" instead, or draw it into the font",
      "warning: " + script +
          " line 2, column 1: \"ñ\" has no glyph on the sheet (its cell is "
          "blank) and scrolls as a gap; write \"n\" instead, or draw it into the font",
  };
  // Comparing the whole list also shows that the blanks and the letters x, y, A and B brought no
  // warning.
  EXPECT_EQ(packed->warnings, expected);
}

}  // namespace
