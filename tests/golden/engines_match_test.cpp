// Our viewer's 8086 code (dos/viewer.asm) frame for frame against the C++ viewer: the same
// file, machine, command words and keys run through `showpic --engine file` (the file's own
// code on the emulated 8086) and `--engine built-in` give the same frames, screenshot,
// standard output and exit code. The cases: the golden picture runs (the built-in picture),
// and pictures the builder makes at every depth, with both line codings, smaller and larger
// than every screen, on every machine, with every command word. Every frame is compared:
// the 8086 spends emulated time on its instructions where the C++ viewer draws in no time, so
// a case fails if a refresh came while the 8086 still drew. One difference is expected: on a
// monochrome VGA or EGA without a Hercules card the detection polls the Hercules status until
// a BIOS tick falls inside one pass of the probe, and the time the 8086's instructions add
// moves the passes against the ticks, so its probe may end one tick (55 ms) later: the same
// text screen for a few more refreshes (docs/fidelity.md).

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "formats/showpic/showpic_builder.hpp"
#include "tests/golden/golden_cases.hpp"
#include "tests/golden/golden_digest.hpp"
#include "tests/support/picture_fixtures.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/temp_dir.hpp"

namespace golden {
namespace {

namespace fs = std::filesystem;

struct Picture {
  int16_t depth;
  uint16_t compression;
  uint16_t width, height;

  std::string Name() const {
    return std::to_string(depth) + (compression == showpic::kCompressionRle ? "rle" : "stored") +
           std::to_string(width) + "x" + std::to_string(height);
  }
};

// Files out of the ordinary, each on the edge of one of the viewer's choices: the builder
// makes a picture, then its header and lines are set as they stand here.
struct OddFile {
  const char* name;
  std::vector<uint8_t> (*make)();
};

std::vector<uint8_t> Repeat(std::vector<uint8_t> piece, std::size_t times) {
  std::vector<uint8_t> out;
  for (std::size_t i = 0; i < times; ++i) out.insert(out.end(), piece.begin(), piece.end());
  return out;
}

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// A coded picture of one byte a pixel whose lines are exactly `data`.
std::vector<uint8_t> CodedBytes(uint16_t width, uint16_t height, std::vector<uint8_t> data) {
  formats::ShowpicBuilder builder;
  builder.SetIndexedPicture(testing_support::Pattern(width, height, 8), 8);
  builder.SetPalette(testing_support::DistinctPalette());
  builder.SetPictureData(std::move(data));
  return builder.Build();
}

const OddFile kOddFiles[] = {
    // 40 codes of count 0 in a line of 40 stay short of its cut; 80 reach it, and the rest of
    // the line's codes are read as the next line's.
    {"count_zero_codes",
     [] {
       const auto literals = Repeat({0x11, 0x22}, 5);
       return CodedBytes(40, 3,
                         Join({literals, Repeat({0xC0, 0x99}, 40), Repeat({0x33}, 30), literals,
                               Repeat({0xC0, 0x99}, 80), Repeat({0x44}, 30), Repeat({0x55}, 40)}));
     }},
    // Codes that never reach the line's end: every line is cut after 2 x 320 + 64 bytes.
    {"endless_lines",
     [] {
       return CodedBytes(320, 200, Repeat({0xC0, 0x07}, 200 * 352));
     }},
    // A run of 63 that starts 10 before the end: its rest is dropped.
    {"run_past_the_line",
     [] {
       return CodedBytes(
           20, 2,
           Join({Repeat({0x01}, 10), {0xFF, 0xAA}, {0xC5, 0xD0}, {0x0F}, Repeat({0x02}, 14)}));
     }},
    // Lines of 32,767 bytes: the position passes 32,767 inside the last run and wraps round to
    // below copyWidth, where it writes again.
    {"lines_of_32767_bytes",
     [] {
       formats::ShowpicBuilder builder;
       builder.SetIndexedPicture(testing_support::Pattern(8, 2, 8), 8);
       builder.SetPalette(testing_support::DistinctPalette());
       (void)builder.Set("bytesPerLine", 0, 32767);
       (void)builder.Set("width", 0, 32767);
       builder.SetPictureData(Repeat(Join({Repeat({0xFF, 0x31}, 520), {0xFF, 0x47}}), 2));
       return builder.Build();
     }},
    {"height_0",
     [] {
       formats::ShowpicBuilder builder;
       builder.SetIndexedPicture(testing_support::Pattern(30, 5, 8), 8);
       (void)builder.Set("height", 0, 0);
       return builder.Build();
     }},
    // Depths below 1 are drawn as four planes.
    {"depth_0",
     [] {
       formats::ShowpicBuilder builder;
       builder.SetIndexedPicture(testing_support::Pattern(70, 30, 4), 4);
       builder.SetPalette(testing_support::DistinctPalette());
       (void)builder.Set("depth", 0, 0);
       return builder.Build();
     }},
    {"depth_minus_3_stored",
     [] {
       formats::ShowpicBuilder builder;
       builder.SetIndexedPicture(testing_support::Pattern(70, 30, 4), 4, 0);
       builder.SetPalette(testing_support::DistinctPalette());
       (void)builder.Set("depth", 0, 0xFFFD);
       return builder.Build();
     }},
    // The data end halfway through the lines: the rest is read from beyond the file.
    {"data_end_early",
     [] {
       formats::ShowpicBuilder builder;
       builder.SetIndexedPicture(testing_support::Pattern(320, 200, 8), 8);
       builder.SetPalette(testing_support::DistinctPalette());
       std::vector<uint8_t> data(builder.picture_data().begin(), builder.picture_data().end());
       data.resize(data.size() / 2);
       builder.SetPictureData(data);
       return builder.Build();
     }},
    // The stored dataOffset and signature are not read; a long MZ header changes nothing.
    {"odd_header_fields",
     [] {
       formats::ShowpicBuilder builder;
       builder.SetIndexedPicture(testing_support::Pattern(100, 60, 8), 8);
       (void)builder.Set("dataOffset", 0, 0x1234);
       (void)builder.Set("signature", 0, 0);
       builder.SetHeaderForm(formats::MzHeaderForm::kLong);
       return builder.Build();
     }},
};

struct EngineCase {
  std::string name;
  std::optional<Picture> picture;  // none: the built-in picture, or `odd`
  const OddFile* odd = nullptr;
  std::vector<std::string> options;
  std::vector<std::string> words;  // the command tail after the file
  bool probes = false;             // detection polls for a Hercules card that is not there
};

bool IsMonochrome(const std::string& machine) {
  return machine == "vga-mono" || machine == "ega-mono";
}
// Words that neither choose a card nor print: the viewer detects one.
bool Detects(const std::string& word) {
  return word.empty() || word == "/XYZ" || word == "/?";
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

std::string Plain(std::string text) {
  for (char& c : text)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return text;
}

constexpr const char* kMachines[] = {"vga", "vga-mono", "ega", "ega-mono", "cga", "hercules"};
// Smaller than every screen, and larger than every screen in both directions (a plane line
// of 100 bytes, a line of 800); both sizes end a line in the middle of a byte.
constexpr uint16_t kSizes[][2] = {{75, 41}, {801, 601}};
// Every word the viewer knows, in the forms it accepts, and some it does not.
constexpr const char* kWords[] = {"/CGA", "/EGA", "/VGA", "/HER",  "/VER", "?",
                                  "",     "/XYZ", "/ega", "/VGA2", "/?",   "?anything"};

std::vector<EngineCase> Cases() {
  std::vector<EngineCase> cases;
  // The golden picture runs.
  for (const Case& c : kCases) {
    if (std::string(c.program) != "showpic") continue;
    EngineCase e{std::string("golden_") + c.name, std::nullopt, nullptr, Words(c.options), {}};
    if (*c.keys != '\0') e.options.insert(e.options.end(), {"--keys", c.keys});
    const std::string options = c.options;
    e.probes = (options.find("vga-mono") != std::string::npos ||
                options.find("ega-mono") != std::string::npos) &&
               options.find("--tail") == std::string::npos;
    cases.push_back(e);
  }
  // Every depth and coding at both sizes on every machine, the card detected.
  for (int16_t depth : {1, 2, 3, 4, 8})
    for (uint16_t compression : {uint16_t{showpic::kCompressionRle}, uint16_t{0}})
      for (const auto& size : kSizes)
        for (const char* machine : kMachines) {
          const Picture picture{depth, compression, size[0], size[1]};
          cases.push_back({Plain(picture.Name() + "_" + machine),
                           picture,
                           nullptr,
                           {"--machine", machine, "--keys", "enter@2"},
                           {},
                           IsMonochrome(machine)});
        }
  // Every word on every machine, with a picture of one bit a pixel, which every card takes,
  // and one of a byte a pixel, which only the VGA takes.
  for (const Picture& picture : {Picture{1, showpic::kCompressionRle, 801, 601},
                                 Picture{8, showpic::kCompressionRle, 75, 41}})
    for (const char* word : kWords)
      for (const char* machine : kMachines)
        cases.push_back({Plain(picture.Name() + "_" + machine + "_word_" + word),
                         picture,
                         nullptr,
                         {"--machine", machine, "--keys", "enter@2"},
                         Words(word),
                         IsMonochrome(machine) && Detects(word)});
  // Each odd file on the VGA, as one byte a pixel or 16 colours, and on the EGA.
  for (const OddFile& odd : kOddFiles)
    for (const char* machine : {"vga", "ega"})
      cases.push_back({std::string("odd_") + odd.name + "_" + machine,
                       std::nullopt,
                       &odd,
                       {"--machine", machine, "--keys", "enter@2"},
                       {}});
  return cases;
}

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

struct EngineRun {
  Digest digest;
  std::string screenshot;  // its decoded pixels' hash, or "none"
  std::string err;
};

EngineRun RunEngine(const EngineCase& c, const std::string& engine, const fs::path& folder,
                    const std::optional<fs::path>& file) {
  const fs::path frames = folder / (engine + "-frames");
  const fs::path screenshot = folder / (engine + ".png");
  std::vector<std::string> args = {"--engine", engine};
  args.insert(args.end(), c.options.begin(), c.options.end());
  args.insert(args.end(), {"--headless", "--max-frames", "3000", "--record", frames.string(),
                           "--screenshot", screenshot.string()});
  if (file) {
    args.push_back(file->string());
    args.insert(args.end(), c.words.begin(), c.words.end());
  }
  const auto result = testing_support::RunProgram("showpic", args);
  const Recording recording = ReadRecording(frames);
  for (const auto& problem : recording.problems) ADD_FAILURE() << engine << ": " << problem;
  EngineRun run;
  run.digest.header = RunHeader(c.name, result.exit_code, result.out, FrameCount(recording.runs));
  run.digest.runs = recording.runs;
  run.err = result.err;
  if (fs::exists(screenshot)) {
    const DecodedImage image = DecodePng(screenshot);
    run.screenshot = std::to_string(image.width) + "x" + std::to_string(image.height) + " " +
                     Hex64(ImageHash(image));
  } else {
    run.screenshot = "none";
  }
  return run;
}

// The header lines but the one that begins with `key`.
std::vector<std::string> Without(const std::vector<std::string>& header, const std::string& key) {
  std::vector<std::string> kept;
  for (const auto& line : header)
    if (line.rfind(key, 0) != 0) kept.push_back(line);
  return kept;
}

// What a run showed, in order, however long each picture stayed.
std::vector<std::string> Pictures(const std::vector<FrameRun>& runs) {
  std::vector<std::string> pictures;
  for (const auto& run : runs) {
    const std::string picture = run.Line().substr(14);  // past "first-last "
    if (pictures.empty() || pictures.back() != picture) pictures.push_back(picture);
  }
  return pictures;
}

class EnginesMatch : public ::testing::TestWithParam<EngineCase> {};

TEST_P(EnginesMatch, SameFramesScreenshotOutputAndExitCode) {
  const EngineCase& c = GetParam();
  testing_support::TempDir dir;
  std::optional<fs::path> file;
  if (c.odd) {
    file = dir.path() / "PICTURE.EXE";
    WriteFile(*file, c.odd->make());
  } else if (c.picture) {
    formats::ShowpicBuilder builder;
    builder.SetIndexedPicture(
        testing_support::Pattern(c.picture->width, c.picture->height, c.picture->depth),
        c.picture->depth, c.picture->compression);
    builder.SetPalette(testing_support::DistinctPalette());
    file = dir.path() / "PICTURE.EXE";
    WriteFile(*file, builder.Build());
  }
  const EngineRun cpp = RunEngine(c, "built-in", dir.path(), file);
  const EngineRun eight086 = RunEngine(c, "file", dir.path(), file);
  EXPECT_NE(cpp.digest.header[1], "exit 75") << "the frame guard stopped the C++ viewer";
  EXPECT_EQ(eight086.screenshot, cpp.screenshot) << "screenshot";
  if (c.probes) {
    // The same exit code, output and pictures in the same order; the 8086's run may show the
    // text screen one BIOS tick (at most 4 refreshes) longer.
    EXPECT_EQ(Without(eight086.digest.header, "frames"), Without(cpp.digest.header, "frames"));
    EXPECT_EQ(Pictures(eight086.digest.runs), Pictures(cpp.digest.runs))
        << DescribeDifference(cpp.digest, eight086.digest);
    const auto frames = static_cast<int64_t>(FrameCount(eight086.digest.runs)) -
                        static_cast<int64_t>(FrameCount(cpp.digest.runs));
    EXPECT_TRUE(frames >= 0 && frames <= 4) << "the 8086's run has " << frames << " more frames";
    return;
  }
  if (eight086.digest.Text() != cpp.digest.Text())
    ADD_FAILURE() << "the 8086 viewer's run (+) differs from the C++ viewer's (-):\n"
                  << DescribeDifference(cpp.digest, eight086.digest) << "stderr of the 8086 run:\n"
                  << eight086.err;
}

INSTANTIATE_TEST_SUITE_P(Viewer, EnginesMatch, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<EngineCase>& param) {
                           return param.param.name;
                         });

}  // namespace
}  // namespace golden
