/*
 * Tests the way from an emulated text screen to the bytes a terminal gets. Most drawing tests
 * write cells into the adapter's text window, copy them with Snapshot and pass the copy to
 * DrawEndScreen, whose string is compared directly or cut up by SplitLines. The snapshot tests
 * stop halfway, at the copied cells and colours. Others cover the choice of colours and character
 * set, and the code page table behind the shapes.
 */
#include "host/intro/terminal_end_screen.hpp"

#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/video/cp437.hpp"

namespace host {
namespace {

constexpr uint32_t kTextWindow = 0xB8000;

// Writes one cell of an 80-column screen that starts at offset 0. Row 12, column 79 is cell 1039:
// its character goes to offset 2078, its attribute to 2079.
void Put(pc::VideoAdapter& adapter, int row, int column, uint8_t character, uint8_t attribute) {
  const uint32_t offset = 2 * static_cast<uint32_t>(row * 80 + column);
  adapter.WriteWindow(kTextWindow + offset, character);
  adapter.WriteWindow(kTextWindow + offset + 1, attribute);
}

void PutRow(pc::VideoAdapter& adapter, int row, const std::vector<uint8_t>& characters,
            uint8_t attribute = 0x07) {
  for (std::size_t i = 0; i < characters.size(); ++i)
    Put(adapter, row, static_cast<int>(i), characters[i], attribute);
}

// A missing snapshot is reported without ending the test, because the fatal ASSERT macros cannot
// be used in a function that returns a value; a default screen is returned instead.
TextScreenSnapshot Snapshot(const pc::VideoAdapter& adapter) {
  const auto screen = SnapshotTextScreen(adapter);
  EXPECT_TRUE(screen.has_value());
  return screen.value_or(TextScreenSnapshot{});
}

std::vector<std::string> SplitLines(const std::string& text) {
  // Starting with one empty line makes n newlines give n + 1 lines, so 24 newlines give 25 rows,
  // empty ones included.
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\n') {
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

// The characters of a line with its CSI sequences left out, counted as code points.
int VisibleCells(const std::string& line) {
  int cells = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    // The scan stops at the sequence's final byte, 40h to 7Eh. '[' (5Bh) lies in that range but
    // only introduces the sequence, so it is passed over. In ESC[93;44m the scan stops at the m,
    // and the loop's ++i steps past it.
    if (line[i] == '\x1b') {
      while (i < line.size() && !(line[i] >= 0x40 && line[i] <= 0x7E && line[i] != '[')) ++i;
      continue;
    }
    if ((static_cast<uint8_t>(line[i]) & 0xC0) != 0x80) ++cells;
  }
  return cells;
}

// Column 0, then 24 rows up: from the 25th row back to the first.
constexpr const char* kCursorBack = "\r\x1b[24A";

TEST(ChooseTerminalColoursTest, FollowsNoColorAndTermThenColorterm) {
  struct Case {
    const char* colorterm;
    const char* no_color;
    const char* term;
    TerminalColours expected;
  };
  // A null pointer is an unset variable. A non-empty NO_COLOR or TERM=dumb wins over COLORTERM,
  // where only truecolor and 24bit, of the values tried, give true colour.
  const Case cases[] = {
      {nullptr, nullptr, nullptr, TerminalColours::kStandard16},
      {"truecolor", nullptr, "xterm-256color", TerminalColours::kTrueColour},
      {"24bit", nullptr, nullptr, TerminalColours::kTrueColour},
      {"yes", nullptr, nullptr, TerminalColours::kStandard16},
      {"", nullptr, nullptr, TerminalColours::kStandard16},
      {"truecolor", "1", nullptr, TerminalColours::kNone},
      {nullptr, "0", nullptr, TerminalColours::kNone},
      {"truecolor", "", nullptr, TerminalColours::kTrueColour},  // empty NO_COLOR does not count
      {"truecolor", nullptr, "dumb", TerminalColours::kNone},
      {nullptr, nullptr, "", TerminalColours::kStandard16},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseTerminalColours(c.colorterm, c.no_color, c.term), c.expected)
        << "COLORTERM=" << (c.colorterm ? c.colorterm : "(unset)")
        << " NO_COLOR=" << (c.no_color ? c.no_color : "(unset)")
        << " TERM=" << (c.term ? c.term : "(unset)");
  }
}

TEST(ChooseTerminalCharsetTest, OnlyUtf8LocalesGetTheShapes) {
  EXPECT_EQ(ChooseTerminalCharset("UTF-8"), TerminalCharset::kUtf8);
  EXPECT_EQ(ChooseTerminalCharset("utf8"), TerminalCharset::kUtf8);
  for (const char* other : {"ANSI_X3.4-1968", "ISO-8859-1", ""})
    EXPECT_EQ(ChooseTerminalCharset(other), TerminalCharset::kAscii) << other;
  EXPECT_EQ(ChooseTerminalCharset(nullptr), TerminalCharset::kAscii);
}

TEST(SnapshotTextScreenTest, ReadsFromTheStartAddressWrappingIn32KiB) {
  pc::VideoAdapter adapter;
  // Start at cell 3FF8h: eight cells at the top of text memory, then offset 0.
  adapter.Out(0x3D4, 0x0C);
  // Port 3D4h selects the register that 3D5h then writes, so each pair must keep this order: 0Ch
  // takes the high byte 3Fh, 0Dh the low byte F8h.
  adapter.Out(0x3D5, 0x3F);
  adapter.Out(0x3D4, 0x0D);
  adapter.Out(0x3D5, 0xF8);
  adapter.WriteWindow(kTextWindow + 0x7FF0, 'A');
  adapter.WriteWindow(kTextWindow + 0x7FF1, 0x1E);
  adapter.WriteWindow(kTextWindow + 0, 'B');
  adapter.WriteWindow(kTextWindow + 1, 0x4F);
  const TextScreenSnapshot screen = Snapshot(adapter);
  EXPECT_EQ(screen.cells[0], 'A');
  EXPECT_EQ(screen.cells[1], 0x1E);
  // Cell 8 is at 7FF0h + 16 = 8000h, which wraps to offset 0.
  EXPECT_EQ(screen.cells[2 * 8], 'B');
  EXPECT_EQ(screen.cells[2 * 8 + 1], 0x4F);
  EXPECT_TRUE(screen.blink_enabled);
}

TEST(SnapshotTextScreenTest, ColoursGoThroughPaletteRegistersAndPelMask) {
  pc::VideoAdapter adapter;
  TextScreenSnapshot screen = Snapshot(adapter);
  EXPECT_EQ(screen.colours[0], (pc::Rgb{0, 0, 0}));
  EXPECT_EQ(screen.colours[1], (pc::Rgb{0, 0, 170}));
  EXPECT_EQ(screen.colours[6], (pc::Rgb{170, 85, 0}));  // brown: palette register 14h
  EXPECT_EQ(screen.colours[14], (pc::Rgb{255, 255, 85}));
  EXPECT_EQ(screen.colours[15], (pc::Rgb{255, 255, 255}));

  // Colour 1 now goes through palette register 1 to DAC entry 3Fh. DAC levels have 6 bits and are
  // scaled to 8: 20h is 32 * 255 / 63 = 129.5, shown as 130.
  adapter.SetPaletteRegister(1, 0x3F);
  adapter.SetDac(0x3F, {0x20, 0x10, 0x3F});
  EXPECT_EQ(Snapshot(adapter).colours[1], (pc::Rgb{130, 65, 255}));
  adapter.Out(0x3C6, 0x0F);  // pel mask: 3Fh & 0Fh is DAC entry 0Fh
  EXPECT_EQ(Snapshot(adapter).colours[1], (pc::Rgb{170, 170, 255}));
}

TEST(SnapshotTextScreenTest, NoneInAGraphicsMode) {
  pc::VideoAdapter adapter;
  ASSERT_TRUE(adapter.SetMode(0x13));
  EXPECT_FALSE(SnapshotTextScreen(adapter).has_value());
}

TEST(DrawEndScreenTest, BoxDrawingAndControlCodeShapesAsUtf8) {
  pc::VideoAdapter adapter;
  PutRow(adapter, 0, {0xC9, 0xCD, 0xCD, 0xBB});
  PutRow(adapter, 1, {0xBA, 0x01, 0x7F, 0xBA});
  PutRow(adapter, 2, {0xC8, 0xCD, 0xCD, 0xBC});
  // 0Dh and 1Bh must come out as the note and the arrow; sent raw, they would move the cursor or
  // begin an escape sequence. 00h and FFh are blanks like 20h, which gives the three spaces
  // expected.
  PutRow(adapter, 3, {0xC4, 0xB3, 0x00, 0xFF, 0x20, 0xDA, 0xD9, 0xDB, 0xB0, 0x82, 0x0D, 0x1B});
  const std::vector<std::string> lines =
      SplitLines(DrawEndScreen(Snapshot(adapter), TerminalColours::kNone));
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[0], "╔══╗");
  EXPECT_EQ(lines[1], "║☺⌂║");
  EXPECT_EQ(lines[2], "╚══╝");
  EXPECT_EQ(lines[3], "─│   ┌┘█░é♪←");
  EXPECT_EQ(lines[4], "");

  // Without UTF-8 the same cells come out as their nearest ASCII, one byte each.
  const std::vector<std::string> ascii =
      SplitLines(DrawEndScreen(Snapshot(adapter), TerminalColours::kNone, TerminalCharset::kAscii));
  EXPECT_EQ(ascii[0], "+==+");
  EXPECT_EQ(ascii[1], "|o^|");
  EXPECT_EQ(ascii[3], "-|   ++##e?<");
}

// The shape table is code page 437 as the C library's converter knows it, for every code
// that has no symbol of its own in the font.
TEST(Cp437Test, ShapesAgreeWithTheCLibrary) {
  iconv_t cd = iconv_open("UTF-32LE", "CP437");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  // Codes below 20h are left out: the converter gives control characters there, the font symbols.
  for (int code = 0x20; code < 0x100; ++code) {
    if (code == 0x7F) continue;  // the house the font has there
    char in = static_cast<char>(code);
    uint8_t out[4] = {};
    char* in_ptr = &in;
    char* out_ptr = reinterpret_cast<char*>(out);
    size_t in_left = 1, out_left = sizeof out;
    ASSERT_NE(iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left), static_cast<size_t>(-1));
    // C9h, a box corner, comes back as the bytes 54 25 00 00 and is put together as 2554h. The
    // fourth byte is zero for every code point.
    const char32_t expected = out[0] | (out[1] << 8) | (out[2] << 16);
    EXPECT_EQ(pc::Cp437ToUnicode(static_cast<uint8_t>(code)), expected) << code;
  }
  iconv_close(cd);
}

// PC colours have blue in bit 0 and red in bit 2, ANSI colours the reverse, and bit 3 selects the
// bright codes, 60 higher. For 1Eh the foreground 14 is bright 6, which turns into 3 and gives 93;
// the background 1 turns into 4 and gives 44. With blinking on, bit 7 is not part of the
// background, so 8Fh has background 40; with it off, 100.
TEST(DrawEndScreenTest, SixteenColoursByPcColourOrder) {
  struct Case {
    uint8_t attribute;
    bool blink_enabled;
    const char* sgr;
  };
  const Case cases[] = {
      {0x1E, true, "93;44"},  // yellow on blue
      {0x07, true, "37;40"},   {0x70, true, "30;47"},   {0x4A, true, "92;41"},
      {0x3C, true, "91;46"},   {0x59, true, "94;45"},   {0x68, true, "90;43"},
      {0x8F, true, "97;40"},  // blinking: shown in its foreground
      {0x8F, false, "97;100"}, {0xD6, false, "33;105"},
  };
  for (const Case& c : cases) {
    TextScreenSnapshot screen;
    screen.cells[0] = 'A';
    screen.cells[1] = c.attribute;
    screen.blink_enabled = c.blink_enabled;
    const std::string out = DrawEndScreen(screen, TerminalColours::kStandard16);
    // The first 'A' is the cell's own; the one that ends the cursor movement comes last in the
    // output.
    EXPECT_EQ(out.substr(0, out.find('A') + 1), std::string("\x1b[") + c.sgr + "mA")
        << "attribute " << int{c.attribute};
  }
}

TEST(DrawEndScreenTest, TrueColourFromTheSnapshotColours) {
  pc::VideoAdapter adapter;
  Put(adapter, 0, 0, 'A', 0x1E);
  const std::string out = DrawEndScreen(Snapshot(adapter), TerminalColours::kTrueColour);
  EXPECT_EQ(out.substr(0, out.find('A') + 1), "\x1b[38;2;255;255;85;48;2;0;0;170mA");
}

TEST(DrawEndScreenTest, ColourCodesOnlyWhereTheyChange) {
  pc::VideoAdapter adapter;
  Put(adapter, 0, 0, 'A', 0x1E);
  Put(adapter, 0, 1, 'A', 0x1E);
  Put(adapter, 0, 2, 'B', 0x1C);  // foreground changes
  Put(adapter, 0, 3, 'C', 0x4C);  // background changes
  const std::vector<std::string> lines =
      SplitLines(DrawEndScreen(Snapshot(adapter), TerminalColours::kStandard16));
  ASSERT_EQ(lines.size(), 25u);
  // Cells the test leaves alone are blanks in 07h, so after the C both colours change at once, for
  // the remaining 80 - 4 = 76 cells.
  EXPECT_EQ(lines[0],
            "\x1b[93;44mAA\x1b[91mB\x1b[41mC\x1b[37;40m" + std::string(76, ' ') + "\x1b[0m");
  // A line of identical cells: one SGR, then the reset.
  EXPECT_EQ(lines[1], "\x1b[37;40m" + std::string(80, ' ') + "\x1b[0m");
}

TEST(DrawEndScreenTest, ColourModesDraw25FullLinesEachReset) {
  pc::VideoAdapter adapter;
  PutRow(adapter, 24, {0xC9, 0xCD, 0xBB}, 0x1F);
  for (TerminalColours colours : {TerminalColours::kStandard16, TerminalColours::kTrueColour}) {
    const std::string out = DrawEndScreen(Snapshot(adapter), colours);
    ASSERT_TRUE(out.ends_with(std::string("\x1b[0m") + kCursorBack));
    // The cursor movement has to be cut off first: its carriage return would count as an 81st
    // cell, and the last line would not end in the reset.
    const std::vector<std::string> lines =
        SplitLines(out.substr(0, out.size() - std::string(kCursorBack).size()));
    ASSERT_EQ(lines.size(), 25u);
    for (const std::string& line : lines) {
      EXPECT_EQ(VisibleCells(line), 80);
      EXPECT_TRUE(line.ends_with("\x1b[0m"));
    }
  }
}

TEST(DrawEndScreenTest, NoColourHasNoEscapeButTheCursorMovement) {
  pc::VideoAdapter adapter;
  PutRow(adapter, 0, {'H', 'i', 0xDB}, 0x9E);
  PutRow(adapter, 24, {'e', 'n', 'd'}, 0x4F);
  Put(adapter, 12, 79, 0x20, 0x70);  // a background-only cell at the end of a line
  const std::string out = DrawEndScreen(Snapshot(adapter), TerminalColours::kNone);
  ASSERT_TRUE(out.ends_with(kCursorBack));
  EXPECT_EQ(std::count(out.begin(), out.end(), '\x1b'), 1);
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 24);
  EXPECT_TRUE(out.starts_with("Hi█\n\n"));
  EXPECT_TRUE(out.ends_with(std::string("\nend") + kCursorBack));
}

}  // namespace
}  // namespace host
