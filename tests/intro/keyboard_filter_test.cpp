// While the filter is installed only presses of Esc, keypad minus and keypad plus reach the
// key queue; everything else is acknowledged and dropped.

#include <gtest/gtest.h>

#include "platform/bios/keys.hpp"
#include "tests/support/intro_run.hpp"

namespace {

using testing_support::IntroRun;
using testing_support::PlainIntro;

struct Press {
  uint64_t refresh;
  std::vector<uint8_t> codes;
};

// Plays `presses` (codes pushed right after the frame of their refresh).
void Script(IntroRun& run, std::vector<Press> presses) {
  run.seam.on_retrace = [presses](pc::PcAccess pc, uint64_t index) {
    for (const Press& p : presses)
      if (p.refresh == index)
        for (uint8_t c : p.codes) pc.PressScanCode(c);
  };
}

class EndingKey : public ::testing::TestWithParam<uint8_t> {};

TEST_P(EndingKey, EndsTheLoopInTheFrameItArrives) {
  IntroRun run(PlainIntro());
  Script(run, {{7, {GetParam()}}, {8, {static_cast<uint8_t>(GetParam() | 0x80)}}});
  run.Run();
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.machine->refreshes_taken(), 8u) << "frames 0-7, then the exit";
  EXPECT_FALSE(run.machine->KeyReady()) << "the key was taken from the queue";
}

INSTANTIATE_TEST_SUITE_P(Keys, EndingKey, ::testing::Values(0x01, 0x4A, 0x4E));

TEST(KeyboardFilter, DropsEveryOtherKeyEventAndNeverQueuesIt) {
  IntroRun run(PlainIntro());
  Script(run, {{1, {0x1E, 0x9E}},              // a
               {2, {0x2A, 0x1E, 0x9E, 0xAA}},  // shift a
               {3, {0xE0, 0x48, 0xE0, 0xC8}},  // grey up
               {4, {0x1D, 0x38, 0x53}},        // ctrl alt del
               {5, {0xE0, 0x4A}},              // a prefix in front of a kept code is dropped alone
               {6, {0x81, 0xCA, 0xCE}},        // releases of the kept keys
               {9, {0x01}}});
  std::vector<std::pair<uint16_t, uint8_t>> writes;
  run.machine->ObservePortWrites([&](uint16_t port, uint8_t value) {
    if (port == 0x61 || port == 0x20) writes.emplace_back(port, value);
  });
  run.Run();
  ASSERT_EQ(run.exit_code, 0);
  // The E0h of refresh 5 is dropped, but the 4Ah after it is a keypad minus press as far
  // as the filter can tell: it ends the loop in frame 5.
  EXPECT_EQ(run.machine->refreshes_taken(), 6u);
  EXPECT_FALSE(run.machine->KeyReady());
  // Every dropped byte: acknowledge pulse on port 61h, then end of interrupt.
  ASSERT_GE(writes.size(), 3u);
  EXPECT_EQ(writes[0].first, 0x61);
  EXPECT_EQ(writes[0].second & 0x80, 0x80);
  EXPECT_EQ(writes[1].first, 0x61);
  EXPECT_EQ(writes[1].second & 0x80, 0);
  EXPECT_EQ(writes[2], (std::pair<uint16_t, uint8_t>{0x20, 0x20}));
}

TEST(KeyboardFilter, DroppedKeysLeaveNothingForLater) {
  IntroRun run(PlainIntro());
  Script(run, {{1, {0x1E, 0x9E, 0x39, 0xB9}}, {4, {0x4E}}});
  run.Run();
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.machine->refreshes_taken(), 5u);
  EXPECT_EQ(run.machine->memory().ReadFarPtr({0, 0x24}), (pc::FarPtr{0xF000, 0xE987}));
  EXPECT_FALSE(run.machine->KeyReady()) << "no 'a' or space waits after the run";
}

TEST(KeyboardFilter, AKeyQueuedBeforeTheInstallEndsTheLoopAfterTheFirstFrame) {
  IntroRun run(PlainIntro());
  run.machine->PressScanCode(0x1E);  // typed at the prompt: reaches the BIOS queue
  run.Run();
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.machine->refreshes_taken(), 1u);
}

}  // namespace
