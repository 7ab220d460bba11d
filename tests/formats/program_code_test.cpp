// Which code a file carries: the kit's stub is told from any other code, in both layouts.

#include "formats/program_code.hpp"

#include <gtest/gtest.h>

#include "formats/intro/intro_builder.hpp"
#include "formats/showpic/showpic_builder.hpp"
#include "formats/showpic/viewer_layout.hpp"

namespace {

using formats::CodeKind;
using formats::IdentifyCode;
using formats::ProgramKind;

TEST(ProgramCodeTest, TellsTheKitsStubFromOtherCode) {
  const auto picture = formats::ShowpicBuilder().Image();
  const formats::IntroBuilder intro_builder;
  const std::vector<uint8_t> intro(intro_builder.load_module().begin(),
                                   intro_builder.load_module().end());
  EXPECT_EQ(IdentifyCode(ProgramKind::kShowpic, picture), CodeKind::kOurStub);
  EXPECT_EQ(IdentifyCode(ProgramKind::kIntro, intro), CodeKind::kOurStub);

  // One byte of the code changed, the layout of the other program, a module cut short.
  auto changed_picture = picture;
  changed_picture[showpic::kEntryOffset + 3] ^= 0x01;
  auto changed_intro = intro;
  changed_intro[formats::IntroBuilder::kStubOffset + 20] ^= 0x01;
  EXPECT_EQ(IdentifyCode(ProgramKind::kShowpic, changed_picture), CodeKind::kOther);
  EXPECT_EQ(IdentifyCode(ProgramKind::kIntro, changed_intro), CodeKind::kOther);
  EXPECT_EQ(IdentifyCode(ProgramKind::kIntro, picture), CodeKind::kOther);
  EXPECT_EQ(IdentifyCode(ProgramKind::kShowpic, std::span(picture).first(0x960)), CodeKind::kOther);
  EXPECT_EQ(IdentifyCode(ProgramKind::kOther, picture), CodeKind::kOther);
}

}  // namespace
