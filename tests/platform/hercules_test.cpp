// Hercules graphics reached through its ports, mode 07h text and the monochrome tints.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "platform/pc.hpp"
#include "platform/video/display_model.hpp"
#include "tests/support/recording_seam.hpp"

namespace {

using testing_support::RecordingSeam;

// Drives the card as a DOS program would, through ports 3B4h, 3B5h, 3B8h and 3BFh and memory at
// B000h, then renders the adapter and checks the picture. ProgramCard holds the switching sequence
// that EnterGraphics and EnterText share, and Render draws the state of the moment with a new
// model. Monochrome pixels are intensities, 0 for dark, 1 for normal and 2 for bright; the tint
// gives them their colours. Other tests here cover the refresh rate and the status bit at 3BAh.
constexpr std::array<uint8_t, 12> kGraphicsCrtc = {0x35, 0x2D, 0x2E, 0x07, 0x5B, 0x02,
                                                   0x57, 0x57, 0x02, 0x03, 0x00, 0x00};
// Entry r goes to register r, and the tests read it back with crtc(r).
constexpr std::array<uint8_t, 12> kTextCrtc = {0x61, 0x50, 0x52, 0x0F, 0x19, 0x06,
                                               0x19, 0x19, 0x02, 0x0D, 0x0B, 0x0C};

pc::Pc::Config On(const char* machine, pc::MonoTint tint = pc::MonoTint::kWhite) {
  pc::Pc::Config config;
  config.machine = pc::FindMachineProfile(machine);
  config.mono_tint = tint;
  return config;
}

// The way a program switches the card: mode control with video off, the 6845's twelve
// registers, memory filled with words, then video on.
void ProgramCard(pc::Pc& machine, uint8_t configuration, uint8_t mode_control,
                 const std::array<uint8_t, 12>& crtc, uint16_t fill_word, uint32_t fill_words) {
  // The configuration goes first because it decides whether the graphics bit in 3B8h counts: with
  // 00h the card stays in text.
  machine.Out(0x3BF, configuration);
  machine.Out(0x3B8, mode_control);
  for (uint8_t r = 0; r < 12; ++r) {
    // 3B4h selects the register that the following write to 3B5h fills.
    machine.Out(0x3B4, r);
    machine.Out(0x3B5, crtc[r]);
  }
  for (uint32_t i = 0; i < fill_words; ++i)
    machine.memory().Write16({0xB000, static_cast<uint16_t>(2 * i)}, fill_word);
  // Bit 3 turns the video on: 02h becomes 0Ah for graphics and 20h becomes 28h for text.
  machine.Out(0x3B8, static_cast<uint8_t>(mode_control | 0x08));
}

void EnterGraphics(pc::Pc& machine) {
  // 4000h zero words clear 32 KiB, the whole of graphics page 0.
  ProgramCard(machine, 0x01, 0x02, kGraphicsCrtc, 0, 0x4000);
}
void EnterText(pc::Pc& machine) {
  // Words are stored low byte first, so 0720h is a space (20h) with attribute 07h.
  ProgramCard(machine, 0x00, 0x20, kTextCrtc, 0x0720, 0x2000);
}

// Without a font no glyphs are drawn, so text shows only cell backgrounds, underlines and the
// cursor.
pc::Frame Render(const pc::Pc& machine, const pc::TextFont* font = nullptr, uint64_t refresh = 0) {
  pc::Frame frame;
  pc::DisplayModel(font).Render(machine.video(), refresh, frame);
  return frame;
}

void SetPixel(pc::Pc& machine, int x, int y) {
  const pc::FarPtr at{0xB000, static_cast<uint16_t>((y & 3) * 0x2000 + (y >> 2) * 90 + x / 8)};
  machine.memory().Write8(at, static_cast<uint8_t>(machine.memory().Read8(at) | 0x80 >> (x % 8)));
}

class HerculesGraphics : public ::testing::TestWithParam<const char*> {};

TEST_P(HerculesGraphics, PortSequenceShowsFourInterleavedBanks) {
  RecordingSeam seam;
  pc::Pc machine(On(GetParam()), seam);
  EnterGraphics(machine);
  const int lit[][2] = {{0, 0},  {9, 1},   {18, 2},    {27, 3},
                        {36, 4}, {719, 5}, {100, 346}, {719, 347}};
  for (const auto& p : lit) SetPixel(machine, p[0], p[1]);

  const pc::Frame frame = Render(machine);
  EXPECT_EQ(frame.mode, pc::kHerculesGraphicsMode);
  ASSERT_EQ(frame.width, 720);
  ASSERT_EQ(frame.height, 348);
  EXPECT_EQ(frame.scan_lines, 348);
  for (const auto& p : lit) EXPECT_EQ(frame.NativeRow(p[1])[p[0]], 1) << p[0] << ", " << p[1];
  // The count proves that nothing is lit besides the chosen points.
  EXPECT_EQ(std::count(frame.pixels.begin(), frame.pixels.end(), 1),
            static_cast<std::ptrdiff_t>(std::size(lit)));
  EXPECT_EQ(frame.colours[0], (pc::Rgb{0, 0, 0}));
  EXPECT_EQ(frame.colours[1], (pc::Rgb{0xAA, 0xAA, 0xAA}));
  for (int r = 0; r < 12; ++r) EXPECT_EQ(machine.video().crtc(r), kGraphicsCrtc[r]) << r;
  EXPECT_TRUE(machine.memory().DirectVideoSegment(0xB000).available())
      << "all 64 KiB at B000h map straight onto video memory";
}

// The same port sequence has to give the same picture on the CGA and VGA profiles.
INSTANTIATE_TEST_SUITE_P(Machines, HerculesGraphics, ::testing::Values("hercules", "cga", "vga"));

// The first two fields are written to ports 3BFh and 3B8h; the others are what must show
// afterwards.
struct PortState {
  uint8_t configuration, mode_control;
  uint8_t mode;
  int width, height;
  uint8_t pixel_0, pixel_15;  // line 0, x 0 and x 15
};

class HerculesPorts : public ::testing::TestWithParam<PortState> {};

// B000:0000 FFh 70h, then zeros; B000:8000 00h 01h: in graphics page 0 lights x 0-7 and
// 9-11, page 1 x 15; as text, cell 0 is reverse video, cell 1 shows nothing.
TEST_P(HerculesPorts, ModeControlAndSwitchChooseWhatTheMonitorShows) {
  RecordingSeam seam;
  pc::Pc machine(On("hercules"), seam);
  machine.Out(0x3BF, 0x01);
  machine.Out(0x3B8, 0x0A);  // graphics, so that all 64 KiB can be written
  // Clears the first four bytes of both pages, so that only the three bytes set below can show.
  for (uint16_t offset : {0x0000, 0x8000})
    for (uint16_t i = 0; i < 4; ++i) machine.memory().Write8({0xB000, uint16_t(offset + i)}, 0);
  machine.memory().Write8({0xB000, 0x0000}, 0xFF);
  machine.memory().Write8({0xB000, 0x0001}, 0x70);
  // Bit 0 of the page's second byte is its rightmost pixel, x = 8 + 7 = 15.
  machine.memory().Write8({0xB000, 0x8001}, 0x01);
  machine.Out(0x3BF, GetParam().configuration);
  machine.Out(0x3B8, GetParam().mode_control);

  EXPECT_EQ(machine.video().mode().number, GetParam().mode);
  const pc::Frame frame = Render(machine);
  ASSERT_EQ(frame.width, GetParam().width);
  ASSERT_EQ(frame.height, GetParam().height);
  // In text, x 0 lies in cell 0, whose attribute 70h gives a lit background, and x 15 in cell 1,
  // which covers x 9 to 17.
  EXPECT_EQ(frame.NativeRow(0)[0], GetParam().pixel_0);
  EXPECT_EQ(frame.NativeRow(0)[15], GetParam().pixel_15);
}

// 8Ah is 0Ah plus bit 7, which picks the page at B000:8000. 02h and 20h lack the video bit 08h, so
// the picture is dark although the mode still changes. With configuration 00h the graphics bit in
// 0Ah has no effect.
INSTANTIATE_TEST_SUITE_P(
    States, HerculesPorts,
    ::testing::Values(PortState{0x01, 0x0A, pc::kHerculesGraphicsMode, 720, 348, 1, 0},
                      PortState{0x01, 0x8A, pc::kHerculesGraphicsMode, 720, 348, 0, 1},  // page 1
                      PortState{0x01, 0x02, pc::kHerculesGraphicsMode, 720, 348, 0, 0},  // blank
                      PortState{0x00, 0x0A, 0x07, 720, 350, 1, 0},  // graphics not allowed
                      PortState{0x01, 0x28, 0x07, 720, 350, 1, 0},
                      PortState{0x01, 0x20, 0x07, 720, 350, 0, 0}));  // blank

TEST(HerculesPorts, TextSequenceReturnsToMode07hText) {
  RecordingSeam seam;
  pc::Pc machine(On("hercules"), seam);
  EnterGraphics(machine);
  // Leaves a byte in video memory that the text fill has to overwrite.
  SetPixel(machine, 0, 0);
  EnterText(machine);
  EXPECT_EQ(machine.video().mode().number, 0x07);
  // Bit 5 (20h) of the mode control turns blinking on.
  EXPECT_TRUE(machine.video().blink_enabled());
  for (int r = 0; r < 12; ++r) EXPECT_EQ(machine.video().crtc(r), kTextCrtc[r]) << r;
  EXPECT_FALSE(machine.memory().DirectVideoSegment(0xB000).available()) << "32 KiB of text only";
  machine.memory().Write8({0xB000, 0x0001}, 0x70);
  machine.memory().Write8({0xB000, 0x8001}, 0x70);  // beyond the text window: lost
  EXPECT_EQ(machine.video().video_memory()[0x8001], 0x00);

  const pc::Frame frame = Render(machine);
  EXPECT_EQ(frame.mode, 0x07);
  ASSERT_EQ(frame.width, 720);
  ASSERT_EQ(frame.height, 350);
  EXPECT_EQ(frame.scan_lines, 350);
  EXPECT_EQ(frame.NativeRow(13)[8], 1) << "cell 0 in reverse video, 9 pixels by 14";
  EXPECT_EQ(frame.NativeRow(14)[0], 0) << "cell below: 07h, no font";
  EXPECT_EQ(frame.NativeRow(0)[9], 0);
}

// A Hercules card refreshes at 50 Hz in text as in graphics.
TEST(HerculesPorts, TextAndGraphicsBothRefreshAtFiftyHertz) {
  RecordingSeam seam;
  pc::Pc machine(On("hercules"), seam);
  EnterGraphics(machine);
  for (int i = 0; i < 3; ++i) machine.WaitRetraceStart();
  EnterText(machine);
  for (int i = 0; i < 3; ++i) machine.WaitRetraceStart();
  ASSERT_EQ(seam.retrace_ns.size(), 6u);
  // The interval between the second and third retrace after each switch is measured, as the first
  // one may still follow the earlier schedule.
  EXPECT_EQ(seam.retrace_ns[2] - seam.retrace_ns[1], pc::PeriodNs(50.0));
  EXPECT_EQ(seam.retrace_ns[5] - seam.retrace_ns[4], pc::PeriodNs(50.0));
}

struct StatusCase {
  const char* machine;
  uint8_t in_retrace;  // 3BAh bit 7 at a retrace start
};

class MonoStatus : public ::testing::TestWithParam<StatusCase> {};

// The Hercules probe relies on bit 7 of 3BAh: only a Hercules card sets it, and only during
// its vertical retrace.
TEST_P(MonoStatus, Bit7ShowsTheRetraceOnlyOnAHerculesCard) {
  RecordingSeam seam;
  pc::Pc machine(On(GetParam().machine), seam);
  EXPECT_EQ(machine.In(0x3BA) & 0x80, 0) << "before the first retrace";
  machine.WaitRetraceStart();
  EXPECT_EQ(machine.In(0x3BA) & 0x80, GetParam().in_retrace);
  // 75 us of reads carry the clock past the end of the retrace.
  for (int i = 0; i < 300; ++i) machine.In(0x3BA);  // 0.25 us each
  EXPECT_EQ(machine.In(0x3BA) & 0x80, 0) << "after the retrace";
}

INSTANTIATE_TEST_SUITE_P(Machines, MonoStatus,
                         ::testing::Values(StatusCase{"hercules", 0x80}, StatusCase{"vga-mono", 0},
                                           StatusCase{"ega-mono", 0}, StatusCase{"cga", 0}),
                         [](const auto& test) {
                           // gtest does not take a dash in a test name, so "vga-mono" becomes
                           // "vga_mono".
                           std::string name = test.param.machine;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

TEST(MonoText, BiosModeSetClearsTheScreenAndShowsIt) {
  RecordingSeam seam;
  pc::Pc machine({}, seam);
  EnterGraphics(machine);
  // Gives the mode set something to clear.
  SetPixel(machine, 0, 0);
  machine.SetVideoMode(0x07);
  EXPECT_EQ(machine.video().mode().number, 0x07);
  EXPECT_EQ(machine.memory().Read16({0xB000, 0}), 0x0720);
  // Cell 1999 is the last of 80 * 25, so the first and last cells are both checked.
  EXPECT_EQ(machine.memory().Read16({0xB000, 2 * 1999}), 0x0720);
  // Cell 81 is 1 * 80 + 1; its attribute is the odd byte, at offset 163.
  machine.memory().Write8({0xB000, 2 * 81 + 1}, 0x70);  // row 1, column 1
  const pc::Frame frame = Render(machine, nullptr, 8);  // cursor phase off
  ASSERT_EQ(frame.height, 350);
  EXPECT_EQ(frame.NativeRow(14)[9], 1);
  // One reversed cell is 9 by 14 pixels. The total holds only because the cursor is hidden at
  // refresh 8 and no font draws glyphs.
  EXPECT_EQ(std::count(frame.pixels.begin(), frame.pixels.end(), 1), 9 * 14);
}

struct AttributeCase {
  uint8_t attribute, character;
  uint64_t refresh;
  int x, y;  // in the cell
  uint8_t expected;
};

class MonoAttributes : public ::testing::TestWithParam<AttributeCase> {};

TEST_P(MonoAttributes, ShowInTwoIntensities) {
  // These cases need real glyphs, as the full block has to show the foreground.
  const pc::TextFont* font = &pc::TextFont::BuiltIn();
  RecordingSeam seam;
  pc::Pc machine({}, seam);
  machine.SetVideoMode(0x07);
  // 2 * (160 + 3) = 326; the attribute follows at 327.
  const uint16_t cell = 2 * (2 * 80 + 3);  // row 2, column 3
  machine.memory().Write8({0xB000, cell}, GetParam().character);
  machine.memory().Write8({0xB000, uint16_t(cell + 1)}, GetParam().attribute);
  const pc::Frame frame = Render(machine, font, GetParam().refresh);
  EXPECT_EQ(frame.NativeRow(2 * 14 + GetParam().y)[3 * 9 + GetParam().x], GetParam().expected);
}

constexpr uint8_t kBlock = 0xDB, kSpace = 0x20;
INSTANTIATE_TEST_SUITE_P(
    Attributes, MonoAttributes,
    ::testing::Values(
        AttributeCase{0x07, kBlock, 0, 3, 5, 1}, AttributeCase{0x0F, kBlock, 0, 3, 5, 2},
        AttributeCase{0x07, kSpace, 0, 3, 5, 0},
        AttributeCase{0x70, kSpace, 0, 3, 5, 1},  // reverse
        AttributeCase{0x70, kBlock, 0, 3, 5, 0},
        AttributeCase{0x01, kSpace, 0, 4, 12, 1},  // underline
        AttributeCase{0x01, kSpace, 0, 8, 12, 1}, AttributeCase{0x01, kSpace, 0, 4, 11, 0},
        AttributeCase{0x09, kSpace, 0, 4, 12, 2}, AttributeCase{0x07, kSpace, 0, 4, 12, 0},
        AttributeCase{0x00, kBlock, 0, 3, 5, 0},
        AttributeCase{0x87, kBlock, 15, 3, 5, 1},  // blink: shown, then hidden
        AttributeCase{0x87, kBlock, 16, 3, 5, 0}, AttributeCase{0x8F, kBlock, 16, 3, 5, 0}));

TEST(MonoTint, ColoursMonochromeTextAndHerculesGraphics) {
  const pc::MonoTintInfo* white = pc::FindMonoTint("white");
  ASSERT_NE(white, nullptr);
  EXPECT_EQ(white->normal, (pc::Rgb{0xAA, 0xAA, 0xAA}));
  EXPECT_EQ(white->bright, (pc::Rgb{0xFF, 0xFF, 0xFF}));
  // An unknown name gives a null pointer, so a result has to be checked before use.
  EXPECT_EQ(pc::FindMonoTint("blue"), nullptr);
  EXPECT_EQ(pc::Pc::Config{}.mono_tint, pc::MonoTint::kWhite);
  for (const char* name : {"white", "amber", "green", "paperwhite"}) {
    const pc::MonoTintInfo* tint = pc::FindMonoTint(name);
    ASSERT_NE(tint, nullptr) << name;
    EXPECT_NE(tint->normal, tint->bright) << name;
    RecordingSeam seam;
    pc::Pc machine(On("hercules", tint->tint), seam);
    // Rendered before any port is written, so this is the card's start-up text screen.
    pc::Frame text = Render(machine);
    EXPECT_EQ(text.colours[1], tint->normal) << name;
    EXPECT_EQ(text.colours[2], tint->bright) << name;
    EnterGraphics(machine);
    // Graphics pixels are only 0 or 1, so the normal intensity is the one to check.
    EXPECT_EQ(Render(machine).colours[1], tint->normal) << name;
  }
}

}  // namespace
