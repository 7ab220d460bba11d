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
  layout.initial_ss = intro::kStackSegment;
  layout.initial_sp = intro::kStackPointer;
  for (int i = 0; i < count; ++i)
    layout.relocations.push_back({static_cast<uint16_t>(first_offset + 2 * i), 0});
  return formats::WriteMzExecutable(layout, module);
}

// Intros are told by what DOS and the players read (the entry and the stack the layout
// gives, a load module long enough for the data areas), whatever the relocation count: ours
// with three, the standard form with 37.
TEST(IntroProgramKind, OurPlayerAndTheStandardFormAreIntros) {
  const formats::IntroBuilder builder;
  const auto module = builder.load_module();
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    formats::ProgramKind kind;
    bool cut_short;
  };
  const std::vector<Case> cases = {
      {"ours", builder.Build(), formats::ProgramKind::kIntro, false},
      {"standard 37", WithRelocations(module, 37, 0x700), formats::ProgramKind::kIntro, false},
  };
  for (const Case& c : cases) {
    const auto exe = pc::ParseMzExecutable(c.file);
    ASSERT_TRUE(exe.has_value()) << c.what;
    const auto identity = formats::IdentifyProgram(*exe);
    EXPECT_EQ(identity.kind, c.kind) << c.what;
    EXPECT_EQ(identity.cut_short, c.cut_short) << c.what;
  }
}

}  // namespace
