// The adapter's DAC ports, CRTC and mode-set defaults.

#include "platform/video/video_adapter.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/pc.hpp"
#include "platform/video/default_palettes.hpp"
#include "tests/support/recording_seam.hpp"

namespace {

TEST(Dac, WriteRunStepsTheIndexAfterEveryThirdByte) {
  testing_support::RecordingSeam seam;
  pc::Pc machine({}, seam);
  const uint8_t bytes[] = {1, 2, 3, 4, 5, 6, 7};
  for (uint16_t i = 0; i < sizeof bytes; ++i) machine.memory().Write8({0x2000, i}, bytes[i]);
  // The length is in bytes, not entries: seven bytes fill entries 254 and 255 and leave one byte
  // for the red of entry 0.
  machine.WriteDacRun(254, 7, {0x2000, 0});
  EXPECT_EQ(machine.video().dac(254), (pc::DacEntry{1, 2, 3}));
  EXPECT_EQ(machine.video().dac(255), (pc::DacEntry{4, 5, 6}));
  EXPECT_EQ(machine.video().dac(0).red, 7) << "the index wraps from 255 to 0";
  EXPECT_EQ(machine.video().dac(0).green, 0) << "a component not yet written stays";
}

TEST(Dac, ReadIndexReturnsEntriesComponentByComponent) {
  pc::VideoAdapter video;
  video.SetDac(9, {10, 20, 30});
  video.SetDac(10, {40, 50, 60});
  // Writing 3C7h sets the index for reading. Each read of 3C9h then gives the next component, and
  // after blue the index moves on, so the fourth read is the red of entry 10.
  video.Out(0x3C7, 9);
  std::vector<uint8_t> read;
  for (int i = 0; i < 6; ++i) read.push_back(video.In(0x3C9));
  EXPECT_EQ(read, (std::vector<uint8_t>{10, 20, 30, 40, 50, 60}));
}

TEST(Dac, KeepsSixBitsOfEveryComponent) {
  pc::VideoAdapter video;
  video.Out(0x3C8, 1);
  // Components are masked, not clamped: FFh becomes 3Fh, but 40h becomes 0.
  for (uint8_t v : {0xFF, 0x40, 0x3F}) video.Out(0x3C9, v);
  EXPECT_EQ(video.dac(1), (pc::DacEntry{0x3F, 0x00, 0x3F}));
}

struct PaletteCase {
  uint8_t mode;
  int entry;
  pc::DacEntry expected;
};

class DefaultPalette : public ::testing::TestWithParam<PaletteCase> {};

TEST_P(DefaultPalette, ModeSetLoadsIt) {
  pc::VideoAdapter video;
  // A value that no case expects goes in first, so an entry the mode set skipped would fail, even
  // where black is expected.
  video.SetDac(GetParam().entry, {1, 1, 1});
  ASSERT_TRUE(video.SetMode(GetParam().mode));
  EXPECT_EQ(video.dac(GetParam().entry), GetParam().expected);
}

// In mode 13h, entries 16 to 31 are greys, and nine rings of 24 hues fill 32 to 247: 55 ends the
// first ring, and 104 (32 + 3 * 24) begins the first darker group. The rest are black. In mode 03h
// the entry number is itself an rgbRGB value, with 2Ah for a capital letter and 15h for a small
// one, so 38h is dark grey; from 64 on, entries are black.
INSTANTIATE_TEST_SUITE_P(
    Entries, DefaultPalette,
    ::testing::Values(PaletteCase{0x13, 6, {0x2A, 0x15, 0x00}},        // brown
                      PaletteCase{0x13, 16 + 15, {0x3F, 0x3F, 0x3F}},  // last grey
                      PaletteCase{0x13, 16 + 7, {0x18, 0x18, 0x18}},
                      PaletteCase{0x13, 32, {0x00, 0x00, 0x3F}},  // rings start at blue
                      PaletteCase{0x13, 40, {0x3F, 0x00, 0x00}},  // ... red
                      PaletteCase{0x13, 55, {0x00, 0x10, 0x3F}},
                      PaletteCase{0x13, 104, {0x00, 0x00, 0x1C}},  // darker ring
                      PaletteCase{0x13, 247, {0x0B, 0x0C, 0x10}}, PaletteCase{0x13, 248, {0, 0, 0}},
                      PaletteCase{0x03, 0x14, {0x2A, 0x15, 0x00}},  // EGA brown rgbRGB 010100
                      PaletteCase{0x03, 0x3F, {0x3F, 0x3F, 0x3F}},
                      PaletteCase{0x03, 0x38, {0x15, 0x15, 0x15}},
                      PaletteCase{0x03, 64, {0, 0, 0}}));

TEST(Crtc, ModeSetLeavesNoSplitAndStartAddressZero) {
  pc::VideoAdapter video;
  // Both registers are first moved away from their defaults, so the checks below prove that the
  // mode set restores them.
  video.SetCrtc(0x0C, 0x7F);
  video.SetCrtc(0x18, 0x00);
  ASSERT_TRUE(video.SetMode(0x13));
  EXPECT_EQ(video.StartAddress(), 0);
  // 3FFh is the largest value ten bits can hold, beyond the last displayed line, so no split
  // appears.
  EXPECT_EQ(video.LineCompare(), 0x3FF);
}

TEST(Crtc, LineCompareTakesBitsFromThreeRegisters) {
  pc::VideoAdapter video;
  video.Out(0x3D4, 0x18);
  video.Out(0x3D5, 0x90);
  video.SetCrtc(0x07, 0x1F);  // bit 4 set: line compare bit 8
  video.SetCrtc(0x09, 0x01);  // bit 6 clear: bit 9 zero
  // Register 18h gives 90h = 144 and bit 4 of register 07h adds 256, making 400; bit 6 of register
  // 09h would add 512.
  EXPECT_EQ(video.LineCompare(), 400);
  // The index port was last written with 18h, so register 07h has to be selected before it is read
  // back. Values stored by SetCrtc are visible through the ports.
  video.Out(0x3D4, 0x07);
  EXPECT_EQ(video.In(0x3D5), 0x1F);
}

TEST(VideoMode, UnknownModeChangesNothing) {
  pc::VideoAdapter video;
  ASSERT_TRUE(video.SetMode(0x13));
  // WriteWindow takes a linear address, so A0000h is byte 0 of video memory.
  video.WriteWindow(0xA0000, 5);
  EXPECT_FALSE(video.SetMode(0x55));
  EXPECT_EQ(video.mode().number, 0x13);
  EXPECT_EQ(video.video_memory()[0], 5);
}

}  // namespace

namespace {

// Every way a program can change what the display shows moves the change count, so that a
// host that sees it unchanged may keep its last frame; reading and plain memory do not.
TEST(ChangeCount, MovesWithEverythingTheDisplayShows) {
  // One action, and whether it must move the count.
  struct Case {
    const char* name;
    std::function<void(pc::Pc&)> act;
    bool changes;
  };
  // Taking the direct segment must not count by itself; the count moves when Put writes through
  // it.
  const Case cases[] = {
      {"a byte into mode 13h's window",
       [](pc::Pc& m) {
         m.memory().Write8({0xA000, 5}, 1);
       },
       true},
      {"a byte through the direct segment",
       [](pc::Pc& m) { m.memory().DirectVideoSegment(0xA000).Put(5, 1); }, true},
      {"the direct segment taken but not written",
       [](pc::Pc& m) { (void)m.memory().DirectVideoSegment(0xA000); }, false},
      {"a DAC run",
       [](pc::Pc& m) {
         m.WriteDacRun(3, std::vector<uint8_t>{1, 2, 3});
       },
       true},
      {"a palette register", [](pc::Pc& m) { m.SetPaletteRegister(2, 7); }, true},
      {"a CRTC register", [](pc::Pc& m) { m.CrtcWrite(0x0C, 1); }, true},
      {"a mode set", [](pc::Pc& m) { m.SetVideoMode(0x03); }, true},
      {"a byte of plain memory",
       [](pc::Pc& m) {
         m.memory().Write8({0x2000, 5}, 1);
       },
       false},
      {"reading the window",
       [](pc::Pc& m) {
         (void)m.memory().Read8({0xA000, 5});
       },
       false},
      {"reading the input status", [](pc::Pc& m) { (void)m.In(0x3DA); }, false},
  };
  for (const Case& c : cases) {
    testing_support::RecordingSeam seam;
    pc::Pc machine({}, seam);
    // The mode set moves the count too, so it comes before the count is noted.
    machine.SetVideoMode(0x13);
    const uint64_t before = machine.video().change_count();
    c.act(machine);
    // Only a difference is checked, so an action may move the count by more than one.
    EXPECT_EQ(machine.video().change_count() != before, c.changes) << c.name;
  }
}

}  // namespace
