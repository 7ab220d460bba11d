// Which code a file carries: our viewer, the kit's stub and any other code are told apart, in
// both layouts.

#include "formats/program_code.hpp"

#include <gtest/gtest.h>

#include "formats/intro/intro_builder.hpp"
#include "formats/intro/intro_layout.hpp"
#include "formats/mz_writer.hpp"
#include "formats/showpic/showpic_builder.hpp"
#include "formats/showpic/viewer_layout.hpp"

namespace {

using formats::CodeKind;
using formats::IdentifyCode;
using formats::ProgramKind;

TEST(ProgramCodeTest, TellsOurCodeFromOtherCode) {
  const auto picture = formats::ShowpicBuilder().Image();
  const formats::IntroBuilder intro_builder;
  const std::vector<uint8_t> intro(intro_builder.load_module().begin(),
                                   intro_builder.load_module().end());
  EXPECT_EQ(IdentifyCode(ProgramKind::kShowpic, picture), CodeKind::kOurPlayer);
  EXPECT_EQ(IdentifyCode(ProgramKind::kIntro, intro), CodeKind::kOurPlayer);
  // The player keeps INT 9's vector in its code area while it runs: still ours.
  auto running_intro = intro;
  running_intro[intro::field::kSavedKeyboardVector.offset] = 0x87;
  EXPECT_EQ(IdentifyCode(ProgramKind::kIntro, running_intro), CodeKind::kOurPlayer);
  // A picture the kit wrote before it had a viewer of ours.
  formats::ShowpicBuilder earlier;
  constexpr std::string_view kEarlierStub =
      "This picture holds no viewer of its own: show it with showpic\r\n"
      "(retro-display-players).\r\n$";
  earlier.SetBytes(showpic::field::kCode,
                   formats::DosMessageStub(showpic::kEntryOffset,
                                           {reinterpret_cast<const uint8_t*>(kEarlierStub.data()),
                                            kEarlierStub.size()}));
  EXPECT_EQ(IdentifyCode(ProgramKind::kShowpic, earlier.Image()), CodeKind::kOurStub);

  // One byte of the code changed, the layout of the other program, a module cut short.
  auto changed_picture = picture;
  changed_picture[showpic::kEntryOffset + 3] ^= 0x01;
  auto changed_intro = intro;
  changed_intro[0x0100] ^= 0x01;
  EXPECT_EQ(IdentifyCode(ProgramKind::kShowpic, changed_picture), CodeKind::kOther);
  EXPECT_EQ(IdentifyCode(ProgramKind::kIntro, changed_intro), CodeKind::kOther);
  EXPECT_EQ(IdentifyCode(ProgramKind::kIntro, picture), CodeKind::kOther);
  EXPECT_EQ(IdentifyCode(ProgramKind::kShowpic, std::span(picture).first(0x960)), CodeKind::kOther);
  EXPECT_EQ(IdentifyCode(ProgramKind::kOther, picture), CodeKind::kOther);
}

}  // namespace
