// The showpic program as a user runs it: its own texts on standard output, byte for byte,
// exit codes, the command tail from the words after FILE.

#include <gtest/gtest.h>

#include <algorithm>

#include "formats/showpic/showpic_builder.hpp"
#include "formats/showpic/viewer_layout.hpp"
#include "host/output/png_writer.hpp"
#include "tests/support/picture_fixtures.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using testing_support::RunProgram;
using testing_support::TempDir;

// DOS ends a printed string at "$", which is not printed itself. A text without one is taken
// whole, as substr then gets npos for its length.
std::string Text(std::string_view dos_text) {
  return std::string(dos_text.substr(0, dos_text.find('$')));
}
const std::string kVersion = Text(showpic::VersionTextFor(showpic::kStandardPostalAddress));
const std::string kHelp = Text(showpic::kHelpText);

TEST(ShowpicProgram, WordsAfterTheFileFormTheCommandTail) {
  TempDir dir;
  const auto file = dir.Write("pic.exe", formats::ShowpicBuilder().Build());
  const auto version =
      RunProgram("showpic", {"--headless", file.string(), "/ver", "--machine", "x"});
  EXPECT_EQ(version.exit_code, 0) << version.err;
  EXPECT_EQ(version.out, kVersion) << "--machine after FILE is the picture's, not ours";
  // The "?" prints the help and then the version text, in this order.
  const auto help = RunProgram("showpic", {file.string(), "?"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_EQ(help.out, kHelp + kVersion);
}

TEST(ShowpicProgram, TailOptionServesTheBuiltInPicture) {
  // With no FILE there are no words after it to form a tail, so --tail hands one over. Capitals
  // work like the small letters of the test above.
  const auto r = RunProgram("showpic", {"--tail", "/VER"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, kVersion);
}

// Width and height from a PNG's IHDR chunk.
std::pair<int, int> PngSize(const std::filesystem::path& path) {
  // A PNG starts with 8 bytes of signature, then the length and type of IHDR, 4 bytes each. That
  // puts the width at offset 16 and the height at 20, both with the high byte first. A file under
  // 24 bytes gives 0 by 0, which no test expects.
  const std::string b = testing_support::Contents(path);
  if (b.size() < 24) return {0, 0};
  auto be32 = [&](std::size_t at) {
    // The casts keep bytes of 80h and above from being sign-extended where char is signed, which
    // would spoil the higher bytes.
    return (uint8_t(b[at]) << 24) | (uint8_t(b[at + 1]) << 16) | (uint8_t(b[at + 2]) << 8) |
           uint8_t(b[at + 3]);
  };
  return {be32(16), be32(20)};
}

// The size is that of the screen mode in the screenshot: the same --depth 4 gives 640 by 480 by
// default and 640 by 350 on an EGA.
struct ShownCase {
  std::string name;
  std::vector<std::string> args;
  std::pair<int, int> size;
};

class ShowpicShows : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ShowpicShows, ThePictureUntilEnterAndTheScreenshotAtTheKeyWait) {
  TempDir dir;
  std::vector<std::string> args = {"--headless", "--screenshot",
                                   (dir.path() / "shot.png").string()};
  // The case's own options follow the common ones; none of them names a FILE, so the built-in
  // pictures are shown.
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  const auto r = RunProgram("showpic", args);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(PngSize(dir.path() / "shot.png"), GetParam().size);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ShowpicShows,
    ::testing::Values(ShownCase{"Vga256", {}, {320, 200}},
                      ShownCase{"Vga16", {"--depth", "4"}, {640, 480}},
                      ShownCase{"Ega", {"--depth", "4", "--machine", "ega"}, {640, 350}},
                      ShownCase{"Cga", {"--depth", "1", "--tail", "/CGA"}, {640, 200}},
                      ShownCase{"Hercules", {"--depth", "1", "--machine", "hercules"}, {720, 348}}),
    [](const auto& test) { return test.param.name; });

TEST(ShowpicProgram, WrongAdapterPrintsItsMessageAndWritesNoScreenshot) {
  TempDir dir;
  // The tail /CGA, which works with --depth 1 in the table above, does not suit the default
  // picture of 256 colours.
  const auto r = RunProgram("showpic", {"--headless", "--screenshot",
                                        (dir.path() / "shot.png").string(), "--tail", "/CGA"});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.out, "Inappropriate video card.\r\n");
  // The screenshot belongs to the key wait, and a run that ends with this message must not leave a
  // file behind.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "shot.png"));
}

TEST(ShowpicProgram, ExtractWritesThePictureAtItsOwnSize) {
  TempDir dir;
  const auto r = RunProgram("showpic", {"--extract", (dir.path() / "pic.png").string()});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(PngSize(dir.path() / "pic.png"), (std::pair{320, 200}));
}

TEST(ShowpicProgram, ExtractOfDataEndingEarlyWritesWhatDecodedAndSaysSo) {
  TempDir dir;
  formats::ShowpicBuilder builder;
  formats::IndexedImage image{64, 40, std::vector<uint8_t>(64 * 40, 7)};
  builder.SetIndexedPicture(image, 8, 0);
  auto bytes = builder.Build();
  // At 8 bits and without compression a pixel is one byte, so ten lines are 640 bytes. Cutting
  // them off the file's end removes picture data because these come last in it.
  bytes.resize(bytes.size() - 64 * 10);  // the last ten lines are gone
  const auto file = dir.Write("cut.exe", bytes);
  const auto r =
      RunProgram("showpic", {"--extract", (dir.path() / "pic.png").string(), file.string()});
  // The exit code reports bad data although a PNG was written. It keeps the full 40 lines, not the
  // 30 that decoded.
  EXPECT_EQ(r.exit_code, 65) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_EQ(PngSize(dir.path() / "pic.png"), (std::pair{64, 40}));
}

// Line by line, the extract writes the very file that the whole image gives: the PLTE up to
// the highest index used and the fewest bits that hold it, for every depth and line form,
// pictures that use fewer colours than their depth holds (the highest only in the last
// line), and data that end early.
TEST(ShowpicProgram, ExtractWritesTheFileTheWholeImageGives) {
  struct Case {
    std::string what;
    int depth;
    uint16_t compression;
    formats::IndexedImage image;
    // Zero means that all the data are there.
    std::size_t lines_kept = 0;  // of the picture data, when they end early
  };
  std::vector<Case> cases;
  // A width of 37 does not fill whole bytes at the lower depths: at 1 bit a line is four bytes and
  // five bits. Errors in padding at a line's end would show there.
  for (int depth = 1; depth <= 8; ++depth)
    for (const uint16_t compression : {uint16_t{0}, showpic::kCompressionRle})
      cases.push_back(
          {"depth " + std::to_string(depth) + ", compression " + std::to_string(compression), depth,
           compression, testing_support::Pattern(37, 6, depth)});
  formats::IndexedImage few{21, 5, std::vector<uint8_t>(21 * 5, 0)};
  // Only the last pixel reveals that index 5 is used, so a writer that goes line by line cannot
  // settle the palette's length from the earlier lines. Six colours need 4 bits in a PNG, which
  // has no depth of 3.
  few.pixels.back() = 5;
  cases.push_back({"six colours of 256, the last in the last pixel", 8, 2, few});
  // The case above holds its own copy of the image, so this change leaves it alone. Indices 0 and
  // 1 fit into 1 bit.
  few.pixels.back() = 1;
  cases.push_back({"two colours of 16", 4, 0, few});
  cases.push_back({"data ending after line 2", 8, 0, testing_support::Pattern(37, 6, 8), 2});

  const std::vector<uint8_t> palette = testing_support::DistinctPalette();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    formats::ShowpicBuilder builder;
    builder.SetPalette(palette);
    builder.SetIndexedPicture(c.image, static_cast<int16_t>(c.depth), c.compression);
    // The expected image is put together here without the decoder: the pixels as given, with the
    // colours filled in below.
    host::IndexedImage whole{c.image.width, c.image.height, c.image.pixels, {}};
    if (c.lines_kept > 0) {
      // Lines times width is a count of bytes only at 8 bits without compression, so a case that
      // sets lines_kept must use both. Here 2 lines of 37 keep 74 bytes, and the other 148 pixels
      // are expected as index 0.
      const std::size_t kept = c.lines_kept * c.image.width;
      builder.SetPictureData(
          {builder.picture_data().begin(), builder.picture_data().begin() + kept});
      std::fill(whole.pixels.begin() + static_cast<std::ptrdiff_t>(kept), whole.pixels.end(), 0);
    }
    // A picture of 1 bit takes no colour from the palette and is shown in black and white. Depths
    // 2 to 4 take 16 entries and depths 5 to 8 take 256, even where fewer can occur in the pixels.
    const int entries = c.depth == 1 ? 0 : c.depth <= 4 ? 16 : 256;
    for (std::size_t i = 0; i < static_cast<std::size_t>(entries); ++i)
      whole.colours[i] = {palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]};
    if (c.depth == 1) whole.colours[1] = {0xFF, 0xFF, 0xFF};
    ASSERT_TRUE(
        host::WritePng(dir.path() / "whole.png", whole, std::nullopt, host::PngPacking::kQuick));

    const auto file = dir.Write("pic.exe", builder.Build());
    const auto r =
        RunProgram("showpic", {"--extract", (dir.path() / "rows.png").string(), file.string()});
    EXPECT_EQ(r.exit_code, c.lines_kept > 0 ? 65 : 0) << r.err;
    // Equal bytes ask for more than equal pixels: palette length, bit depth and packing must agree
    // as well, so kQuick above has to match what --extract uses.
    EXPECT_EQ(testing_support::Contents(dir.path() / "rows.png"),
              testing_support::Contents(dir.path() / "whole.png"));
  }
}

TEST(ShowpicProgram, NoAdapterPrintsTheMessageAndHelpAndExitsWithOne) {
  // The message and the help go to standard output, and unlike with "?" no version text follows.
  const auto r = RunProgram("showpic", {"--headless", "--machine", "vga-mono"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "No graphics card available\r\n" + kHelp);
}

TEST(ShowpicProgram, InfoPrintsTheHeaderAndWhereTheDataBegin) {
  TempDir dir;
  formats::ShowpicBuilder builder;
  // The long header moves everything after it, so the offset printed below has to be counted from
  // the header's real size: 512 + 4784 = 5296.
  builder.SetHeaderForm(formats::MzHeaderForm::kLong);
  const auto file = dir.Write("pic.exe", builder.Build());
  const auto r = RunProgram("showpic", {"--info", file.string()});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("MZ header: 512 bytes"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("file offset 5296"), std::string::npos) << r.out;  // 200h + 12B0h
}

// A picture the viewer cannot show as meant plays with one warning, is refused with
// --strict and has its problems listed by --info; a sound one passes --strict silently.
TEST(ShowpicProgram, StrictRefusesAPictureWithAProblemAndInfoListsIt) {
  TempDir dir;
  formats::ShowpicBuilder sound_builder;
  sound_builder.SetIndexedPicture({8, 2, std::vector<uint8_t>(16, 1)}, 8);
  // Copied before the change, so that the broken and the sound file differ in the help text alone.
  formats::ShowpicBuilder builder = sound_builder;
  // Filling the whole field with "x" leaves no "$" to end the text.
  builder.SetBytes(showpic::field::kHelpText,
                   std::vector<uint8_t>(showpic::field::kHelpText.size_bytes(), 'x'));
  const auto broken = dir.Write("broken.exe", builder.Build());
  const std::string says = "HelpText has no \"$\"";
  // The tail /ver prints the version and not the damaged help, so the run can still succeed.
  const auto played = RunProgram("showpic", {"--headless", broken.string(), "/ver"});
  EXPECT_EQ(played.exit_code, 0) << played.err;
  EXPECT_EQ(played.out, kVersion);
  EXPECT_EQ(std::count(played.err.begin(), played.err.end(), '\n'), 1) << played.err;
  EXPECT_NE(played.err.find("warning: " + says), std::string::npos) << played.err;

  const auto refused = RunProgram("showpic", {"--headless", "--strict", broken.string()});
  EXPECT_EQ(refused.exit_code, 65);
  // The refusal comes before the picture's program has printed anything.
  EXPECT_EQ(refused.out, "");
  EXPECT_NE(refused.err.find(says), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("(--strict)"), std::string::npos) << refused.err;

  const auto info = RunProgram("showpic", {"--info", broken.string()});
  EXPECT_EQ(info.exit_code, 0) << info.err;
  EXPECT_NE(info.out.find("problems: 1\n  " + says), std::string::npos) << info.out;

  const auto sound = dir.Write("sound.exe", sound_builder.Build());
  const auto fine = RunProgram("showpic", {"--headless", "--strict", sound.string(), "/ver"});
  EXPECT_EQ(fine.exit_code, 0) << fine.err;
  EXPECT_EQ(fine.err, "");
  EXPECT_NE(RunProgram("showpic", {"--info", sound.string()}).out.find("problems: none"),
            std::string::npos);
}

// An empty file means that none is written and no FILE is passed, so the arguments stand alone.
struct BadRun {
  std::string name;
  std::vector<std::string> args;
  std::vector<uint8_t> file;
  int exit_code;
  std::string says;
};

class ShowpicProgramErrors : public ::testing::TestWithParam<BadRun> {};

TEST_P(ShowpicProgramErrors, OneLineAndTheExitCode) {
  TempDir dir;
  std::vector<std::string> args = GetParam().args;
  if (!GetParam().file.empty()) args.push_back(dir.Write("pic.exe", GetParam().file).string());
  const auto r = RunProgram("showpic", args);
  EXPECT_EQ(r.exit_code, GetParam().exit_code) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
}

// Keeps the header of 40h bytes and 1000h bytes of the load module. The picture data begin only at
// 12B0h, so the cut goes through the viewer itself and not merely through the picture.
std::vector<uint8_t> ShortViewer() {
  auto bytes = formats::ShowpicBuilder().Build();
  bytes.resize(0x40 + 0x1000);
  return bytes;
}

// The exit codes follow sysexits: 64 for wrong usage, 65 for bad data, 66 for an input that cannot
// be opened.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShowpicProgramErrors,
    ::testing::Values(BadRun{"machine", {"--machine", "amiga"}, {}, 64, "amiga"},
                      BadRun{"missing", {"/no/such/picture.exe"}, {}, 66, "No such file"},
                      BadRun{"not_mz", {}, {'G', 'I', 'F', '8'}, 65, "no MZ signature"},
                      BadRun{
                          "short", {}, ShortViewer(), 65, "a self-displaying picture cut short"}),
    [](const auto& test) { return test.param.name; });

}  // namespace
