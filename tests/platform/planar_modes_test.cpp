// The 16-colour planar modes 10h and 12h, mode 06h, the palette and plane services, and
// the BIOS data a mode set leaves.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/bios/bios_data_area.hpp"
#include "platform/pc.hpp"
#include "platform/video/display_model.hpp"
#include "tests/support/recording_seam.hpp"

namespace {

using testing_support::RecordingSeam;

// The adapter's memory holds the four planes one after another, 64K each, so offset 10h of plane 2
// is at index 20010h.
constexpr uint32_t kPlane = 0x10000;

pc::Pc::Config On(const char* machine) {
  pc::Pc::Config config;
  config.machine = pc::FindMachineProfile(machine);
  return config;
}

// Draws the adapter's current state without a font, which is enough here because the tests look at
// graphics pixels or at a cell's background.
pc::Frame Render(const pc::Pc& machine) {
  pc::Frame frame;
  pc::DisplayModel(nullptr).Render(machine.video(), 0, frame);
  return frame;
}

TEST(PlanarWrites, MapMaskSelectsThePlanesAWriteReaches) {
  RecordingSeam seam;
  pc::Pc machine({}, seam);
  machine.SetVideoMode(0x12);
  std::vector<std::pair<uint16_t, uint8_t>> writes;
  // The observer is attached after the mode set, so the list holds just the port writes of the two
  // SetMapMask calls.
  machine.ObservePortWrites(
      [&](uint16_t port, uint8_t value) { writes.emplace_back(port, value); });
  machine.SetMapMask(0x05);
  machine.memory().Write8({0xA000, 0x10}, 0x5A);
  machine.SetMapMask(0x08);
  machine.memory().Write8({0xA000, 0x10}, 0xC3);
  const auto& vram = machine.video().video_memory();
  // Mask 05h has bits 0 and 2 set, so 5Ah lands in planes 0 and 2. Mask 08h then changes plane 3
  // alone, and the earlier bytes stay.
  EXPECT_EQ(vram[0 * kPlane + 0x10], 0x5A);
  EXPECT_EQ(vram[1 * kPlane + 0x10], 0x00);
  EXPECT_EQ(vram[2 * kPlane + 0x10], 0x5A);
  EXPECT_EQ(vram[3 * kPlane + 0x10], 0xC3);
  // Each call selects sequencer register 2 through 3C4h and then gives its value to 3C5h. The
  // memory writes add nothing to the list.
  const std::vector<std::pair<uint16_t, uint8_t>> expected = {
      {0x3C4, 0x02}, {0x3C5, 0x05}, {0x3C4, 0x02}, {0x3C5, 0x08}};
  EXPECT_EQ(writes, expected);
}

TEST(PlanarReads, ReadMapSelectChoosesThePlane) {
  RecordingSeam seam;
  pc::Pc machine({}, seam);
  machine.SetVideoMode(0x10);
  // One address gets a different byte in each plane: 11h, 22h, 33h and 44h for planes 0 to 3. The
  // byte read back therefore names the plane it came from.
  for (int k = 0; k < 4; ++k) {
    machine.SetMapMask(static_cast<uint8_t>(1 << k));
    machine.memory().Write8({0xA000, 0x1234}, static_cast<uint8_t>(0x11 * (k + 1)));
  }
  // The map mask still selects plane 3 here, so this also shows that reads do not follow the write
  // mask.
  EXPECT_EQ(machine.memory().Read8({0xA000, 0x1234}), 0x11) << "plane 0 after a mode set";
  for (int k = 3; k >= 0; --k) {
    // Graphics controller register 4 picks the plane for reads; its index must go to 3CEh before
    // the value goes to 3CFh.
    machine.Out(0x3CE, 0x04);
    machine.Out(0x3CF, static_cast<uint8_t>(k));
    EXPECT_EQ(machine.memory().Read8({0xA000, 0x1234}), 0x11 * (k + 1)) << "plane " << k;
  }
  machine.SetVideoMode(0x10);
  EXPECT_EQ(machine.video().read_map_select(), 0);
}

struct PlanarMode {
  uint8_t mode;
  int height;
};

class PlanarPixels : public ::testing::TestWithParam<PlanarMode> {};

// Bytes 5 and 6 of the last line: planes chosen so that pixels 40-47 have the values
// 15..8 and pixels 48-55 the values 0..7; a swapped plane or bit order shows.
TEST_P(PlanarPixels, EachPlaneGivesOneBitOfThePixelValue) {
  RecordingSeam seam;
  pc::Pc machine({}, seam);
  machine.SetVideoMode(GetParam().mode);
  const int y = GetParam().height - 1;
  // Bit 7 is the leftmost pixel, and plane k supplies bit k of the value. Pixel 40 takes bit 7 of
  // AAh, CCh, F0h and FFh, all 1, giving 15; pixel 41 takes bit 6, which is 0 in AAh only, giving
  // 14. The low bytes are the complements, so pixel 48 gives 0 and pixel 49 gives 1.
  const uint8_t high[4] = {0xAA, 0xCC, 0xF0, 0xFF}, low[4] = {0x55, 0x33, 0x0F, 0x00};
  for (int k = 0; k < 4; ++k) {
    machine.SetMapMask(static_cast<uint8_t>(1 << k));
    machine.memory().Write8({0xA000, static_cast<uint16_t>(y * 80 + 5)}, high[k]);
    machine.memory().Write8({0xA000, static_cast<uint16_t>(y * 80 + 6)}, low[k]);
  }
  // The values run down from 3Fh for register 0 to 12h for register 15. All fit in six bits, and
  // none equals its own register number, so an unmapped pixel value cannot pass.
  auto reg = [](int p) { return static_cast<uint8_t>(0x3F - 3 * p); };  // all different
  for (int p = 0; p < 16; ++p) machine.SetPaletteRegister(static_cast<uint8_t>(p), reg(p));

  const pc::Frame frame = Render(machine);
  EXPECT_EQ(frame.mode, GetParam().mode);
  EXPECT_EQ(frame.width, 640);
  EXPECT_EQ(frame.height, GetParam().height);
  EXPECT_EQ(frame.scan_lines, GetParam().height);
  const auto row = frame.NativeRow(y);
  // A frame's pixels hold the palette register's contents, not the raw pixel value, so the
  // comparison is with reg().
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(row[40 + i], reg(15 - i)) << "x " << 40 + i;
    EXPECT_EQ(row[48 + i], reg(i)) << "x " << 48 + i;
  }
  // The pixels on both sides and on the line above were never written and must show value 0, which
  // catches a write that spills over.
  EXPECT_EQ(row[39], reg(0));
  EXPECT_EQ(row[56], reg(0));
  EXPECT_EQ(frame.NativeRow(y - 1)[40], reg(0));
}

INSTANTIATE_TEST_SUITE_P(Modes, PlanarPixels,
                         ::testing::Values(PlanarMode{0x10, 350}, PlanarMode{0x12, 480}));

struct ColourCase {
  const char* machine;
  uint8_t mode;
  pc::Rgb expected;
};

class ShownColour : public ::testing::TestWithParam<ColourCase> {};

// Palette register 1 holds 1Ah (rgbRGB 011010) and DAC entry 1Ah holds levels 10, 20, 30:
// a VGA shows the DAC entry, an EGA the rgbRGB value itself.
TEST_P(ShownColour, PaletteRegisterGoesThroughTheDacOnlyOnAVga) {
  RecordingSeam seam;
  pc::Pc machine(On(GetParam().machine), seam);
  machine.SetVideoMode(GetParam().mode);
  machine.SetPaletteRegister(1, 0x1A);
  machine.SetDacRegister(0x1A, 10, 20, 30);
  if (GetParam().mode == 0x03) {
    machine.memory().Write8({0xB800, 1}, 0x10);  // cell 0: background 1 (no font: solid)
  } else {
    machine.SetMapMask(0x01);
    machine.memory().Write8({0xA000, 0}, 0x80);  // pixel (0, 0) value 1
  }
  const pc::Frame frame = Render(machine);
  // The pixel is an index into the frame's colours, so both steps are needed to get the colour on
  // screen.
  EXPECT_EQ(frame.colours[frame.pixels[0]], GetParam().expected);
}

constexpr pc::Rgb kDacColour{0x28, 0x51, 0x79};
constexpr pc::Rgb kEgaColour{0x00, 0xFF, 0x55};

// The last case is a monochrome monitor: 1Ah has bits 3 and 4 both set, which gives the brightest
// level, here in the configuration's default tint.
INSTANTIATE_TEST_SUITE_P(
    Profiles, ShownColour,
    ::testing::Values(ColourCase{"vga", 0x10, kDacColour}, ColourCase{"vga", 0x12, kDacColour},
                      ColourCase{"vga", 0x03, kDacColour}, ColourCase{"ega", 0x10, kEgaColour},
                      ColourCase{"ega", 0x12, kEgaColour}, ColourCase{"ega", 0x03, kEgaColour},
                      ColourCase{"ega-mono", 0x10, {0xFF, 0xFF, 0xFF}}));

// No pixels are drawn: the frame's colour table is read directly by rgbRGB value. A capital letter
// adds AAh to its component and a small one 55h, so 14h (R and g) gives AA5500h.
TEST(ShownColour, EgaShowsAllSixBitsOfEachRegister) {
  RecordingSeam seam;
  pc::Pc machine(On("ega"), seam);
  machine.SetVideoMode(0x10);
  const pc::Frame frame = Render(machine);
  EXPECT_EQ(frame.colours[0x3F], (pc::Rgb{0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(frame.colours[0x14], (pc::Rgb{0xAA, 0x55, 0x00})) << "brown: R and g";
  EXPECT_EQ(frame.colours[0x21], (pc::Rgb{0x55, 0x00, 0xAA})) << "r + B";
}

TEST(ShownColour, PelMaskMasksTheDacIndex) {
  RecordingSeam seam;
  pc::Pc machine({}, seam);
  machine.SetVideoMode(0x12);
  machine.SetDacRegister(0x0A, 63, 0, 0);
  machine.SetPelMask(0x0F);
  EXPECT_EQ(machine.video().pel_mask(), 0x0F);
  // 3Ah masked with 0Fh is 0Ah, so the colour comes from the red entry loaded above, not from DAC
  // entry 3Ah.
  EXPECT_EQ(Render(machine).colours[0x3A], (pc::Rgb{0xFF, 0, 0}));
}

TEST(PaletteServices, SetTheRegistersTheyName) {
  RecordingSeam seam;
  pc::Pc machine({}, seam);
  machine.SetVideoMode(0x12);
  machine.SetPaletteRegister(6, 0xFF);
  machine.SetDacRegister(200, 0x41, 2, 0x3F);
  EXPECT_EQ(machine.video().palette_register(6), 0x3F) << "six bits";
  EXPECT_EQ(machine.video().palette_register(7), 0x07);
  // DAC components are cut to six bits as well: 41h becomes 01h.
  EXPECT_EQ(machine.video().dac(200), (pc::DacEntry{0x01, 2, 0x3F}));
  // The low four bits of 11h are 1, so a register number that was merely masked would overwrite
  // register 1. This call gives the one warning; the oversized values before it are cut silently.
  machine.SetPaletteRegister(0x11, 0x3E);  // overscan: not modelled, nothing aliases
  EXPECT_EQ(machine.video().palette_register(1), 0x01);
  EXPECT_EQ(seam.warnings.size(), 1u);
}

struct CostCase {
  const char* name;
  std::function<void(pc::Pc&)> operation;
  int64_t ns;
};

// A BIOS call costs 10,000 ns, each entry of a block 20,000 ns more, and one port access 250 ns.
// Loading three entries as a block is thus 70,000 ns.
TEST(PaletteServices, CostTheirTableTime) {
  constexpr pc::FarPtr kTable{0x2000, 0};
  // Static storage lets the lambda without captures below use the vector.
  static const std::vector<uint8_t> kLevels(6, 0x3F);  // two entries, as computed
  const CostCase cases[] = {
      {"SetPaletteRegister", [](pc::Pc& m) { m.SetPaletteRegister(1, 2); }, 10'000},
      // One entry is a plain BIOS call; only the block calls pay by the entry.
      {"SetDacRegister", [](pc::Pc& m) { m.SetDacRegister(1, 2, 3, 4); }, 10'000},
      {"LoadDacBlock", [&](pc::Pc& m) { m.LoadDacBlock(0, 3, kTable); }, 10'000 + 3 * 20'000},
      {"ReadDacBlock", [&](pc::Pc& m) { m.ReadDacBlock(0, 3, kTable); }, 10'000 + 3 * 20'000},
      {"SetPelMask", [](pc::Pc& m) { m.SetPelMask(0xFF); }, 250},
      {"SetMapMask", [](pc::Pc& m) { m.SetMapMask(0x0F); }, 2 * 250},
      // A run through the ports costs only its accesses: the index, then three an entry.
      {"WriteDacRun of memory", [&](pc::Pc& m) { m.WriteDacRun(0, 768, kTable); }, 769 * 250},
      {"WriteDacRun of bytes", [](pc::Pc& m) { m.WriteDacRun(4, kLevels); }, 7 * 250},
  };
  // A fresh machine for each case starts its clock at zero, so the time read afterwards is the
  // cost of that one operation.
  for (const CostCase& c : cases) {
    RecordingSeam seam;
    pc::Pc machine({}, seam);
    c.operation(machine);
    EXPECT_EQ(machine.now_ns(), c.ns) << c.name;
  }
}

TEST(Mode06h, OddLinesComeFromTheSecondBank) {
  RecordingSeam seam;
  pc::Pc machine({}, seam);
  machine.SetVideoMode(0x06);
  auto& memory = machine.memory();
  memory.Write8({0xB800, 0x0000}, 0x80);                 // line 0, x 0
  memory.Write8({0xB800, 0x2000}, 0x01);                 // line 1, x 7
  memory.Write8({0xB800, 0x0050}, 0x40);                 // line 2, x 1
  memory.Write8({0xB800, 0x2000 + 99 * 80 + 79}, 0x01);  // line 199, x 639
  const pc::Frame frame = Render(machine);
  ASSERT_EQ(frame.width, 640);
  ASSERT_EQ(frame.height, 200);
  EXPECT_EQ(frame.scan_lines, 200);
  EXPECT_EQ(frame.NativeRow(0)[0], 1);
  EXPECT_EQ(frame.NativeRow(1)[7], 1);
  EXPECT_EQ(frame.NativeRow(2)[1], 1);
  EXPECT_EQ(frame.NativeRow(199)[639], 1);
  // Four bits were set, so exactly four lit pixels rule out a line shown twice or in both banks.
  EXPECT_EQ(std::count(frame.pixels.begin(), frame.pixels.end(), 1), 4);
  EXPECT_EQ(frame.colours[0], (pc::Rgb{0, 0, 0}));
  EXPECT_EQ(frame.colours[1], (pc::Rgb{0xFF, 0xFF, 0xFF}));
}

// The BIOS stores the number of text rows less one, so 24 stands for 25 rows.
struct BdaCase {
  uint8_t mode;
  uint16_t columns;
  uint8_t rows_minus_one;
  uint16_t crtc_port;
};

class BiosModeSet : public ::testing::TestWithParam<BdaCase> {};

TEST_P(BiosModeSet, LeavesTheModeItsColumnsAndCrtcPortInTheBiosData) {
  RecordingSeam seam;
  pc::Pc machine({}, seam);
  machine.SetVideoMode(GetParam().mode);
  auto& memory = machine.memory();
  EXPECT_EQ(machine.video().mode().number, GetParam().mode);
  EXPECT_EQ(memory.Read8(pc::bda::At(pc::bda::kVideoMode)), GetParam().mode);
  EXPECT_EQ(memory.Read16(pc::bda::At(pc::bda::kTextColumns)), GetParam().columns);
  EXPECT_EQ(memory.Read8(pc::bda::At(pc::bda::kTextRowsMinusOne)), GetParam().rows_minus_one);
  EXPECT_EQ(memory.Read16(pc::bda::At(pc::bda::kCrtcPort)), GetParam().crtc_port);
  EXPECT_TRUE(seam.warnings.empty());
}

// Mode 12h has 480 lines and 16-line characters, hence 30 rows, stored as 29. Mode 07h is the
// monochrome mode, whose CRTC is at 3B4h instead of 3D4h.
INSTANTIATE_TEST_SUITE_P(Modes, BiosModeSet,
                         ::testing::Values(BdaCase{0x06, 80, 24, 0x3D4},
                                           BdaCase{0x07, 80, 24, 0x3B4},
                                           BdaCase{0x10, 80, 24, 0x3D4},
                                           BdaCase{0x12, 80, 29, 0x3D4},
                                           BdaCase{0x13, 40, 24, 0x3D4}));

}  // namespace
