// One rule tells what a DOS executable is, by what DOS and the players read of it: the
// fields nothing reads do not change the answer, the entry point and stack do, and a file
// that ends before its player's part is cut short.

#include "formats/program_kind.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/intro/demo_intro.hpp"
#include "formats/showpic/demo_picture.hpp"
#include "platform/video/text_font.hpp"
#include "tests/support/program_kind_fixtures.hpp"

namespace {

using formats::ProgramKind;
using namespace testing_support;

// Whole executables, built, patched or cut, are parsed as MZ files and then identified, and the
// answer is compared with the kind and the cut-short flag stated here. The parameterised test runs
// once for each row of the table. A separate test checks the wording for files that end too early.
struct KindCase {
  std::string name;
  std::vector<uint8_t> file;
  ProgramKind kind;
  bool cut_short;
};

class ProgramKindOf : public ::testing::TestWithParam<KindCase> {};

// Parsing has to succeed even for the cut files: a missing end is reported by the identification,
// not as a parse error.
TEST_P(ProgramKindOf, File) {
  const auto exe = pc::ParseMzExecutable(GetParam().file);
  ASSERT_TRUE(exe) << exe.error().message;
  const formats::ProgramIdentity identity = formats::IdentifyProgram(*exe);
  EXPECT_EQ(identity.kind, GetParam().kind);
  EXPECT_EQ(identity.cut_short, GetParam().cut_short);
}

// Takes the file by value, so the shared base files stay as built. The word is stored low byte
// first, and offset + 1 must lie inside the file.
std::vector<uint8_t> WithWord(std::vector<uint8_t> file, std::size_t offset, uint16_t value) {
  file[offset] = static_cast<uint8_t>(value);
  file[offset + 1] = static_cast<uint8_t>(value >> 8);
  return file;
}

const std::vector<uint8_t> kIntro = formats::IntroBuilder().Build();
const std::vector<uint8_t> kPicture = formats::ShowpicBuilder().Build();

// The intro's header takes 224 bytes and its data areas end 190614 bytes into the module: a cut at
// 131072 (20000h) is short, one at 190700 is not. The picture's cut at 1000h lies before its data
// at 12B0h. Words 10h and 14h of an MZ header are the initial SP and IP. Entering a picture at
// 0952h goes straight to its code and past the jump at offset 0, and that alone makes it another
// program.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramKindOf,
    ::testing::Values(
        KindCase{"BuiltInIntro", formats::BuildDemoIntro(&pc::TextFont::BuiltIn()),
                 ProgramKind::kIntro, false},
        KindCase{"IntroOf5Relocations", IntroWithRelocations(5), ProgramKind::kIntro, false},
        KindCase{"IntroOf90Relocations", IntroWithRelocations(90), ProgramKind::kIntro, false},
        KindCase{"IntroCutInItsPicture", CutAfter(kIntro, 224 + 0x20000), ProgramKind::kIntro,
                 true},
        // Only the stack room is missing: everything the player reads is there.
        KindCase{"IntroCutInItsStack", CutAfter(kIntro, 224 + 190700), ProgramKind::kIntro, false},
        KindCase{"IntroStackElsewhere", WithWord(kIntro, 0x10, 0x0200), ProgramKind::kOther, false},
        KindCase{"IntroEnteredElsewhere", WithWord(kIntro, 0x14, 0x0007), ProgramKind::kOther,
                 false},
        KindCase{"OddHeaderPicture", OddHeaderPicture(), ProgramKind::kShowpic, false},
        KindCase{"OddHeaderLongPicture", OddHeaderPicture(formats::MzHeaderForm::kLong),
                 ProgramKind::kShowpic, false},
        KindCase{"PictureCutBeforeItsData", CutAfter(kPicture, 0x40 + 0x1000),
                 ProgramKind::kShowpic, true},
        KindCase{"PictureEnteredElsewhere", WithWord(kPicture, 0x14, 0x0952), ProgramKind::kOther,
                 false},
        KindCase{"LargeDosProgram", PlainDosProgram(200 * 1024), ProgramKind::kOther, false},
        KindCase{"DosProgramCut", CutAfter(PlainDosProgram(8192), 4000), ProgramKind::kOther,
                 true}),
    [](const auto& test) { return test.param.name; });

TEST(CutShortMessage, SaysWhatTheFileIsAndWhereItEnds) {
  // The 224 header bytes come on top, so the message counts 100000 bytes of load module and not
  // the length of the file.
  const auto intro = pc::ParseMzExecutable(CutAfter(kIntro, 224 + 100000));
  ASSERT_TRUE(intro);
  EXPECT_EQ(formats::CutShortMessage(*intro, ProgramKind::kIntro),
            "an intro cut short: the file ends 100000 bytes into its load module, before the "
            "end of the intro's data areas (190614 bytes)");
  // This header takes 32 bytes: 4000 - 32 = 3968 bytes of the module are left. With no known
  // layout, the size in the MZ header is the measure.
  const auto plain = pc::ParseMzExecutable(CutAfter(PlainDosProgram(8192), 4000));
  ASSERT_TRUE(plain);
  EXPECT_EQ(formats::CutShortMessage(*plain, ProgramKind::kOther),
            "a DOS program cut short: the file ends 3968 bytes into its load module, which its "
            "MZ header gives as 8192 bytes");
}

}  // namespace
