// Folders from anywhere: settings files and PNG pictures made to hurt the reader (keys of
// 200,000 parts, characters that lead the TOML parser astray, a PNG header that claims a
// gigabyte, a picture no DOS can load) are refused by picture-tool pack with exit 65 and one
// line that names the file, or packed where they keep within the bounds. The programs run
// with their address space limited, outside the sanitizers, so that a reader which allocates
// for what a header claims fails here; the readers of a file too large to load say so.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "host/output/png_writer.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/write_bytes.hpp"
#include "tools/kit/png_file.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::Contents;
using testing_support::ProgramResult;
using testing_support::RunProgram;
using testing_support::TempDir;
using testing_support::WriteText;

#if defined(__SANITIZE_ADDRESS__)
// The sanitizers reserve terabytes of address space: no limit there.
const std::string kLimited;
#else
// About twice what the largest folder here needs to pack, a fraction of what the claims would cost.
const std::string kLimited = "ulimit -v 100000;";
#endif

std::string Repeat(std::string_view part, std::size_t count) {
  std::string out;
  out.reserve(part.size() * count);
  for (std::size_t i = 0; i < count; ++i) out += part;
  return out;
}

void AppendChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
  const auto word = [&](uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<uint8_t>(v >> shift));
  };
  word(static_cast<uint32_t>(data.size()));
  std::vector<uint8_t> typed(type, type + 4);
  typed.insert(typed.end(), data.begin(), data.end());
  png.insert(png.end(), typed.begin(), typed.end());
  word(static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

// A PNG whose header claims `width` x `height` in 8-bit RGB and whose data hold a few zeros:
// 65 bytes or so.
std::vector<uint8_t> ClaimingPng(uint32_t width, uint32_t height, bool interlaced = false) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  for (uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) header.push_back(static_cast<uint8_t>(v >> shift));
  header.insert(header.end(), {8, 2, 0, 0, static_cast<uint8_t>(interlaced ? 1 : 0)});
  AppendChunk(png, "IHDR", header);
  std::vector<uint8_t> zeros(16, 0), packed(64);
  uLongf packed_size = packed.size();
  compress(packed.data(), &packed_size, zeros.data(), zeros.size());
  packed.resize(packed_size);
  AppendChunk(png, "IDAT", packed);
  AppendChunk(png, "IEND", {});
  return png;
}

// An indexed picture of noise, which codes to about its own size.
void WriteNoisePng(const fs::path& path, int width, int height) {
  std::vector<pc::Rgb> palette(256);
  for (int i = 0; i < 256; ++i)
    palette[static_cast<std::size_t>(i)] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                                            static_cast<uint8_t>(i * 7)};
  host::PngRowWriter writer;
  ASSERT_TRUE(
      writer.Open(path, {width, height, palette, std::nullopt, host::PngPacking::kSmallest}));
  std::mt19937 random(7);
  std::vector<uint8_t> row(static_cast<std::size_t>(width));
  for (int y = 0; y < height; ++y) {
    for (uint8_t& p : row) p = static_cast<uint8_t>(random());
    ASSERT_TRUE(writer.WriteRow(row));
  }
  ASSERT_TRUE(writer.Commit());
}

struct HostileFolder {
  const char* name;
  bool picture;  // a showpic picture's folder, else an intro's
  // Changes the folder: its settings text (in and out) and its files.
  std::function<void(std::string& settings, const fs::path& folder)> change;
  int exit_code;
  std::string line;  // what the error line holds after "picture-tool: FOLDER/"
};

void Prepend(std::string& settings, const std::string& text) {
  settings = text + settings;
}

const HostileFolder kHostileFolders[] = {
    {"dotted_key_of_200000_parts", false,
     [](std::string& s, const fs::path&) { s += "[x]\n" + Repeat("a.", 199999) + "a = 1\n"; }, 65,
     "intro.toml line 194: a key or table name has more than 16 parts"},
    {"table_header_200000_deep", false,
     [](std::string& s, const fs::path&) { s += "[" + Repeat("a.", 199999) + "a]\n"; }, 65,
     "intro.toml line 193: a key or table name has more than 16 parts"},
    {"arrays_300_deep", false,
     [](std::string& s, const fs::path&) {
       s += "[x]\na = " + Repeat("[", 300) + Repeat("]", 300) + "\n";
     },
     65, "intro.toml line 194: arrays and tables nest more than 16 deep"},
    {"section_sign_first", false, [](std::string& s, const fs::path&) { Prepend(s, "§ = 1\n"); },
     65,
     "intro.toml line 1: a character outside ASCII stands outside a string (quote a name "
     "that has one)"},
    {"u_fdbb_first", false, [](std::string& s, const fs::path&) { Prepend(s, "\uFDBB\n"); }, 65,
     "intro.toml line 1: a character outside ASCII stands outside a string (quote a name "
     "that has one)"},
    {"larger_than_1_mib", false,
     [](std::string& s, const fs::path&) { s += "# " + Repeat("x", 1 << 20) + "\n"; }, 65,
     "intro.toml: is larger than 1 MiB, more than a settings file may hold"},
    {"non_ascii_and_dots_where_they_belong", false,
     [](std::string& s, const fs::path&) {
       Prepend(s, "\xEF\xBB\xBF# § \uFDBB a.b.c.d.e.f.g.h.i.j.k.l.m.n.o.p.q [[[[[[[[[[[[[[[[[\n");
       // The banner's 32 bytes: a code page 437 character and a text of 17 parts.
       const std::string banner = "banner = \"";
       s.replace(s.find(banner) + banner.size(), 32, "§" + Repeat(".a", 15) + ".");
     },
     0, ""},
    {"intro_picture_claiming_16384x16384", false,
     [](std::string&, const fs::path& folder) {
       testing_support::WriteBytes(folder / "picture.png", ClaimingPng(16384, 16384));
     },
     65, "picture.png: the picture is 16384x16384; an intro's is 320x200"},
    {"glyph_sheet_claiming_16384x16384", false,
     [](std::string&, const fs::path& folder) {
       testing_support::WriteBytes(folder / "font.png", ClaimingPng(16384, 16384));
     },
     65, "font.png: the sheet is 16384x16384; a glyph sheet is 320 wide and at most 200 rows high"},
    {"picture_claiming_16384x16384", true,
     [](std::string&, const fs::path& folder) {
       testing_support::WriteBytes(folder / "picture.png", ClaimingPng(16384, 16384));
     },
     65,
     "picture.png: the picture is 16384x16384; at depth 8, coded, its lines take at least "
     "8552448 bytes, and a file that loads has room for 585040"},
    {"picture_claiming_the_largest_size_a_file_holds", true,
     [](std::string& s, const fs::path& folder) {
       // At depth 1 a coded line of 16384 pixels takes 66 bytes: 8800 lines fit.
       s.replace(s.find("depth = 8"), 9, "depth = 1");
       testing_support::WriteBytes(folder / "picture.png", ClaimingPng(16384, 8800));
     },
     65, "picture.png: is a damaged PNG picture: Not enough image data"},
    {"interlaced_picture_claiming_the_largest_size", true,
     [](std::string& s, const fs::path& folder) {
       // At depth 1 a coded line of 16384 pixels takes 66 bytes: 8800 lines fit.
       s.replace(s.find("depth = 8"), 9, "depth = 1");
       testing_support::WriteBytes(folder / "picture.png", ClaimingPng(16384, 8800, true));
     },
     65, "picture.png: is a damaged PNG picture: Not enough image data"},
    {"picture_that_codes_past_what_loads", true,
     [](std::string&, const fs::path& folder) {
       WriteNoisePng(folder / "picture.png", 1024, 1024);
     },
     65,
     "no player can load the packed file: the load module is 1313418 bytes; DOS has only "
     "589824 bytes free below the display memory for a program; --allow-broken writes it all "
     "the same"},
};

class HostileFolderPack : public ::testing::TestWithParam<HostileFolder> {};

TEST_P(HostileFolderPack, IsRefusedWithOneLineOrPacked) {
  const HostileFolder& c = GetParam();
  TempDir dir;
  const fs::path folder = dir.path() / "f";
  std::vector<std::string> args = {"new", folder.string()};
  if (c.picture) args.insert(args.begin() + 1, "--picture");
  ASSERT_EQ(RunProgram("picture-tool", args).exit_code, 0);
  const fs::path settings_path = folder / (c.picture ? "picture.toml" : "intro.toml");
  std::string settings = Contents(settings_path);
  c.change(settings, folder);
  WriteText(settings_path, settings);

  const ProgramResult packed = RunProgram(
      "picture-tool", {"pack", folder.string(), (dir.path() / "out.exe").string()}, kLimited);
  EXPECT_EQ(packed.exit_code, c.exit_code) << packed.err;
  if (c.exit_code == 0) return;
  const std::string prefix =
      "picture-tool: " + (c.line.starts_with("no player") ? std::string() : folder.string() + "/");
  EXPECT_EQ(packed.err, prefix + c.line + "\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileFolderPack, ::testing::ValuesIn(kHostileFolders),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(HostileFolderPack, AFileTooLargeToLoadIsCalledSoByEveryReader) {
  TempDir dir;
  const fs::path folder = dir.path() / "f", file = dir.path() / "big.exe";
  ASSERT_EQ(RunProgram("picture-tool", {"new", "--picture", folder.string()}).exit_code, 0);
  WriteNoisePng(folder / "picture.png", 1024, 1024);
  const ProgramResult packed = RunProgram(
      "picture-tool", {"pack", "--allow-broken", folder.string(), file.string()}, kLimited);
  ASSERT_EQ(packed.exit_code, 0) << packed.err;
  EXPECT_NE(packed.err.find("warning: no player can load the packed file"), std::string::npos);

  const std::string too_large =
      ": " + file.string() +
      ": is too large to load: the load module is 1313418 bytes; DOS has only 589824 bytes free "
      "below the display memory for a program\n";
  const struct {
    const char* program;
    std::vector<std::string> args;
  } kReaders[] = {
      {"showpic", {"--extract", (dir.path() / "x.png").string(), file.string()}},
      {"picture-tool", {"thumbnail", file.string(), (dir.path() / "t.png").string()}},
      {"picture-tool", {"to-pcx", file.string(), (dir.path() / "x.pcx").string()}},
  };
  for (const auto& reader : kReaders) {
    const ProgramResult run = RunProgram(reader.program, reader.args);
    EXPECT_EQ(run.exit_code, 65) << reader.args.front();
    EXPECT_EQ(run.err, reader.program + too_large) << reader.args.front();
  }
  const ProgramResult converted =
      RunProgram("picture-tool", {"convert", "--out", dir.path().string(), file.string()});
  EXPECT_EQ(converted.exit_code, 65);
  EXPECT_TRUE(converted.err.starts_with("picture-tool" + too_large)) << converted.err;

  const ProgramResult info = RunProgram("showpic", {"--info", file.string()});
  EXPECT_EQ(info.exit_code, 0);
  EXPECT_TRUE(
      info.out.starts_with("MZ header: 64 bytes, load module 1313418 bytes (too large "
                           "to load)\n"))
      << info.out;
}

// Interlaced pictures are read pass by pass and spread into place: the same pixels as the
// same picture without interlacing (both made by netpbm's pnmtopng).
TEST(HostilePng, AnInterlacedPictureReadsAsItsPlainTwin) {
  TempDir dir;
  std::string ppm = "P6\n37 11\n255\n";
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 37; ++x)
      ppm += {static_cast<char>(x * 7), static_cast<char>(y * 23), static_cast<char>(x ^ y)};
  WriteText(dir.path() / "in.ppm", ppm);
  const std::string in = (dir.path() / "in.ppm").string();
  for (const char* options : {"", "-interlace"})
    ASSERT_EQ(std::system(("pnmtopng " + std::string(options) + " '" + in + "' > '" + in + options +
                           ".png' 2>/dev/null")
                              .c_str()),
              0);
  const auto read = [&](const std::string& name) {
    const std::string bytes = Contents(name);
    auto png = tools::kit::ReadPng({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    EXPECT_TRUE(png) << png.error().message;
    return png ? png->pixels : std::vector<uint8_t>{};
  };
  const std::vector<uint8_t> plain = read(in + ".png");
  ASSERT_EQ(plain.size(), 37u * 11u * 4u);
  EXPECT_EQ(read(in + "-interlace.png"), plain);
  EXPECT_EQ(plain[4 * (3 * 37 + 5)], 5 * 7);  // x 5, y 3: red
}

}  // namespace
