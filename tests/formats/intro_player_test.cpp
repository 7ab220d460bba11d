// Our intro player as the builder carries it: the offsets its source reads held to the
// layout table, its place in the code area, and the rule that tells its files for intros.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "formats/intro/intro_builder.hpp"
#include "formats/intro/intro_layout.hpp"
#include "formats/intro/intro_player_code.hpp"
#include "formats/mz_writer.hpp"
#include "formats/program_kind.hpp"

namespace {

std::map<std::string, uint32_t> ReadInclude() {
  std::ifstream in(TEST_SOURCE_DIR "/dos/intro_layout.inc");
  const std::regex equ(R"(^(\w+)\s+equ\s+(0x[0-9A-Fa-f]+|\d+)\s*$)");
  std::map<std::string, uint32_t> values;
  std::string line;
  std::smatch m;
  while (std::getline(in, line))
    if (std::regex_match(line, m, equ)) values[m[1]] = std::stoul(m[2], nullptr, 0);
  return values;
}

TEST(IntroPlayerSource, ReadsTheFieldsAtTheLayoutTablesOffsets) {
  const auto values = ReadInclude();
  ASSERT_FALSE(values.empty()) << "dos/intro_layout.inc not read";
  int fields = 0;
  for (const auto& [name, value] : values) {
    if (const intro::Field* fld = intro::FindField(name)) {
      EXPECT_EQ(value, fld->offset) << name;
      ++fields;
    }
  }
  EXPECT_GT(fields, 40);
  // Every name that is not a field is one of the areas' places.
  const std::map<std::string, uint32_t> places = {
      {"glyphSheetParagraph", intro::AreaOf(intro::Area::kGlyphSheet).segment},
      {"introImageParagraph", intro::AreaOf(intro::Area::kImage).segment},
      {"pictureParagraph", intro::AreaOf(intro::Area::kPicture).segment},
      {"glyphSheetOrigin", intro::kGlyphSheetOrigin},
      {"codeBytes", intro::AreaOf(intro::Area::kCode).size_bytes},
  };
  for (const auto& [name, value] : values)
    if (intro::FindField(name) == nullptr) {
      ASSERT_TRUE(places.contains(name)) << name << " is neither a field nor a place";
      EXPECT_EQ(value, places.at(name)) << name;
    }
}

TEST(IntroPlayerCode, FillsTheCodeAreaAroundTheSavedVector) {
  const auto code = formats::IntroPlayerCode();
  ASSERT_EQ(code.size(), intro::AreaOf(intro::Area::kCode).size_bytes);
  EXPECT_EQ(code[0], 0xE9) << "a three-byte jump over savedKeyboardVector";
  for (std::size_t i = 3; i <= 6; ++i) EXPECT_EQ(code[i], 0) << "savedKeyboardVector";
  const formats::IntroBuilder builder;
  EXPECT_TRUE(std::equal(code.begin(), code.end(), builder.load_module().begin()));
}

// Builder-made files with every relocation count a tool may meet.
std::vector<uint8_t> WithRelocations(std::span<const uint8_t> module, int count,
                                     uint16_t first_offset) {
  formats::MzLayout layout;
  layout.header_paragraphs = formats::IntroBuilder::kHeaderParagraphs;
  for (int i = 0; i < count; ++i)
    layout.relocations.push_back({static_cast<uint16_t>(first_offset + 2 * i), 0});
  return formats::WriteMzExecutable(layout, module);
}

TEST(IntroProgramKind, OurPlayerAndTheStandardFormAreIntrosAndNothingElseIs) {
  const formats::IntroBuilder builder;
  const auto module = builder.load_module();
  std::vector<uint8_t> other_code(module.begin(), module.end());
  other_code[formats::kIntroPlayerSegmentWords + 2] ^= 0x01;  // not the data image's segment
  const std::vector<uint8_t> cut(module.begin(), module.begin() + intro::kAreasEnd - 1);
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    formats::ProgramKind kind;
  };
  const std::vector<Case> cases = {
      {"ours", builder.Build(), formats::ProgramKind::kIntro},
      {"standard 37", WithRelocations(module, 37, 0x700), formats::ProgramKind::kIntro},
      {"3 without our words", WithRelocations(other_code, 3, 0x0007), formats::ProgramKind::kOther},
      {"36", WithRelocations(module, 36, 0x700), formats::ProgramKind::kOther},
      {"ours cut short", WithRelocations(cut, 3, 0x0007), formats::ProgramKind::kOther},
  };
  for (const Case& c : cases) {
    const auto exe = pc::ParseMzExecutable(c.file);
    ASSERT_TRUE(exe.has_value()) << c.what;
    EXPECT_EQ(formats::GuessProgramKind(*exe), c.kind) << c.what;
  }
}

}  // namespace
