// Bad inputs, one table per program: each gets its exit code and one line naming the file
// and the problem, and no output file is left half-written.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "formats/intro/intro_builder.hpp"
#include "formats/showpic/showpic_builder.hpp"
#include "tests/support/program_kind_fixtures.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::RunProgram;
using testing_support::TempDir;

// Runs the built programs on damaged, mismatched or unusual files and arguments, then checks the
// exit code, the single line on stderr and that no temporary file stays behind. The helpers at the
// top build a well-formed intro or picture in memory and, for some rows, damage it. Each table row
// carries a function that fills a fresh folder and returns the arguments, and it is called only
// when its test runs. Some rows expect exit code 0: they mark the border between what is refused
// and what is accepted, with or without a warning. The last test covers a DOS program of neither
// kind, where more than one line on stderr is allowed.
std::vector<uint8_t> PlainIntro() {
  formats::IntroBuilder builder;
  // Both effects are set here, so files made from this intro do not depend on the builder's own
  // defaults for them.
  builder.SetByte(intro::field::kEntryEffect, 1);
  builder.SetByte(intro::field::kExitEffect, 1);
  return builder.Build();
}

// A picture of 16 by 8 pixels, which is why the pixel vector holds 128 entries; each has the value
// 3. The depth is handed to the builder as given, and the rows here use the default of 8.
std::vector<uint8_t> SmallPicture(int16_t depth = 8) {
  formats::ShowpicBuilder builder;
  builder.SetIndexedPicture({16, 8, std::vector<uint8_t>(128, 3)}, depth);
  return builder.Build();
}

std::vector<uint8_t> HeaderPastTheEnd() {
  auto bytes = SmallPicture();
  // The two bytes form a little-endian count of 16-byte paragraphs, so 0xFFFF claims 65535 * 16 =
  // 1048560 bytes of header. The file itself is far shorter, so the claim points past its end,
  // while the MZ signature at the start stays intact.
  bytes[8] = bytes[9] = 0xFF;  // header paragraphs: a megabyte
  return bytes;
}

// The file padded to `total` bytes, its MZ page counts saying so: a load module that DOS
// could not place below the display memory.
std::vector<uint8_t> PaddedTo(std::vector<uint8_t> bytes, std::size_t total) {
  // Expects total to be at least the present size, since a smaller one would cut the file instead
  // of padding it. The filler is not zero, so the added part differs from empty space.
  bytes.resize(total, 0x5A);
  // Bytes 2 and 3 hold the number of bytes used in the last 512-byte page, low byte first. The
  // remainder can reach 511, which needs nine bits, hence the second byte. By the MZ convention 0
  // means that the last page is full, which is what both rows using this helper get, as their
  // sizes are multiples of 512.
  bytes[2] = static_cast<uint8_t>(total % 512);
  bytes[3] = static_cast<uint8_t>((total % 512) >> 8);
  // Rounds up, so a partly filled last page counts as a page. For 1100 * 1024 = 1126400 bytes this
  // gives 2200 pages, 0x0898, stored as 0x98 and then 0x08; for 900 * 1024 it gives 1800, 0x0708.
  // Without this update the header would still describe the short file, and the padding would not
  // count as part of the load module.
  const std::size_t pages = (total + 511) / 512;
  bytes[4] = static_cast<uint8_t>(pages);
  bytes[5] = static_cast<uint8_t>(pages >> 8);
  return bytes;
}

// One row of the table. The name becomes the last part of the test's name, so it has to be unique
// and made of letters, digits or underscores, as GoogleTest requires of parameter names.
struct BadInput {
  std::string name;
  std::string program;
  // Sets up the folder; returns the arguments.
  std::function<std::vector<std::string>(const TempDir&)> arguments;
  // In this table 64 goes with arguments that are refused, 65 with input files refused for their
  // contents, 66 with a directory given as input and 73 with output that cannot be written. 0
  // means that the program ran to its end, perhaps after a warning.
  int exit_code;
  // Matched as a part of the line, so the rest of the wording may change without touching the
  // table. When it is empty, the number of lines on stderr is not checked either.
  std::string says;  // in the one line on stderr; empty: nothing on stderr is required
};

class BadInputs : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputs, GetTheirExitCodeAndOneLine) {
  // Each row gets its own folder, which has to outlive the run and the search for leftovers below.
  TempDir dir;
  // The row's function writes its files first and returns their full paths, so the program does
  // not depend on the folder it is started in.
  const auto r = RunProgram(GetParam().program, GetParam().arguments(dir));
  EXPECT_EQ(r.exit_code, GetParam().exit_code) << r.err;
  if (!GetParam().says.empty()) {
    // Counts line ends, so the message must finish with one and nothing may follow it on a second
    // line. This holds for rows with exit code 0 as well: their warning has to be the only line.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
  }
  // No temporary file is left behind, whatever happened.
  for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

// Makes the argument function for the common row that needs one file and a few options before it.
// For example, File("intro.exe", PlainIntro(), {"--info"}) writes the intro when the test runs and
// returns --info followed by the path of the written file.
auto File(std::string name, std::vector<uint8_t> bytes,
          std::vector<std::string> before = {"--headless"}) {
  // Captures by copy because the function is called long after File has returned, when references
  // to its parameters would dangle.
  return [=](const TempDir& dir) {
    // Works on a copy, as the captured values are const inside the lambda, and a second call must
    // start again from the same options.
    auto args = before;
    args.push_back(dir.Write(name, bytes).string());
    return args;
  };
}

INSTANTIATE_TEST_SUITE_P(Table, BadInputs,
                         ::
                             testing::
                                 Values(
                                     BadInput{"IntroHeaderPastTheEnd", "intro",
                                              File("a.exe", HeaderPastTheEnd()), 65, "claims"},
                                     BadInput{"IntroGivenAPicture", "intro",
                                              File("pic.exe", SmallPicture()), 65,
                                              "show it with showpic"},
                                     BadInput{"IntroOutOfFormat", "intro",
                                              [](const TempDir& dir) {
                                                // Built like PlainIntro, but kept as a builder so
                                                // that one more field can be set before Build.
                                                formats::IntroBuilder builder;
                                                builder.SetByte(intro::field::kEntryEffect, 1);
                                                builder.SetByte(intro::field::kExitEffect, 1);
                                                // This value has to bring a warning that names the
                                                // field and its value, yet the intro still plays.
                                                // That is why the row needs a key to end the run,
                                                // and why it expects 0.
                                                builder.SetWord(intro::field::kScrollRows, 60);
                                                return std::vector<std::string>{
                                                    "--headless", "--keys", "esc@2",
                                                    dir.Write("odd.exe", builder.Build()).string()};
                                              },
                                              0, "scrollRows is 60"},
                                     BadInput{"IntroOutOfFormatStrict", "intro",
                                              [](const TempDir& dir) {
                                                formats::IntroBuilder builder;
                                                // The same value as in the row before, now with
                                                // --strict, which has to turn the warning into a
                                                // refusal. The effects are left alone and no key is
                                                // given, because the intro should never start.
                                                builder.SetWord(intro::field::kScrollRows, 60);
                                                return std::vector<std::string>{
                                                    "--strict",
                                                    dir.Write("odd.exe", builder.Build()).string()};
                                              },
                                              65, "--strict"},
                                     BadInput{"IntroUnwritableRecording", "intro",
                                              [](const TempDir& dir) {
                                                // The folders "no" and "no/dir" are never created,
                                                // so the recording has nowhere to go. The input is a
                                                // good intro, which leaves the output path as the
                                                // only reason to fail, and the message has to name
                                                // that file.
                                                return std::vector<std::string>{
                                                    "--headless", "--record",
                                                    (dir.path() / "no" / "dir" / "x.gif").string(),
                                                    dir.Write("a.exe", PlainIntro()).string()};
                                              },
                                              73, "x.gif"},
                                     BadInput{"IntroRecordingReplacesAnExistingFile", "intro",
                                              [](const TempDir& dir) {
                                                // An earlier file at the output path is no obstacle,
                                                // unlike a folder with earlier frames further down.
                                                // The row checks the exit code and that no temporary
                                                // file remains; it does not look at what out.gif
                                                // holds afterwards.
                                                dir.Write("out.gif", {'o', 'l', 'd'});
                                                return std::vector<std::string>{
                                                    "--headless",
                                                    "--keys",
                                                    "esc@2",
                                                    "--end-screen",
                                                    "none",
                                                    "--record",
                                                    (dir.path() / "out.gif").string(),
                                                    dir.Write("a.exe", PlainIntro()).string()};
                                              },
                                              0, ""},
                                     BadInput{"IntroPaddedPastMemory", "intro",
                                              File("big.exe", PaddedTo(PlainIntro(), 1100 * 1024)),
                                              65, "DOS has only"},
                                     BadInput{"IntroRecordingNamedPng", "intro",
                                              [](const TempDir& dir) {
                                                // No input file is passed, so the refusal can only
                                                // come from the arguments. The message has to
                                                // contain an example with "refresh 300", not just
                                                // say that the name is wrong.
                                                return std::vector<std::string>{
                                                    "--headless", "--record",
                                                    (dir.path() / "out.png").string()};
                                              },
                                              64, "refresh 300"},
                                     BadInput{"IntroRecordingOfAnUnknownKind", "intro",
                                              [](const TempDir& dir) {
                                                // The name ends in an extension and has no slash
                                                // after it, so it is read as a file of an unknown
                                                // kind and not as a folder. Compare the next row.
                                                return std::vector<std::string>{
                                                    "--headless", "--record",
                                                    (dir.path() / "out.avi").string()};
                                              },
                                              64, ".avi is not a kind of recording"},
                                     BadInput{"IntroRecordingIntoAFolderNamedLikeAFile", "intro",
                                              [](const TempDir& dir) {
                                                // The slash at the end makes the same name a folder
                                                // for frames, which does not exist yet, and the run
                                                // has to succeed.
                                                return std::vector<std::string>{
                                                    "--headless",
                                                    "--keys",
                                                    "esc@2",
                                                    "--end-screen",
                                                    "none",
                                                    "--record",
                                                    (dir.path() / "out.avi/").string()};
                                              },
                                              0, ""},
                                     BadInput{"IntroRecordingIntoAnExistingDottedFolder", "intro",
                                              [](const TempDir& dir) {
                                                // Here no slash is given, but the folder exists
                                                // before the run. That has to count for more than
                                                // the name, whose ".v2" would otherwise look like an
                                                // unknown extension.
                                                fs::create_directory(dir.path() / "frames.v2");
                                                return std::vector<std::string>{
                                                    "--headless",
                                                    "--keys",
                                                    "esc@2",
                                                    "--end-screen",
                                                    "none",
                                                    "--record",
                                                    (dir.path() / "frames.v2").string()};
                                              },
                                              0, ""},
                                     BadInput{"IntroRateOfAGif", "intro",
                                              [](const TempDir& dir) {
                                                // The rate of 30 lies within the range that a later
                                                // row asks for, so it is the combination with a GIF
                                                // that gets refused.
                                                return std::vector<std::string>{
                                                    "--headless", "--rate", "30", "--record",
                                                    (dir.path() / "out.gif").string()};
                                              },
                                              64, "a GIF keeps every other refresh"},
                                     BadInput{"IntroUnknownVideoQuality", "intro",
                                              [](const TempDir& dir) {
                                                // An MP4 does take this option, so the unknown word
                                                // "best" is what has to be refused here. The next
                                                // row turns this around.
                                                return std::vector<std::string>{
                                                    "--headless", "--video-quality", "best",
                                                    "--record", (dir.path() / "out.mp4").string()};
                                              },
                                              64, "--video-quality"},
                                     BadInput{"IntroVideoQualityOfAGif", "intro",
                                              [](const TempDir& dir) {
                                                // Now the output is a GIF, and the message must say
                                                // which kinds of recording the option is for instead
                                                // of complaining about the word.
                                                return std::vector<std::string>{
                                                    "--headless", "--video-quality", "small",
                                                    "--record", (dir.path() / "out.gif").string()};
                                              },
                                              64, "--video-quality is for MP4 and WebM"},
                                     BadInput{"IntroUnknownChroma", "intro",
                                              [](const TempDir& dir) {
                                                // A WebM accepts the option, which leaves the value
                                                // "444" as the fault. The message has to name the
                                                // option.
                                                return std::vector<std::string>{
                                                    "--headless", "--chroma", "444", "--record",
                                                    (dir.path() / "out.webm").string()};
                                              },
                                              64, "--chroma"},
                                     BadInput{"IntroFullChromaOfAWebp", "intro",
                                              [](const TempDir& dir) {
                                                // The counterpart of the row before: "full" goes
                                                // with a WebP, and the refusal has to be about the
                                                // kind of file.
                                                return std::vector<std::string>{
                                                    "--headless", "--chroma", "full", "--record",
                                                    (dir.path() / "out.webp").string()};
                                              },
                                              64, "--chroma is for MP4 and WebM"},
                                     BadInput{"IntroRateOutOfRange", "intro",
                                              [](const TempDir& dir) {
                                                // Half a frame per second lies just below the lower
                                                // limit of 1. The output is an MP4, so the GIF rule
                                                // above does not come into it.
                                                return std::vector<std::string>{
                                                    "--headless", "--rate", "0.5", "--record",
                                                    (dir.path() / "out.mp4").string()};
                                              },
                                              64, "1 to 1000"},
                                     BadInput{"IntroRecordingIntoEarlierFrames", "intro",
                                              [](const TempDir& dir) {
                                                // The folder exists and already holds something
                                                // named like a frame, so new frames would mix with
                                                // old ones. Its single byte is no PNG image, so the
                                                // refusal cannot depend on decoding it. Frame 7
                                                // without the frames before it shows that a lone
                                                // leftover is enough, even when the first frame's
                                                // name is free.
                                                fs::create_directory(dir.path() / "frames");
                                                dir.Write("frames/000007.png", {1});
                                                return std::vector<std::string>{
                                                    "--headless", "--record",
                                                    (dir.path() / "frames").string()};
                                              },
                                              73, "earlier recording"},
                                     BadInput{"IntroFromAnEndlessDevice", "intro",
                                              [](const TempDir&) {
                                                // Reading this device never reaches an end, so a
                                                // program that first read its whole input would hang
                                                // or run out of memory. Its bytes are all zero, so
                                                // the first two cannot be the MZ signature, and the
                                                // answer has to come from a limited read.
                                                return std::vector<std::string>{"/dev/zero"};
                                              },
                                              65, "no MZ signature"},
                                     // One rule of what a file is, for both players: a DOS program
                                     // of neither kind plays after a warning, --strict refuses it,
                                     // and a file cut before its player's part is called cut short.
                                     BadInput{"IntroStrictGivenNeitherKind", "intro",
                                              File("big.exe",
                                                   testing_support::PlainDosProgram(200 * 1024),
                                                   {"--strict"}),
                                              65, "(a DOS program of another kind) (--strict)"},
                                     BadInput{"IntroCutShort", "intro",
                                              File("cut.exe",
                                                   testing_support::CutAfter(PlainIntro(), 100224)),
                                              65,
                                              "an intro cut short: the file ends 100000 bytes "
                                              "into"},
                                     BadInput{"ShowpicStrictGivenNeitherKind", "showpic",
                                              File("big.exe",
                                                   testing_support::PlainDosProgram(200 * 1024),
                                                   {"--strict"}),
                                              65, "(a DOS program of another kind) (--strict)"},
                                     BadInput{
                                         "ShowpicCutShort", "showpic",
                                         File("cut.exe", testing_support::CutAfter(SmallPicture(),
                                                                                   2048)),
                                         65,
                                         "a self-displaying picture cut short"},
                                     BadInput{"ShowpicEmpty",
                                              "showpic", File("e.exe", {}), 65, "empty"},
                                     BadInput{"ShowpicRecordingNamedPng", "showpic",
                                              [](const TempDir& dir) {
                                                // The extension is in upper case and still has to be
                                                // recognised as PNG. For a single picture the
                                                // message must point to --screenshot, where intro's
                                                // answer to the same mistake gives a refresh number.
                                                return std::vector<std::string>{
                                                    "--headless", "--record",
                                                    (dir.path() / "out.PNG").string()};
                                              },
                                              64, "--screenshot"},
                                     BadInput{"ShowpicPaddedPastMemory", "showpic",
                                              File("big.exe", PaddedTo(SmallPicture(), 900 * 1024)),
                                              65, "DOS has only"},
                                     BadInput{"ShowpicInfoOfAnIntro", "showpic",
                                              File("intro.exe", PlainIntro(), {"--info"}), 65,
                                              "play it with intro"},
                                     BadInput{
                                         "PictureToolOntoItsInput", "picture-tool",
                                         [](const TempDir& dir) {
                                           // The path is kept because the same string serves as
                                           // input and as output.
                                           const auto path =
                                               dir.Write("p.exe", SmallPicture()).string();
                                           // The file is a good picture, so only the output being
                                           // the same file can bring the refusal. Exit code 64
                                           // puts this with the wrong arguments, not with the bad
                                           // files.
                                           return std::vector<std::string>{"to-pcx", path, path};
                                         },
                                         64, "is the input file"},
                                     BadInput{"PictureToolGivenAnIntro", "picture-tool",
                                              [](const TempDir& dir) {
                                                // The input is a good intro, and the output path is
                                                // free and writable, so the kind of the input is the
                                                // only thing wrong. The message has to name the
                                                // program that can play it.
                                                return std::vector<std::string>{
                                                    "to-pcx",
                                                    dir.Write("i.exe", PlainIntro()).string(),
                                                    (dir.path() / "o.pcx").string()};
                                              },
                                              65, "play it with intro"},
                                     BadInput{"ShowpicDirectory", "showpic",
                                              [](const TempDir& dir) {
                                                // The temporary folder itself is the input. It
                                                // exists, so the answer must be that it is a
                                                // directory and not that it is missing.
                                                return std::vector<std::string>{
                                                    dir.path().string()};
                                              },
                                              66, "is a directory"},
                                     BadInput{"ShowpicHeaderPastTheEnd", "showpic",
                                              File("a.exe", HeaderPastTheEnd()), 65, "claims"},
                                     BadInput{"ShowpicGivenAnIntro", "showpic",
                                              File("intro.exe", PlainIntro()), 65,
                                              "play it with intro"},
                                     BadInput{"ShowpicDepthZero", "showpic",
                                              [](const TempDir& dir) {
                                                // The picture is set with depth 4 first and the
                                                // field is overwritten after that, because
                                                // SetIndexedPicture takes a depth of its own. The
                                                // pixels therefore stay those of a proper picture,
                                                // and only the field is odd.
                                                formats::ShowpicBuilder builder;
                                                builder.SetIndexedPicture(
                                                    {16, 8, std::vector<uint8_t>(128, 3)}, 4);
                                                builder.SetWord(showpic::field::kDepth, 0);
                                                // A depth of 0 brings a warning and not a refusal,
                                                // so the picture is shown. No key is needed, as a
                                                // headless run without --keys ends the picture by
                                                // itself.
                                                return std::vector<std::string>{
                                                    "--headless",
                                                    dir.Write("d.exe", builder.Build()).string()};
                                              },
                                              0, "depth is 0"},
                                     BadInput{"ShowpicUnwritableScreenshot", "showpic",
                                              [](const TempDir& dir) {
                                                // The folder "no" does not exist, so the screenshot
                                                // cannot be written although the picture is good.
                                                // The message has to name the output file, not the
                                                // input.
                                                return std::vector<std::string>{
                                                    "--headless", "--screenshot",
                                                    (dir.path() / "no" / "s.png").string(),
                                                    dir.Write("p.exe", SmallPicture()).string()};
                                              },
                                              73, "s.png"},
                                     BadInput{"ShowpicExtractOfAnEmptyPicture", "showpic",
                                              [](const TempDir& dir) {
                                                formats::ShowpicBuilder builder;
                                                builder.SetIndexedPicture(
                                                    {16, 8, std::vector<uint8_t>(128, 3)}, 8);
                                                // Overwrites the height after the picture is set, so
                                                // the pixels are still there but the header says
                                                // that there are no rows. Showing a picture with an
                                                // odd field may pass with a warning, as with depth 0
                                                // above; extracting one with nothing in it has to
                                                // fail, and no file may be left under a temporary
                                                // name.
                                                builder.SetWord(showpic::field::kHeight, 0);
                                                return std::vector<std::string>{
                                                    "--extract", (dir.path() / "x.png").string(),
                                                    dir.Write("p.exe", builder.Build()).string()};
                                              },
                                              65, "height"}),
                         [](const auto& test) { return test.param.name; });

// A DOS program of neither kind plays in both players as they would read it, after a warning
// that comes first and says so; the data image's own problems may follow it.
TEST(NeitherKind, BothPlayersWarnFirstAndPlay) {
  TempDir dir;
  // One file serves both programs, so the two warnings differ only in the program's name and in
  // what the file is played as.
  const auto file = dir.Write("big.exe", testing_support::PlainDosProgram(200 * 1024)).string();
  // Each program is paired with the key that ends it: Esc for the intro and Enter for the picture.
  // Both come at refresh 2, which keeps the runs short.
  for (const auto& [program, key] :
       {std::pair{"intro", "esc@2"}, std::pair{"showpic", "enter@2"}}) {
    const auto r = RunProgram(program, {"--headless", "--keys", key, file});
    EXPECT_EQ(r.exit_code, 0) << program << ": " << r.err;
    // Compares the first line in full, so a warning about the data image that came before it would
    // fail the test, while later lines are left unchecked. If stderr has no line end, find returns
    // npos and substr takes the whole text, so the comparison still works. The program name is
    // wrapped in std::string because it is a plain character pointer, and comparing it directly
    // would compare addresses.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
              std::string(program) + ": " + file +
                  ": warning: neither an intro nor a self-displaying picture (a DOS program of "
                  "another kind); played as " +
                  (std::string(program) == "intro" ? "an intro" : "a picture") + " would read it")
        << r.err;
  }
}

}  // namespace
