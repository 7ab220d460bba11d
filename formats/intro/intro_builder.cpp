/*
 * Assembles a complete intro in memory and turns it into a DOS executable. The constructor lays
 * the player's code at the start of the load module and then fills the data fields with standard
 * values; callers change them through the field view, Set() or the span from GlyphSheet(). All of
 * these work on the same module bytes, which Build() wraps in an MZ header. The constructor sets
 * glyph offsets but paints no glyphs, so the sheet's pixels are the caller's part.
 */
#include "formats/intro/intro_builder.hpp"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

#include "formats/intro/intro_player_code.hpp"
#include "formats/intro/script_commands.hpp"
#include "formats/mz_writer.hpp"

namespace formats {

namespace f = intro::field;

namespace {

// The offsets belong to consecutive indices from first_index on: the run at 41h has 18 entries and
// so covers "A" to "R".
struct GlyphRun {
  uint8_t first_index;
  std::vector<uint16_t> offsets;
};

// Sheet offsets (320 x row + column) of the standard font's glyphs.
const std::array<GlyphRun, 7> kStandardGlyphOffsets = {{
    {0x41, {1, 17, 35, 52, 69, 86, 103, 120, 137, 154, 171, 188, 205, 222, 239, 256, 273, 290}},
    {0x53, {5441, 5778, 5475, 5492, 5509, 5526, 5543, 5560}},
    {0x31, {5679, 5696, 5713, 5730}},
    {0x35, {10881, 10898, 10915, 10932, 10949}},
    {0x30, {10966}},
    {0x2D, {10983}},
    {0x27, {10999}},
}};
// Punctuation that is not in index order: ':' '!' ',' '(' ')' '.' and the blank.
constexpr std::array<std::pair<uint8_t, uint16_t>, 7> kStandardPunctuation = {{
    {0x3A, 5577},
    {0x21, 5594},
    {0x2C, 5611},
    {0x28, 5628},
    {0x29, 5646},
    {0x2E, 5982},
    {0x20, 11973},
}};

constexpr std::string_view kBanner = "INTRO BUILDER VERSION ONE BY US ";
// The banner must fill its 32-byte field exactly; the closing blank counts.
static_assert(kBanner.size() == 32);

// The standard end screen: a single-line frame at rows 0-3, columns 20-53, around two lines
// of credits; every other cell a blank in bright white.
void WriteStandardEndScreen(std::span<uint8_t> screen) {
  for (std::size_t cell = 0; cell < 2000; ++cell) {
    screen[2 * cell] = ' ';
    screen[2 * cell + 1] = 0x0F;
  }
  auto put = [&](int row, int column, uint8_t character, uint8_t attribute) {
    const std::size_t at = static_cast<std::size_t>(row * 80 + column) * 2;
    screen[at] = character;
    screen[at + 1] = attribute;
  };
  constexpr int kLeft = 20, kRight = 53;
  constexpr uint8_t kFrame = 0x08;
  put(0, kLeft, 0xDA, kFrame);
  put(0, kRight, 0xBF, kFrame);
  put(3, kLeft, 0xC0, kFrame);
  put(3, kRight, 0xD9, kFrame);
  for (int c = kLeft + 1; c < kRight; ++c) {
    put(0, c, 0xC4, kFrame);
    put(3, c, 0xC4, kFrame);
  }
  const std::array<std::pair<std::string_view, uint8_t>, 4> lines = {
      {{"  made with the ", 0x07},
       {"intro builder", 0x0F},
       {"    thanks for watching", 0x05},
       {" !", 0x0D}}};
  int column = kLeft + 1, row = 1;
  // A text moves whole to the next row if it would touch the right frame. The first two end before
  // column 50, and the third, 23 characters long, would reach 73, so it starts row 2.
  for (const auto& [text, attribute] : lines) {
    if (column + static_cast<int>(text.size()) > kRight) {
      column = kLeft + 1;
      ++row;
    }
    for (char c : text) put(row, column++, static_cast<uint8_t>(c), attribute);
  }
  for (int r = 1; r <= 2; ++r) {
    put(r, kLeft, 0xB3, kFrame);
    put(r, kRight, 0xB3, kFrame);
  }
}

}  // namespace

// Order matters where a later write overlays an earlier one, as in the reserved block and the
// script.
IntroBuilder::IntroBuilder() : FieldView(ModuleBuffer(intro::kLoadModuleBytes)) {
  std::vector<uint8_t>& module = store().bytes();
  // Code area: our player, which reads the three segments from its relocated words.
  const auto player = IntroPlayerCode();
  std::copy(player.begin(), player.end(), module.begin());

  SetBytes(f::kBanner, {reinterpret_cast<const uint8_t*>(kBanner.data()), kBanner.size()});
  SetWord(f::kScriptPos, 0xFFFF);
  SetWord(f::kReserved31, 0xFFFF);
  SetByte(f::kFadeOutSteps, 0x40);
  SetByte(f::kFadeInSteps, 0x40);
  SetByte(f::kReserved636, 0x03);
  SetWord(f::kReserved863A, 0xFFFE);
  SetWord(f::kSplitPos, 400);
  std::fill_n(Bytes(f::kReserved8670).begin(), 312, 0x0C);
  // Fills the last 3 of the field's 315 bytes, after the 312 set above.
  SetBytes(f::kReserved8670, std::array<uint8_t, 3>{'C', 'U', 'T'}, 312);
  // 23 pairs of line feed and carriage return take 46 bytes, and "$" fills the last four, so the
  // text has its end mark.
  for (uint32_t i = 0; i < 23; ++i) {
    SetByte(f::kExitText, 0x0A, 2 * i);
    SetByte(f::kExitText, 0x0D, 2 * i + 1);
  }
  for (uint32_t i = 46; i < 50; ++i) SetByte(f::kExitText, '$', i);
  SetByte(f::kPreEffect, 1);
  SetByte(f::kEntryEffect, 2);
  SetByte(f::kExitEffect, 2);
  // A speed of 1 divides 400 and is at least 1, so both slides come to an end.
  SetWord(f::kEntrySlideSpeed, 1);
  SetWord(f::kExitSlideSpeed, 1);
  // Reads as -1 in this signed field: no colour range is defined at the start.
  SetWord(f::kLastRange, 0xFFFF);
  SetWord(f::kScrollRows, 17);
  SetWord(f::kGlyphWidth, 18);
  for (const GlyphRun& run : kStandardGlyphOffsets) {
    uint32_t index = run.first_index;
    for (uint16_t offset : run.offsets) {
      SetWord(f::kGlyphOffsets, offset, index);
      // 41h also sets 61h. Below 41h the added bit is 0, so digits and signs just write the same
      // element twice.
      SetWord(f::kGlyphOffsets, offset, index | 0x20 * (index >= 0x41));  // lower case too
      ++index;
    }
  }
  for (const auto& [index, offset] : kStandardPunctuation) SetWord(f::kGlyphOffsets, offset, index);
  SetWord(f::kScrollSpeed, 1);
  std::fill_n(Bytes(f::kScrollScript).begin(), 126, ' ');
  // Follows the 126 blanks, so the script takes 129 of its 4000 bytes and closes with Restart.
  SetBytes(f::kScrollScript,
           std::array<uint8_t, 3>{0x2E, 0x1A, static_cast<uint8_t>(intro::ScriptCommand::kRestart)},
           126);
  SetWord(f::kEndScreenBytes, 4000);
  WriteStandardEndScreen(Bytes(f::kEndScreen));
  for (uint32_t i = 1; i < 50; ++i) SetWord(f::kRowSteps, 320, i);
  SetWord(f::kScrollColumns, 1);
  // One offset is enough, as scrollColumns is 1; a caller who raises it must fill as many
  // elements.
  SetWord(f::kColumnOffsets, 0xE4C0);
}

// The span is a window on the module itself. It starts at 77h x 16 + 11 = 1915 and ends where the
// data image begins.
std::span<uint8_t> IntroBuilder::GlyphSheet() {
  const auto& sheet = intro::AreaOf(intro::Area::kGlyphSheet);
  return std::span<uint8_t>(store().bytes()).subspan(sheet.module_offset(), sheet.size_bytes);
}

pc::Expected<void> IntroBuilder::Set(std::string_view name, uint32_t index, uint32_t value) {
  const intro::Field* fld = intro::FindField(name);
  if (fld == nullptr) return pc::Fail("no field is called " + std::string(name));
  return SetElement(*fld, index, value);
}

std::vector<uint8_t> IntroBuilder::Build() const {
  MzLayout layout;
  layout.header_paragraphs = kHeaderParagraphs;
  // Names the words at 7, 9 and 11 of the code, to which DOS adds the load segment.
  for (std::size_t i = 0; i < kIntroPlayerRelocations; ++i)
    layout.relocations.push_back({static_cast<uint16_t>(kIntroPlayerSegmentWords + 2 * i), 0});
  layout.min_extra_paragraphs = 1;
  layout.max_extra_paragraphs = 0xFFFF;
  // The stack top, 2E890h + 20Eh, is 191,134, exactly the end of the load module.
  layout.initial_ss = intro::kStackSegment;
  layout.initial_sp = intro::kStackPointer;
  layout.initial_cs = 0;
  layout.initial_ip = 0;
  return WriteMzExecutable(layout, load_module());
}

}  // namespace formats
