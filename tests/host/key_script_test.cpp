/*
 * Checks key scripts from text to keyboard bytes: entries of the form name@refresh are parsed or
 * refused as a whole, and a parsed script, called after each frame, presses and releases its keys
 * on an emulated PC whose interrupt handler logs what arrives.
 */
#include "host/key_script.hpp"

#include <gtest/gtest.h>

#include "tests/support/recording_seam.hpp"

namespace {

TEST(KeyScript, ParsesNamesAndRefreshes) {
  const auto parsed = host::ParseKeyScript("esc@300,a@10,kp-plus@5,up@0");
  ASSERT_TRUE(parsed.has_value());
  const auto& keys = parsed.value();
  ASSERT_EQ(keys.size(), 4u);
  // Entries keep the order they were written in, not that of their refreshes: esc@300 stays ahead
  // of a@10.
  EXPECT_EQ(keys[0].key->make_code, 0x01);
  EXPECT_EQ(keys[0].refresh, 300u);
  EXPECT_EQ(keys[2].key->make_code, 0x4E);
  EXPECT_TRUE(keys[3].key->extended);
}

TEST(KeyScript, NamesTheBadEntry) {
  for (const char* bad : {"esc", "esc@", "esc@-1", "nokey@3", "esc@3,", "esc@3x"}) {
    const auto parsed = host::ParseKeyScript(bad);
    EXPECT_TRUE(!parsed.has_value()) << bad;
  }
}

TEST(KeyScript, MakeAfterTheFrameThenBreakTwoRefreshesLater) {
  testing_support::RecordingSeam seam;
  pc::Pc machine({}, seam);
  std::vector<uint8_t> seen;
  machine.RegisterNativeCode({0x3000, 0}, [&] {
    seen.push_back(machine.In(0x60));
    // The end-of-interrupt command; without it the interrupt controller would hold back the later
    // keyboard bytes.
    machine.Out(0x20, 0x20);
  });
  // The keyboard's IRQ 1 is interrupt 9, whose vector lies at 9 * 4 = 0x24.
  machine.memory().WriteFarPtr({0, 0x24}, {0x3000, 0});
  const auto keys = host::ParseKeyScript("up@1").value();
  const host::KeyScript script(keys);
  std::vector<std::size_t> seen_at_refresh;
  seam.on_retrace = [&](pc::PcAccess pc, uint64_t index) {
    seen_at_refresh.push_back(seen.size());
    script.AfterFrame(pc, index);
  };
  for (int i = 0; i < 5; ++i) machine.WaitRetraceStart();
  EXPECT_EQ(seen, (std::vector<uint8_t>{0xE0, 0x48, 0xE0, 0xC8}));
  // Sizes are noted before AfterFrame runs. The make code E0 48 sent after refresh 1 is thus first
  // counted at refresh 2, and the break code E0 C8 (48 with the top bit set), sent after refresh
  // 3, at refresh 4.
  EXPECT_EQ(seen_at_refresh, (std::vector<std::size_t>{0, 0, 2, 2, 4}));
}

}  // namespace
