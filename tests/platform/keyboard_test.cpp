// Scan codes through interrupt 9, the BIOS handler and its key queue.

#include <gtest/gtest.h>

#include "platform/pc.hpp"
#include "tests/support/recording_seam.hpp"

namespace {

using testing_support::RecordingSeam;

// The seam must stay declared before the machine: members are built in declaration order, and the
// machine's constructor is handed the seam.
struct KeyboardFixture : ::testing::Test {
  RecordingSeam seam;
  pc::Pc machine{{}, seam};
  void Press(std::initializer_list<uint8_t> codes) {
    for (uint8_t c : codes) machine.PressScanCode(c);
  }
};

// A queued word holds the scan code in its high byte and the character in its low byte, so 1Eh
// typed as "a" is 1E61h.
struct KeyCase {
  std::vector<uint8_t> codes;
  std::vector<uint16_t> queued;
};

// WithParamInterface is used because the fixture already derives from ::testing::Test;
// TestWithParam would bring in a second copy of that base.
class KeyTranslation : public KeyboardFixture, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTranslation, QueuesKeyWordsForMakeCodesOnly) {
  for (uint8_t c : GetParam().codes) machine.PressScanCode(c);
  std::vector<uint16_t> words;
  while (machine.KeyReady()) words.push_back(machine.ReadKey());
  EXPECT_EQ(words, GetParam().queued);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, KeyTranslation,
    ::testing::Values(KeyCase{{0x01, 0x81}, {0x011B}},  // Esc, press and release
                      KeyCase{{0x4A, 0xCA, 0x4E, 0xCE}, {0x4A2D, 0x4E2B}},        // keypad - and +
                      KeyCase{{0x1E, 0x9E}, {0x1E61}},                            // a
                      KeyCase{{0x2A, 0x1E, 0x9E, 0xAA, 0x1E}, {0x1E41, 0x1E61}},  // shift a, a
                      KeyCase{{0xE0, 0x48, 0xE0, 0xC8}, {0x48E0}},                // grey up arrow
                      KeyCase{{0xE0, 0x2A, 0xE0, 0x48}, {0x48E0}},  // fake shift ignored
                      KeyCase{{0x2A, 0xAA, 0x1D, 0x9D}, {}}));      // shifts alone

// The BIOS ring has 16 words, and equal head and tail mean empty, so one word must stay unused: of
// 20 presses the last 5 are dropped.
TEST_F(KeyboardFixture, QueueHoldsFifteenKeys) {
  for (int i = 0; i < 20; ++i) Press({0x1E});
  int count = 0;
  while (machine.KeyReady()) {
    machine.ReadKey();
    ++count;
  }
  EXPECT_EQ(count, 15);
}

TEST_F(KeyboardFixture, KeyReadyLeavesTheKeyQueued) {
  Press({0x1C});
  EXPECT_TRUE(machine.KeyReady());
  EXPECT_TRUE(machine.KeyReady());
  EXPECT_EQ(machine.ReadKey(), 0x1C0D);
  EXPECT_FALSE(machine.KeyReady());
}

TEST_F(KeyboardFixture, KeysWaitWhileInterruptsAreDisabled) {
  machine.DisableInterrupts();
  Press({0x01});
  machine.In(0x61);  // an operation: the key is due but cannot come in
  // 40:1A and 40:1C are the queue's head and tail; equal values mean that no key has been stored.
  EXPECT_EQ(machine.memory().Read16({0x40, 0x1A}), machine.memory().Read16({0x40, 0x1C}));
  machine.EnableInterrupts();
  EXPECT_NE(machine.memory().Read16({0x40, 0x1A}), machine.memory().Read16({0x40, 0x1C}));
}

TEST_F(KeyboardFixture, AReplacedVectorSeesTheScanCodeAndCanChain) {
  // Vector 9 lies at 0:0024 (9 * 4). The BIOS address has to be read before the vector is
  // overwritten, or the handler would have nothing to chain to.
  const pc::FarPtr bios = machine.memory().ReadFarPtr({0, 0x24});
  std::vector<uint8_t> seen;
  machine.RegisterNativeCode({0x3000, 0x0010}, [&] {
    seen.push_back(machine.In(0x60));
    machine.CallFar(bios);
  });
  machine.memory().WriteFarPtr({0, 0x24}, {0x3000, 0x0010});
  Press({0x39, 0xB9});
  EXPECT_TRUE(seen.empty()) << "keys arrive at the next operation";
  // This call lets both codes in. The press queues 3920h through the chained BIOS handler; the
  // release reaches the handler too but queues nothing.
  EXPECT_EQ(machine.ReadKey(), 0x3920);
  EXPECT_EQ(seen, (std::vector<uint8_t>{0x39, 0xB9}));
}

TEST_F(KeyboardFixture, ReadKeyWaitsThroughRefreshesUntilAKeyArrives) {
  seam.on_retrace = [](pc::PcAccess pc, uint64_t index) {
    if (index == 3) pc.PressScanCode(0x39);
  };
  EXPECT_EQ(machine.ReadKey(), 0x3920);
  // The retrace index counts from 0, so a key pressed at index 3 arrives in the fourth refresh.
  // The seam is still told of one wait, not four.
  EXPECT_EQ(machine.refreshes_taken(), 4u);
  EXPECT_EQ(seam.key_waits, 1);
}

TEST_F(KeyboardFixture, AVectorToUnknownCodeDropsTheKeyWithOneWarning) {
  machine.memory().WriteFarPtr({0, 0x24}, {0x1234, 0x5678});
  Press({0x1E, 0x1E});
  EXPECT_FALSE(machine.KeyReady());
  // Two presses meet the bad vector, yet the second is dropped without another warning.
  ASSERT_EQ(seam.warnings.size(), 1u);
  EXPECT_NE(seam.warnings[0].find("1234:5678"), std::string::npos);
}

}  // namespace
