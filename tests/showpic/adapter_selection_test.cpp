// Choosing the adapter: the command tail's first word, or detection on the machine.

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "formats/showpic/showpic_builder.hpp"
#include "showpic/viewer.hpp"
#include "tests/support/viewer_run.hpp"

namespace {

namespace f = showpic::field;
using testing_support::ViewerRun;

// The code ParseCommandLine gives, or nullopt when it ended the program.
std::optional<int16_t> Parse(ViewerRun& run) {
  // The assignment runs inside the callback, so a ParseCommandLine that leaves by an exception
  // never reaches it and the optional stays empty.
  std::optional<int16_t> code;
  run.Catching([&] { code = showpic::ParseCommandLine(*run.viewer); });
  return code;
}

// DOS strings end at a '$' that is not printed, so the expected text is cut there. With no '$',
// find gives npos and substr keeps the whole text.
std::string Text(std::string_view dos_text) {
  return std::string(dos_text.substr(0, dos_text.find('$')));
}

struct TailCase {
  std::string tail;
  int16_t code;
};

class CommandTail : public ::testing::TestWithParam<TailCase> {};

TEST_P(CommandTail, FirstWordChoosesTheAdapter) {
  ViewerRun run(GetParam().tail);
  // The expected side is a filled optional, so a tail that ended the program fails here instead of
  // passing as a code.
  EXPECT_EQ(Parse(run), std::optional<int16_t>(GetParam().code)) << "\"" << GetParam().tail << "\"";
  EXPECT_EQ(run.seam.output, "");
}

// The rows fix how the word is matched. Letter case is ignored, a longer word counts by its
// beginning (/VGA2 gives 9) and one cut short does not (/VG gives -1). Leading spaces may be there
// or not, but a tab is not skipped.
INSTANTIATE_TEST_SUITE_P(Words, CommandTail,
                         ::testing::Values(TailCase{"", -1}, TailCase{"    ", -1},
                                           TailCase{" /CGA", 1}, TailCase{"   /ega", 3},
                                           TailCase{" /Vga", 9}, TailCase{" /VGA2", 9},
                                           TailCase{" /HERCULES", 7}, TailCase{" /VG", -1},
                                           TailCase{" /EGA /VGA", 3}, TailCase{" /?", -1},
                                           TailCase{"\t/VGA", -1}, TailCase{" vga", -1},
                                           TailCase{"/HER", 7}));

TEST(CommandTail, VersionPrintsTheVersionTextAloneAndExits) {
  ViewerRun run(" /ver");
  EXPECT_EQ(Parse(run), std::nullopt);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.seam.output, Text(showpic::VersionTextFor(showpic::kStandardPostalAddress)));
  EXPECT_EQ(run.machine->video().mode().number, 0x03) << "the display is not touched";
}

TEST(CommandTail, AQuestionMarkPrintsHelpThenVersion) {
  for (const char* tail : {" ?", " ?anything else"}) {
    ViewerRun run(tail);
    EXPECT_EQ(Parse(run), std::nullopt);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.seam.output, Text(showpic::kHelpText) +
                                   Text(showpic::VersionTextFor(showpic::kStandardPostalAddress)));
  }
}

TEST(CommandTail, ALengthOfZeroIgnoresTheCharacters) {
  ViewerRun run(" /VGA");
  // Offset 80h of the program segment prefix holds the tail's length. The characters behind it
  // still spell /VGA, so -1 shows that the count decides.
  run.machine->memory().Write8({pc::Pc::kProgramSegmentPrefix, 0x80}, 0);
  EXPECT_EQ(Parse(run), std::optional<int16_t>(-1));
}

struct MachineCase {
  std::string machine;
  int16_t code;
};

class Detection : public ::testing::TestWithParam<MachineCase> {};

TEST_P(Detection, GivesTheAdapterTheMachineAnswersFor) {
  ViewerRun run("", GetParam().machine);
  EXPECT_EQ(showpic::DetectAdapter(*run.viewer), GetParam().code) << GetParam().machine;
  EXPECT_LT(run.machine->now_ns(), 1'000'000'000) << "the probe ends within a second";
}

INSTANTIATE_TEST_SUITE_P(Profiles, Detection,
                         ::testing::Values(MachineCase{"vga", 9}, MachineCase{"vga-mono", -1},
                                           MachineCase{"ega", 3}, MachineCase{"ega-mono", -1},
                                           MachineCase{"cga", 7} /* no video ROM */,
                                           MachineCase{"hercules", 7}),
                         [](const auto& test) {
                           // GoogleTest takes only letters, digits and underscores in a test name,
                           // so "vga-mono" becomes "vga_mono".
                           std::string name = test.param.machine;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

// The static functionality table's masks decide on a machine whose BIOS has the service.
struct TableCase {
  uint8_t byte1, byte2;
  int16_t code;
};

class StaticTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(StaticTable, ModeMasksChooseVgaCgaOrEga) {
  ViewerRun run("");
  // The bytes are replaced after the machine is built and before detection reads them. 80h in
  // byte1 with 01h in byte2 gives 1 (CGA), either of them alone gives 3 (EGA), and 02h in byte2
  // gives 9 (VGA).
  run.machine->memory().Write8({0xF000, 0x0101}, GetParam().byte1);
  run.machine->memory().Write8({0xF000, 0x0102}, GetParam().byte2);
  EXPECT_EQ(showpic::DetectAdapter(*run.viewer), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Masks, StaticTable,
                         ::testing::Values(TableCase{0x00, 0x02, 9}, TableCase{0x80, 0x01, 1},
                                           TableCase{0x80, 0x00, 3}, TableCase{0x00, 0x01, 3}));

TEST(ProbeHercules, ReportsPresentAtOnceWhenTheStatusBitIsSet) {
  ViewerRun run("", "hercules");
  run.machine->WaitRetraceStart();  // inside the retrace: bit 7 set
  EXPECT_TRUE(showpic::ProbeHercules(*run.viewer));
}

TEST(ProbeHercules, ReportsAbsentOnceATickFallsInsideAPass) {
  ViewerRun run("", "vga-mono");
  EXPECT_FALSE(showpic::ProbeHercules(*run.viewer));
  // The tick count is 32 bits in two words, low word first. Both are needed for the sum below: a
  // saved 0001FFFFh is followed by 00020000h.
  const uint32_t saved =
      run.viewer->Word(f::kSavedTicks, 0) | (run.viewer->Word(f::kSavedTicks, 1) << 16);
  EXPECT_EQ(saved + 1, run.machine->ReadTicks()) << "it stopped at the first tick";
}

TEST(SelectAdapter, DataOffsetIsNormalisedAndTheCodeStored) {
  formats::ShowpicBuilder builder;
  builder.SetWord(f::kDataOffset, 0x1234);
  ViewerRun run(" /ega", "vga", builder);
  EXPECT_EQ(showpic::SelectAdapter(*run.viewer), 3);
  EXPECT_EQ(run.viewer->Word(f::kDataOffset), 0x12B0);
  // SetDisplayMode takes the adapter from this field, so the code has to be stored as well as
  // returned.
  EXPECT_EQ(run.viewer->Word(f::kActiveAdapter), 3);
}

TEST(SelectAdapter, NoAdapterPrintsTheMessageAndHelpAndExitsWithOne) {
  // The empty tail names no adapter and detection gives -1 on this machine. SelectAdapter then
  // throws instead of returning, so reaching FAIL is the error.
  ViewerRun run("", "ega-mono");
  try {
    showpic::SelectAdapter(*run.viewer);
    FAIL();
  } catch (const pc::ProgramExit& exit) {
    EXPECT_EQ(exit.code, 1);
  }
  EXPECT_EQ(run.seam.output, "No graphics card available\r\n" + Text(showpic::kHelpText));
}

}  // namespace
