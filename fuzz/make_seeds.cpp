// make_fuzz_seeds DIR: writes the seed corpora DIR/<target>/ from our own builders: intros in
// the standard layout and with broken fields, showpic files of every depth, coded and stored,
// in both header forms, cut short or odd on purpose, MZ headers that break each rule, and the
// settings files and PNG pictures the authoring kit writes for the built-in intro and pictures.
// Files it does not write (regression inputs added by hand) are left alone. The output is the
// same on every run.

#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/intro/demo_intro.hpp"
#include "formats/intro/intro_builder.hpp"
#include "formats/intro/intro_layout.hpp"
#include "formats/intro/script_writer.hpp"
#include "formats/showpic/demo_picture.hpp"
#include "formats/showpic/showpic_builder.hpp"
#include "formats/showpic/viewer_layout.hpp"
#include "fuzz/harness.hpp"
#include "host/program_file.hpp"
#include "platform/machine_profiles.hpp"
#include "platform/video/text_font.hpp"
#include "tools/kit/intro_folder.hpp"
#include "tools/kit/showpic_folder.hpp"

namespace {

namespace fs = std::filesystem;
namespace fi = intro::field;
namespace sf = showpic::field;

// Puts each seed at root/target/name, making the folder when needed, and keeps the totals that
// main prints. A seed of the same name is overwritten and other files in the folder stay, so names
// must differ within a target or the later seed replaces the earlier one while both are counted.
class SeedWriter {
 public:
  explicit SeedWriter(fs::path root) : root_(std::move(root)) {}

  void Write(std::string_view target, std::string_view name, std::span<const uint8_t> bytes) {
    const fs::path dir = root_ / target;
    fs::create_directories(dir);
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + (dir / name).string());
    ++count_;
    total_ += bytes.size();
  }
  int count() const { return count_; }
  std::size_t total() const { return total_; }

 private:
  fs::path root_;
  int count_ = 0;
  std::size_t total_ = 0;
};

// Looks the profile up by name so that the seeds don't depend on the table's order. An unknown
// name throws instead of falling back to another machine. The index must fit bits 0-3 of the
// machine byte, which is all that SplitShowpicInput reads back.
std::size_t MachineIndex(std::string_view name) {
  for (std::size_t i = 0; i < pc::kMachineProfiles.size(); ++i)
    if (pc::kMachineProfiles[i].name == name) return i;
  throw std::invalid_argument("no machine " + std::string(name));
}

// ---- intro ----------------------------------------------------------------------------------

void SetScript(formats::IntroBuilder& builder, const std::vector<uint8_t>& script) {
  // Blanks the whole field first, so that nothing of the builder's default script is left behind a
  // shorter one. A script longer than the field is cut at its end.
  auto field = builder.Bytes(fi::kScrollScript);
  std::fill(field.begin(), field.end(), ' ');
  builder.SetBytes(fi::kScrollScript,
                   std::span(script).first(std::min(script.size(), field.size())));
}

// Every block starts from a fresh builder, so the fields one seed breaks don't carry over into the
// next. Blocks that start from DemoIntroBuilder change the built-in intro; the others change the
// builder's plain defaults.
void WriteIntroSeeds(SeedWriter& out) {
  out.Write("intro", "standard.exe", formats::IntroBuilder().Build());
  out.Write("intro", "builtin.exe", formats::BuildDemoIntro(nullptr));

  {  // Tiles both ways, rows 10-15 in the tables; the start-up screen fades in 256 steps.
    formats::IntroBuilder b = formats::DemoIntroBuilder(nullptr);
    b.SetByte(fi::kPreEffect, 2);
    b.SetByte(fi::kFadeOutSteps, 0);
    b.SetByte(fi::kEntryEffect, 3);
    b.SetByte(fi::kExitEffect, 3);
    // Changes every seventh entry to a value from A0h to FFh, whose high digit is the row 10-15:
    // entry 91 gets FBh, and entry 98 wraps round to A2h (98 % 60h = 2).
    for (uint32_t i = 0; i < 160; i += 7) b.SetByte(fi::kEntryTileOrder, 0xA0 + i % 0x60, i);
    for (uint32_t i = 0; i < 160; i += 5) b.SetByte(fi::kExitTileOrder, 0xFF, i);
    out.Write("intro", "tiles.exe", b.Build());
  }
  {  // Slides at speeds that need help to end.
    formats::IntroBuilder b = formats::DemoIntroBuilder(nullptr);
    b.SetByte(fi::kEntryEffect, 4);
    b.SetWord(fi::kEntrySlideSpeed, 7);
    b.SetByte(fi::kExitEffect, 4);
    // As a signed word FFFDh is -3, so this speed runs backwards where it is read as signed.
    b.SetWord(fi::kExitSlideSpeed, 0xFFFD);
    out.Write("intro", "slides.exe", b.Build());
  }
  {  // A fade-in of 256 steps; exit text without "$", end screen count past the screen.
    formats::IntroBuilder b = formats::DemoIntroBuilder(nullptr);
    b.SetByte(fi::kEntryEffect, 2);
    b.SetByte(fi::kFadeInSteps, 0);
    b.SetByte(fi::kExitEffect, 2);
    // Overwrites every byte of the field, so no "$" is left inside it to end the text.
    for (uint32_t i = 0; i < fi::kExitText.count; ++i) b.SetByte(fi::kExitText, 'x', i);
    b.SetWord(fi::kEndScreenBytes, 0xFFFF);
    out.Write("intro", "fade-in-256.exe", b.Build());
  }
  {  // Every script command, each past its limits at least once.
    formats::IntroBuilder b;
    b.SetByte(fi::kEntryEffect, 1);
    b.SetByte(fi::kExitEffect, 1);
    formats::ScriptWriter script;
    script.Text("RANGES ");
    // The values reach 200 and 208 at i = 20, so they still fit a byte; the third one cycles
    // through 0, 1 and 2.
    for (int i = 0; i < 21; ++i)
      script.DefineRange(static_cast<uint8_t>(10 * i), static_cast<uint8_t>(10 * i + 8),
                         static_cast<uint8_t>(i % 3));
    // Here the second value lies below the first, the reverse of the order the loop above keeps.
    script.DefineRange(40, 30, 1).Text("AB").RemoveRangeRestore().RemoveRange();
    script.CopyPalette(0, 100, 200).CopyPalette(9, 9, 0).CopyPalette(20, 10, 5);
    script.SpeedUp(3).Text("FAST").SpeedDown(6).Text("SLOW").SpeedDown(2);
    // 25 removals outnumber the 22 definitions above, so some of them must meet an empty list.
    for (int i = 0; i < 25; ++i) script.RemoveRange();
    script.RemoveRangeRestore().Text("DONE").Restart();
    SetScript(b, script.bytes());
    out.Write("intro", "script-commands.exe", b.Build());
  }
  {  // A script without Restart: the reads run on through the rest of the image.
    formats::IntroBuilder b;
    b.SetByte(fi::kEntryEffect, 1);
    std::vector<uint8_t> script(fi::kScrollScript.count);
    // The text is 22 characters long with its trailing space, so the modulo repeats it without a
    // gap and never picks up the literal's terminating zero. It fills the whole field, which
    // leaves none of SetScript's blanks.
    for (std::size_t i = 0; i < script.size(); ++i)
      script[i] = static_cast<uint8_t>("THE SCRIPT NEVER ENDS "[i % 22]);
    SetScript(b, script);
    b.SetWord(fi::kScrollSpeed, 5);
    out.Write("intro", "script-no-restart.exe", b.Build());
  }
  {  // A script that gives no glyph at all: the run halts on bad data.
    formats::IntroBuilder b;
    b.SetByte(fi::kEntryEffect, 1);
    // Restart has to come last: it sends the reader back to the start before it gets to the spaces
    // that SetScript leaves behind the script.
    SetScript(b, formats::ScriptWriter().RemoveRange().SpeedDown().Restart().bytes());
    out.Write("intro", "script-no-glyph.exe", b.Build());
  }
  {  // A scroller larger than its buffer, odd tables and ranges that break their rules.
    formats::IntroBuilder b;
    b.SetByte(fi::kEntryEffect, 0);
    b.SetByte(fi::kExitEffect, 9);
    b.SetByte(fi::kPreEffect, 7);
    b.SetWord(fi::kScrollRows, 50);
    b.SetWord(fi::kScrollColumns, 700);
    b.SetWord(fi::kGlyphWidth, 1);
    b.SetWord(fi::kScrollSpeed, 0xFFFD);
    // The sums outgrow a word on purpose and the cast wraps them: i = 15 gives 65455, i = 16 gives
    // 65552, stored as 16. Neighbouring columns can so lie at opposite ends of a segment.
    for (uint32_t i = 0; i < 700; ++i)
      b.SetWord(fi::kColumnOffsets, static_cast<uint16_t>(i * 97 + 64000), i);
    for (uint32_t i = 0; i < 50; ++i) b.SetWord(fi::kRowSteps, static_cast<uint16_t>(i * 331), i);
    // Runs down from FFFFh to 49980 at i = 255, so a glyph read from one of the first entries soon
    // passes the end of a 64 KB segment.
    for (uint32_t i = 0; i < 256; ++i)
      b.SetWord(fi::kGlyphOffsets, static_cast<uint16_t>(0xFFFF - i * 61), i);
    // The field holds an index, not a count, so the maximum less one puts every entry of the
    // tables filled below in use.
    b.SetWord(fi::kLastRange, intro::kMaxRanges - 1);
    // Each field breaks its rule at a different k. The DAC start passes 255 from k = 6; start and
    // end are equal at every fourth k and otherwise 300, 600 or 900 apart; the delay is 0 at every
    // third k; the countdown starts close to the top of a word.
    for (uint32_t k = 0; k < intro::kMaxRanges; ++k) {
      b.SetWord(fi::kRangeDacStart, static_cast<uint16_t>(250 + k), k);
      b.SetWord(fi::kRangeStart3, static_cast<uint16_t>(k * 40), k);
      b.SetWord(fi::kRangeEnd3, static_cast<uint16_t>(k * 40 + (k % 4) * 300), k);
      b.SetWord(fi::kRangeBytes, static_cast<uint16_t>(k * 77), k);
      b.SetWord(fi::kRangeDelay, static_cast<uint16_t>(k % 3), k);
      b.SetWord(fi::kRangeCountdown, static_cast<uint16_t>(0xFFF0 + k), k);
    }
    out.Write("intro", "odd-geometry.exe", b.Build());
  }
  {  // The file ends where the data areas do, before the end its page counts give.
    std::vector<uint8_t> file = formats::IntroBuilder().Build();
    // Header paragraphs are 16 bytes each, so this keeps the header and exactly kAreasEnd bytes of
    // load module. That is the least fuzz_intro goes on with; one byte less and it would return
    // before running the intro.
    file.resize(std::size_t{formats::IntroBuilder::kHeaderParagraphs} * 16 + intro::kAreasEnd);
    out.Write("intro", "truncated.exe", file);
  }
}

// ---- showpic --------------------------------------------------------------------------------

// A small picture whose values use every bit of `depth`.
formats::IndexedImage Pattern(uint16_t width, uint16_t height, int16_t depth) {
  formats::IndexedImage image;
  image.width = width;
  image.height = height;
  // Depth 3 gives 8 colours and depth 4 gives 16. From depth 8 up the count stays at 256, as a
  // pixel is one byte.
  const int colours = depth >= 8 ? 256 : 1 << depth;
  // The sum mixes steps of three columns, steps of two rows and an XOR of both, so errors in
  // either direction show. At depth 4 the pixel x = 4, y = 3 is (7 + 3 + 7) % 16 = 1.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.pixels.push_back(static_cast<uint8_t>(((x / 3) * 7 + (y / 2) * 3 + (x ^ y)) % colours));
  return image;
}

// Returns the builder rather than the file, so that a caller can still break single fields before
// Build. The default width of 43 is no multiple of 8, which leaves the last byte of a one-bit line
// partly used (43 = 5 * 8 + 3).
formats::ShowpicBuilder PatternPicture(int16_t depth, uint16_t compression,
                                       formats::MzHeaderForm form = formats::MzHeaderForm::kShort,
                                       uint16_t width = 43, uint16_t height = 21) {
  formats::ShowpicBuilder b;
  std::vector<uint8_t> palette(768);
  // 37 is odd, so 256 entries in a row hold every byte value once, those above the 63 of a six-bit
  // VGA DAC included; entry 7 is 270, stored as 14.
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint8_t>(i * 37 + 11);
  b.SetPalette(palette);
  b.SetIndexedPicture(Pattern(width, height, depth), depth, compression);
  b.SetHeaderForm(form);
  return b;
}

constexpr uint16_t kStored = 0;
constexpr uint16_t kCoded = showpic::kCompressionRle;

// Wraps the file in the layout fuzz_showpic splits again. The tail must not hold a zero byte,
// since the first one ends it and the rest would be read as the file. Without press_enter the run
// stops at the viewer's first key wait.
void WriteShowpic(SeedWriter& out, std::string_view name, std::string_view machine,
                  bool press_enter, std::string_view tail, std::span<const uint8_t> file) {
  out.Write("showpic", name,
            fuzz::JoinShowpicInput(MachineIndex(machine), press_enter, tail, file));
}

void WriteShowpicSeeds(SeedWriter& out) {
  using formats::MzHeaderForm;
  // Kept in a variable because the truncated seed below is cut from the same file.
  const auto demo8 = formats::DemoPictureBuilder(nullptr, 8).Build();
  WriteShowpic(out, "vga-d8-coded", "vga", true, "", demo8);
  WriteShowpic(out, "ega-d4-coded", "ega", true, "",
               formats::DemoPictureBuilder(nullptr, 4).Build());
  WriteShowpic(out, "hercules-d1-coded", "hercules", true, "",
               formats::DemoPictureBuilder(nullptr, 1).Build());
  WriteShowpic(out, "vga-d8-stored-long", "vga", false, " /VGA",
               PatternPicture(8, kStored, MzHeaderForm::kLong).Build());
  WriteShowpic(out, "vga-d4-stored-ega", "vga", false, " /ega", PatternPicture(4, kStored).Build());
  WriteShowpic(out, "cga-d1-stored-long", "cga", true, " /CGA",
               PatternPicture(1, kStored, MzHeaderForm::kLong).Build());
  // Two spaces, mixed case and a letter too many put the option parser to work, not just the
  // picture.
  WriteShowpic(out, "egamono-d2-coded", "ega-mono", true, "  /Egax",
               PatternPicture(2, kCoded).Build());
  WriteShowpic(out, "vgamono-no-card", "vga-mono", false, "", PatternPicture(1, kCoded).Build());
  WriteShowpic(out, "ega-d8-wrong-card", "ega", false, "", PatternPicture(8, kCoded).Build());
  WriteShowpic(out, "vga-version", "vga", false, " /VER", PatternPicture(8, kCoded).Build());
  WriteShowpic(out, "egamono-help", "ega-mono", false, "   ?", PatternPicture(1, kCoded).Build());
  {  // The picture data end half way: the rest reads as zero memory.
    std::vector<uint8_t> cut = demo8;
    // The mean of the file's size and the place 0x40 + kPictureDataOffset: with data from 1000 in
    // a file of 3000 bytes, the cut falls at 2000.
    cut.resize((cut.size() + 0x40 + showpic::kPictureDataOffset) / 2);
    WriteShowpic(out, "vga-d8-truncated", "vga", true, "", cut);
  }
  {  // Depth 0: four planes with a warning.
    auto b = PatternPicture(4, kCoded);
    // Set after the picture is built in, so only the header's depth changes and the data stay laid
    // out for depth 4.
    b.SetWord(sf::kDepth, 0);
    WriteShowpic(out, "vga-depth0", "vga", true, "", b.Build());
  }
  // Depth 3; a tab before the option is no space, so the machine is asked.
  WriteShowpic(out, "vga-d3-tab-tail", "vga", true, "\t/her", PatternPicture(3, kCoded).Build());
  {  // Height 0; a wide picture whose lines are clipped; odd run codes (C0h, runs past the end).
    auto b = PatternPicture(8, kCoded, MzHeaderForm::kShort, 700, 3);
    WriteShowpic(out, "vga-d8-wide", "vga", true, "", b.Build());
    // The same 700-pixel picture again with only the header's height changed, so its data are
    // still there behind a height of 0.
    b.SetWord(sf::kHeight, 0);
    WriteShowpic(out, "vga-height0", "vga", true, "", b.Build());
    formats::ShowpicBuilder odd = PatternPicture(8, kCoded, MzHeaderForm::kShort, 16, 4);
    // Replaces the coded pixels only; the header goes on promising 16 by 4.
    odd.SetPictureData({0xC0, 0x55, 0xFF, 0x01, 0xC3, 0x02, 0x07, 0xC0, 0xC0, 0xE0, 0x09, 0x10});
    WriteShowpic(out, "vga-odd-codes", "vga", true, "", odd.Build());
  }
}

// ---- extract --------------------------------------------------------------------------------

void WriteExtractSeeds(SeedWriter& out) {
  using formats::MzHeaderForm;
  // These files go in bare, without a machine byte or tail, because fuzz_extract takes its whole
  // input as the executable. The long header form is paired with stored lines here, so both header
  // forms and both codings occur at each of these depths.
  for (int16_t depth : {8, 4, 1}) {
    const std::string d = std::to_string(depth);
    out.Write("extract", "d" + d + "-coded.exe", PatternPicture(depth, kCoded).Build());
    out.Write("extract", "d" + d + "-stored-long.exe",
              PatternPicture(depth, kStored, MzHeaderForm::kLong).Build());
  }
  out.Write("extract", "d2-coded.exe", PatternPicture(2, kCoded).Build());
  out.Write("extract", "d3-stored.exe", PatternPicture(3, kStored).Build());
  {
    std::vector<uint8_t> cut = PatternPicture(8, kCoded).Build();
    // The header still describes the full picture, so the decoder runs out of data; fuzz_extract
    // then checks that DataEndEarly and Decode's own result agree on it.
    cut.resize(cut.size() - 200);
    out.Write("extract", "d8-truncated.exe", cut);
  }
  {
    auto b = PatternPicture(8, kStored);
    // FFF0h is -16 as a signed word, hence the seed's name.
    b.SetWord(sf::kBytesPerLine, 0xFFF0);
    out.Write("extract", "d8-negative-line.exe", b.Build());
    // The builder still has the line length set above, so depth0.exe carries both odd values.
    b.SetWord(sf::kDepth, 0);
    out.Write("extract", "depth0.exe", b.Build());
  }
}

// ---- mz -------------------------------------------------------------------------------------

std::vector<uint8_t> MzHeader(uint16_t last_page, uint16_t pages, uint16_t header_paragraphs,
                              std::size_t file_bytes, std::string_view signature = "MZ") {
  // Fields not written below stay zero. The caller's numbers go in unchecked, as most of the seeds
  // need a header that contradicts itself or the file's real size.
  std::vector<uint8_t> file(file_bytes, 0);
  auto word = [&](std::size_t at, uint16_t v) {
    // Words are little-endian, and one that doesn't fit whole is dropped: a 20-byte file has no
    // room for the word at 18h.
    if (at + 1 < file.size()) {
      file[at] = static_cast<uint8_t>(v);
      file[at + 1] = static_cast<uint8_t>(v >> 8);
    }
  };
  for (std::size_t i = 0; i < signature.size() && i < file.size(); ++i)
    file[i] = static_cast<uint8_t>(signature[i]);
  word(0x02, last_page);
  word(0x04, pages);
  word(0x08, header_paragraphs);
  word(0x18, 0x1C);
  // Gives the load module bytes that differ from the zeros of the header. With 64 header
  // paragraphs in a 600-byte file the loop would start at 1024, so it writes nothing.
  for (std::size_t i = std::size_t{header_paragraphs} * 16; i < file.size(); ++i)
    file[i] = static_cast<uint8_t>(i * 13);
  return file;
}

// An MZ file's size is its pages of 512 bytes, the last one holding only last_page bytes unless
// that is 0. So small.exe is consistent: 80 bytes in one page, 32 of them header, 48 of load
// module.
void WriteMzSeeds(SeedWriter& out) {
  out.Write("mz", "empty.exe", std::vector<uint8_t>{});
  out.Write("mz", "small.exe", MzHeader(80, 1, 2, 80));
  out.Write("mz", "zm-signature.exe", MzHeader(100, 1, 2, 100, "ZM"));
  out.Write("mz", "no-signature.exe", MzHeader(100, 1, 2, 100, "PK"));
  out.Write("mz", "header-cut.exe", MzHeader(0, 0, 0, 20));
  // One byte more than a page can hold.
  out.Write("mz", "last-page-513.exe", MzHeader(513, 1, 2, 600));
  out.Write("mz", "header-past-file.exe", MzHeader(0, 3, 64, 600));
  // The page counts end the file at byte 16, inside its own header of 64 bytes.
  out.Write("mz", "pages-before-header.exe", MzHeader(16, 1, 4, 600));
  out.Write("mz", "no-pages.exe", MzHeader(0, 0, 2, 64));
  // 20 full pages promise 10240 bytes, of which 1500 are there.
  out.Write("mz", "module-cut.exe", MzHeader(0, 20, 2, 1500));
  out.Write("mz", "showpic-short.exe", PatternPicture(1, kCoded).Build());
  out.Write("mz", "showpic-long.exe",
            PatternPicture(4, kStored, formats::MzHeaderForm::kLong).Build());
  out.Write("mz", "intro.exe", formats::IntroBuilder().Build());
}

// The files the kit writes for the built-in intro and pictures, as `new` and `unpack` write
// them: settings files and PNG pictures.
struct KitFolder {
  std::string settings;
  // File name without its extension, then the file's bytes; sorted by name.
  std::vector<std::pair<std::string, std::vector<uint8_t>>> pngs;
};

// A file that can't be opened comes back empty, without an error.
std::vector<uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lets the kit unpack into a temporary folder and reads back what it wrote, so the seeds have the
// very form the kit's readers meet. The process id in the folder's name keeps two runs at the same
// time apart.
KitFolder UnpackedFolder(const host::ProgramFile& file, bool intro) {
  const fs::path folder =
      fs::temp_directory_path() / ("make_fuzz_seeds." + std::to_string(getpid()));
  // PNG files left in a folder of the same name would otherwise be picked up by the scan below.
  fs::remove_all(folder);
  const auto unpacked = intro ? tools::kit::UnpackIntro(file, folder, {})
                              : tools::kit::UnpackShowpic(file, folder, {});
  if (!unpacked) throw std::runtime_error(unpacked.error().line);
  KitFolder kit;
  const auto settings = ReadAll(folder / (intro ? "intro.toml" : "picture.toml"));
  kit.settings.assign(settings.begin(), settings.end());
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".png")
      kit.pngs.emplace_back(entry.path().stem().string(), ReadAll(entry.path()));
  fs::remove_all(folder);
  // Directory order is unspecified; sorting keeps the output the same on every run.
  std::ranges::sort(kit.pngs);
  return kit;
}

// A view, not a copy: the text must outlive the span.
std::span<const uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Every form of TOML a person might write into a settings file.
struct TomlForm {
  std::string_view name, text;
};
// The first entry is a raw string, so its backslashes reach the settings reader as TOML escapes;
// in the others C++ resolves them first.
constexpr TomlForm kTomlForms[] = {
    {"strings", R"([texts]
basic = "a\tb\u00E9\""
literal = 'c:\x'
multi = """
one\
  two""""
raw = '''
x''''
)"},
    {"dotted", "picture.depth = 4\n\"quoted key\".x = 1\n[a.b.'c d']\ne.f = true\n"},
    {"values",
     "[v]\nf = 1.5e3\nh = 0x1F\nd = 1979-05-27T07:32:00Z\nl = [1, [2, [3]], {a = 1}]\n"
     "n = -inf\nt = { x = 1, y.z = \"w\" }\n"},
    {"tables", "\xEF\xBB\xBF# a comment \xC2\xA7\n[[t]]\na = 1\n[[t]]\na = 2\n[t.sub]\nb = 'x'\n"},
};

// An interlaced PNG, which the kit's own writer never makes, in true colour.
std::vector<uint8_t> InterlacedPng(int width, int height) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep bytes, png_size_t count) {
        // The pointer given to png_set_write_fn comes back here, so libpng's output lands in `out`
        // instead of a file.
        auto* to = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
        to->insert(to->end(), bytes, bytes + count);
      },
      nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<uint8_t> row(static_cast<std::size_t>(width) * 3);
  const int passes = png_set_interlace_handling(png);
  // For Adam7 there are 7 passes, and libpng wants the complete image in each, picking out the
  // pixels that belong to the pass. The rows must therefore be the same every time.
  for (int pass = 0; pass < passes; ++pass)
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x)
        for (int c = 0; c < 3; ++c)
          row[static_cast<std::size_t>(3 * x + c)] = static_cast<uint8_t>(x * (c + 1) + y * 7);
      png_write_row(png, row.data());
    }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// Feeds two targets from each unpacked folder: the settings file goes to fuzz_settings as it is,
// the pictures to fuzz_png behind a rule byte that has to match their size, or ReadPng would
// refuse them.
void WriteKitSeeds(SeedWriter& out) {
  const pc::TextFont* font = &pc::TextFont::BuiltIn();
  const KitFolder intro =
      UnpackedFolder({"", "built-in intro", formats::BuildDemoIntro(font)}, true);
  out.Write("settings", "intro.toml", Bytes(intro.settings));
  // fuzz_png: a rule byte, then the PNG (fuzz_png.cpp).
  const auto png_seed = [&](const std::string& name, int rule, std::span<const uint8_t> png) {
    std::vector<uint8_t> input{static_cast<uint8_t>(rule)};
    input.insert(input.end(), png.begin(), png.end());
    out.Write("png", name, input);
  };
  // Rule 0 takes exactly 320x200; the font sheet has fewer rows and needs rule 1, which takes any
  // height up to 200.
  for (const auto& [name, png] : intro.pngs)
    png_seed("intro-" + name + ".bin", name == "font" ? 1 : 0, png);
  for (const int16_t depth : {8, 4, 1}) {
    const std::string form = "picture-d" + std::to_string(depth);
    const KitFolder picture = UnpackedFolder(
        {"", "built-in picture", formats::DemoPictureBuilder(font, depth).Build()}, false);
    out.Write("settings", form + ".toml", Bytes(picture.settings));
    // Caller 2 in bits 0-1 and depth - 1 in bits 2-4: depth 4 gives 2 | 12 = 14. The seed is named
    // after the depth alone, which counts on one PNG per folder.
    for (const auto& [name, png] : picture.pngs) png_seed(form + ".bin", 2 | (depth - 1) << 2, png);
  }
  // 2 | 28 = 30, a picture folder's rule at depth 8.
  png_seed("interlaced-rgb.bin", 2 | 7 << 2, InterlacedPng(37, 11));
  for (const TomlForm& form : kTomlForms)
    out.Write("settings", std::string(form.name) + ".toml", Bytes(form.text));
}

}  // namespace

int main(int argc, char** argv) {
  constexpr const char* kUsage =
      "usage: make_fuzz_seeds DIR   (DIR/<target>/ gets the seeds; fuzz/corpus)\n";
  const std::string_view first = argc > 1 ? argv[1] : "";
  // Asked-for help goes to standard output with status 0, whatever follows it; the same text after
  // a mistake goes to standard error with status 64.
  if (first == "--help" || first == "-h") {
    std::cout << kUsage;
    return 0;
  }
  // An option it does not know is a mistake, not a folder to make.
  if (argc != 2 || first.empty() || first.front() == '-') {
    std::cerr << kUsage;
    return 64;
  }
  // The first failure ends the run with status 1, and seeds written up to then stay in place. The
  // writers share one SeedWriter, so the totals cover all targets.
  try {
    SeedWriter out{fs::path(argv[1])};
    WriteMzSeeds(out);
    WriteIntroSeeds(out);
    WriteShowpicSeeds(out);
    WriteExtractSeeds(out);
    WriteKitSeeds(out);
    std::cout << "make_fuzz_seeds: " << out.count() << " seeds, " << out.total() << " bytes in "
              << argv[1] << "\n";
  } catch (const std::exception& e) {
    std::cerr << "make_fuzz_seeds: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
