// The text screen as ANSI art: any cells come back exactly, ansilove (a third-party renderer
// from Debian) draws them in the colours mode 03h shows, the writer's output is small and ends
// rows as DOS viewers expect, SAUCE fields survive, and art in other editors' style reads as
// ANSI.SYS would show it, with the refusals and warnings for what the screen cannot hold.

#include "formats/text_screen/ansi_art.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "formats/intro/intro_layout.hpp"
#include "platform/video/display_model.hpp"
#include "platform/video/text_font.hpp"
#include "platform/video/video_adapter.hpp"
#include "tests/support/ppm.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using formats::SauceRecord;
using formats::TextScreen;
using Bytes = std::vector<uint8_t>;

// Only the sizes are compared here: 80 x 25 cells of two bytes. A change to either side stops the
// build, before a screen could be copied into a field of another length.
static_assert(intro::field::kEndScreen.size_bytes() == formats::kTextScreenBytes,
              "the intro's end screen is one text screen");

// Iterators copy by length, but a bare literal becomes a string_view only up to its first 00 byte.
// Art that has to contain a 00 byte must therefore come in with an explicit length.
Bytes ToBytes(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

// A refusal is recorded as a failure and an empty file is returned, so the calling test runs on
// and fails its own comparisons too. error() is evaluated only when the expectation fails, because
// gtest streams the message in that branch alone.
Bytes Write(const TextScreen& screen, const SauceRecord& sauce = {}) {
  auto file = formats::WriteAnsiArt(screen, sauce);
  EXPECT_TRUE(file.has_value()) << file.error().message;
  return file.value_or(Bytes{});
}

// The art before the end-of-file byte.
std::string ArtOf(const Bytes& file) {
  // The search stops at the first 1Ah, so the result is the whole art only if no cell was written
  // as a raw 1Ah. Without that byte the whole file comes back.
  const auto end = std::find(file.begin(), file.end(), uint8_t{0x1A});
  return std::string(file.begin(), end);
}

// Like Write, this records a refusal and carries on with a default AnsiArt. Tests of refusals call
// formats::ReadAnsiArt themselves to get at the error.
formats::AnsiArt Read(const Bytes& file) {
  auto art = formats::ReadAnsiArt(file);
  EXPECT_TRUE(art.has_value()) << art.error().message;
  return art.value_or(formats::AnsiArt{});
}

// Each line gets its own line feed, so no warnings give exactly "". Comparing with "" instead of
// testing for emptiness makes a failing test print the warnings.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The column runs on without wrapping, so the text must fit in its row: 80 characters from column
// 0 are the longest. The cast keeps characters above 7Fh from turning negative where char is
// signed.
void PutText(TextScreen& screen, int row, int column, std::string_view text, uint8_t attribute) {
  for (const char c : text) screen.Set(row, column++, static_cast<uint8_t>(c), attribute);
}

// Each case starts from a default record and changes one thing, so a refusal can come only from
// the field that was edited.
SauceRecord Edited(const std::function<void(SauceRecord&)>& edit) {
  SauceRecord record;
  edit(record);
  return record;
}

// The C++ standard fixes the number sequence of mt19937, and no distribution is used, whose
// results may vary between libraries. A seed named in a failure therefore rebuilds the same screen
// anywhere. The cast keeps the low eight bits of each number.
TextScreen RandomScreen(unsigned seed) {
  std::mt19937 random(seed);
  TextScreen screen;
  for (uint8_t& byte : screen.cells) byte = static_cast<uint8_t>(random());
  return screen;
}

// Five screens hold 10,000 cells, fewer than the 65,536 pairs of character and attribute, so this
// samples the pairs. The arrangements that chance rarely gives, such as long blank runs and full
// rows of control bytes, are built by hand in the next test.
TEST(AnsiArt, RandomScreensComeBackExactly) {
  for (const unsigned seed : {1u, 2u, 3u, 437u, 2024u}) {
    const TextScreen screen = RandomScreen(seed);
    const formats::AnsiArt art = Read(Write(screen));
    EXPECT_EQ(art.screen, screen) << "seed " << seed;
    EXPECT_EQ(Joined(art.warnings), "") << "seed " << seed;
  }
}

TEST(AnsiArt, HostileScreensComeBackExactly) {
  const std::vector<std::pair<const char*, std::function<TextScreen()>>> screens = {
      {"unwritten", [] { return TextScreen::Blank(); }},
      {"zeroed memory", [] { return TextScreen{}; }},
      {"every control byte in every attribute",
       [] {
         TextScreen screen;
         // Since 7 is odd, the attribute runs through all 256 values in 256 cells, while the
         // character repeats every 34. A control byte therefore meets a new attribute each time it
         // returns: 01h has attribute 7 in cell 1 and 245 in cell 35.
         for (int cell = 0; cell < 2000; ++cell) {
           const int code = cell % 34;  // 00h-1Fh, 7Fh, FFh
           screen.cells[2 * cell] = static_cast<uint8_t>(code < 32    ? code
                                                         : code == 32 ? 0x7F
                                                                      : 0xFF);
           screen.cells[2 * cell + 1] = static_cast<uint8_t>(cell * 7);
         }
         return screen;
       }},
      {"rows of escapes, returns and line feeds that fill all 80 columns",
       [] {
         TextScreen screen = TextScreen::Blank();
         // Adding the row shifts the pattern by one cell per line, so each of the eight bytes
         // comes to stand in the last column: row 0 ends in 07h (79 % 8 = 7) and row 1 in 1Bh (80
         // % 8 = 0). Indexing the literal passes over its 00h, which would end a C string.
         for (int row = 0; row < 25; ++row)
           for (int column = 0; column < 80; ++column)
             screen.Set(row, column, "\x1b\r\n\x1a\x00\b\t\a"[(row + column) % 8], 0x07);
         return screen;
       }},
      {"one character at the end of each row, of the screen, and alone in the middle",
       [] {
         TextScreen screen = TextScreen::Blank();
         for (int row = 0; row < 25; row += 2) screen.Set(row, 79, 'x', 0x07);
         screen.Set(12, 40, 0x00, 0x07);
         // This must come after the loop, which has already put an 'x' in row 24, column 79. The
         // last cell then holds an escape byte, where a writer or reader that wraps too early
         // would lose it.
         screen.Set(24, 79, 0x1B, 0x8F);
         return screen;
       }},
      {"unwritten blanks between cells that look the same",
       [] {
         TextScreen screen = TextScreen::Blank();
         // Row 3 has only spaces, alternating between attributes 87h and 07h. Row 4 has spaces in
         // 0Fh, as in column 5, beside spaces in 07h, as in column 1. A space shows no foreground,
         // so a writer that compared looks instead of bytes would lose these attributes.
         for (int column = 0; column < 80; ++column) {
           screen.Set(3, column, ' ', column % 2 ? 0x07 : 0x87);
           screen.Set(4, column, column % 3 ? ' ' : '.', column % 5 ? 0x07 : 0x0F);
         }
         return screen;
       }},
      {"brightness and blink turned off and on from cell to cell",
       [] {
         TextScreen screen = TextScreen::Blank();
         // Cells 2k and 2k+1 get attributes 255-k and k, which are complements, so every bit flips
         // between them: FFh, 00h, FEh, 01h and so on. From cell 512 the subtraction goes below
         // zero and the cast wraps it into a byte.
         for (int cell = 0; cell < 2000; ++cell)
           screen.Set(cell / 80, cell % 80, 'A',
                      static_cast<uint8_t>(cell % 2 ? cell / 2 : 255 - cell / 2));
         return screen;
       }},
  };
  for (const auto& [name, make] : screens) {
    const TextScreen screen = make();
    const formats::AnsiArt art = Read(Write(screen));
    EXPECT_EQ(art.screen, screen) << name;
    EXPECT_EQ(Joined(art.warnings), "") << name;
  }
}

// The colours each cell shows in the first 8 of its pixel columns, from `colour_at(x, y)`.
using CellColours = std::vector<std::set<uint32_t>>;
// A set forgets where in the cell a colour was seen, which lets two fonts with different letter
// shapes compare equal. With 9-pixel cells the ninth column is passed over: column 79 starts at x
// = 711 and is read up to 718.
CellColours ColoursOfCells(const std::function<uint32_t(int, int)>& colour_at, int cell_width) {
  CellColours cells(formats::kTextScreenBytes / 2);
  for (int row = 0; row < formats::kTextRows; ++row)
    for (int column = 0; column < formats::kTextColumns; ++column)
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
          cells[row * formats::kTextColumns + column].insert(
              colour_at(column * cell_width + x, row * 16 + y));
  return cells;
}

// The reference picture comes from our own emulated adapter: the screen goes into its memory, is
// rendered, and is reduced to colours per cell in the same order as the other renderer's.
CellColours ModeThreeColours(const TextScreen& screen) {
  pc::VideoAdapter adapter;
  EXPECT_TRUE(adapter.SetMode(0x03));
  // The cells go in byte for byte, character first and attribute after it, as mode 03h keeps them.
  // Row 1 thus starts at B8000h + 160 = B80A0h.
  for (std::size_t at = 0; at < screen.cells.size(); ++at)
    adapter.WriteWindow(0xB8000 + static_cast<uint32_t>(at), screen.cells[at]);
  pc::Frame frame;
  pc::DisplayModel(&pc::TextFont::BuiltIn()).Render(adapter, 8, frame);  // blink shown
  return ColoursOfCells(
      [&](int x, int y) {
        // The scan line holds colour indexes, not colours. They are looked up and packed as
        // RRGGBB, the same form the PPM pixels get below; otherwise the sets could not be
        // compared.
        const pc::Rgb rgb = frame.colours[frame.ScanLine(y)[x]];
        return uint32_t{rgb.red} << 16 | uint32_t{rgb.green} << 8 | rgb.blue;
      },
      9);
}

TEST(AnsiArt, AnotherRendererShowsTheColoursOfEveryCell) {
  // Its font is not ours, so the comparison is of colours: each cell shows its background,
  // and its foreground where the character has lit pixels, control bytes' stand-ins included.
  testing_support::TempDir dir;
  TextScreen controls;
  for (int cell = 0; cell < 2000; ++cell) {
    controls.cells[2 * cell] = static_cast<uint8_t>("\x1b\r\n\x1a\x00\b\t\a"[cell % 8]);
    controls.cells[2 * cell + 1] = static_cast<uint8_t>(cell * 3);
  }
  for (const TextScreen& screen : {RandomScreen(1), RandomScreen(2), controls}) {
    const auto art = dir.Write("art.ans", Write(screen));
    const auto png = dir.path() / "art.png";
    // Both names are used again for each screen, so an older art.png may still be there. The &&
    // keeps pngtopnm from converting it when ansilove fails. The text that ansilove prints goes to
    // /dev/null, so that only the PPM reaches the reader.
    const testing_support::Ppm drawn =
        testing_support::ReadPpmFrom("ansilove -q '" + art.string() + "' -o '" + png.string() +
                                     "' >/dev/null && pngtopnm '" + png.string() + "'");
    // These two checks must stop the test, because the lookup below indexes drawn.rgb without a
    // bounds check. 640 x 400 x 3 = 768,000 bytes are just enough for the last pixel, whose blue
    // byte is at 767,999.
    ASSERT_EQ(drawn.width, 640) << "ansilove (Debian package ansilove) and netpbm's pngtopnm";
    ASSERT_EQ(drawn.height, 400);
    const CellColours theirs = ColoursOfCells(
        [&](int x, int y) {
          const uint8_t* p = &drawn.rgb[3 * (static_cast<std::size_t>(y) * 640 + x)];
          return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
        },
        8);
    const CellColours ours = ModeThreeColours(screen);
    // The differing cells are counted first, so a wrong colour table gives one failure with a
    // number instead of up to 2000 messages.
    int differing = 0;
    for (std::size_t cell = 0; cell < ours.size(); ++cell) differing += theirs[cell] != ours[cell];
    EXPECT_EQ(differing, 0);
  }
}

TEST(AnsiArt, WritesSgrOnlyWhereTheAttributeChangesAndLetsFullRowsWrap) {
  const std::vector<std::pair<std::function<TextScreen()>, std::string>> cases = {
      {[] { return TextScreen::Blank(); }, "\x1b[0m"},
      {[] {
         TextScreen screen = TextScreen::Blank();
         // Attribute 1Eh splits into background 1 and foreground 0Eh, which is brightness plus
         // colour 6. The PC's colour bits have blue lowest and ANSI's have red lowest, so 1
         // becomes 44, 6 becomes 33, and brightness becomes SGR 1.
         PutText(screen, 0, 0, "HELLO", 0x1E);  // yellow on blue
         return screen;
       },
       "\x1b[0m\x1b[1;33;44mHELLO\x1b[0m"},
      {[] {
         TextScreen screen = TextScreen::Blank();
         // Brightness and blink are dropped by a reset. From 8Ch to 84h the writer sends 0 and
         // then what remains, 5;31; from 84h to 04h it sends 0;31. The closing reset returns to
         // 07h for the blank rest of the screen.
         PutText(screen, 0, 0, "ab", 0x8C);  // blinking bright red
         PutText(screen, 0, 2, "cd", 0x84);
         PutText(screen, 0, 4, "e", 0x04);
         return screen;
       },
       "\x1b[0m\x1b[1;5;31mab\x1b[0;5;31mcd\x1b[0;31me\x1b[0m"},
      {[] {
         TextScreen screen = TextScreen::Blank();
         // A row filled to column 79 gets no CR LF, since the cursor has already wrapped; a line
         // break there would leave an empty row, and Y would come out in row 2.
         PutText(screen, 0, 0, std::string(80, 'X'), 0x07);
         PutText(screen, 1, 0, "Y", 0x07);
         PutText(screen, 3, 0, "A", 0x07);
         // Ten blank cells lie between A and B, and ESC[10C takes five bytes where spaces would
         // take ten. The single blank before C is written as a space, being shorter than any
         // escape sequence.
         PutText(screen, 3, 11, "B", 0x07);
         PutText(screen, 3, 13, "C", 0x07);
         return screen;
       },
       "\x1b[0m" + std::string(80, 'X') + "Y\r\n\r\nA\x1b[10CB C"},
      {[] {
         TextScreen screen = TextScreen::Blank();
         screen.Set(0, 0, 0x1B, 0x07);
         screen.Set(0, 1, 0x00, 0x07);
         return screen;
       },
       "\x1b[0m\x1b[?227h\x11\x1b[?200h "},
  };
  for (const auto& [make, expected] : cases) {
    const TextScreen screen = make();
    const Bytes file = Write(screen);
    EXPECT_EQ(ArtOf(file), expected);
    // The exact text above fixes how short the output is; this read shows that nothing was lost in
    // shortening it.
    EXPECT_EQ(Read(file).screen, screen) << expected;
  }
}

TEST(AnsiArt, SauceFieldsSurviveAndTheRecordSaysWhatTheArtIs) {
  // The accented letters, shades and face all exist in code page 437, so each takes one byte in
  // the file although it takes two or three in this source. The comparisons below show that the
  // text returns as UTF-8.
  const SauceRecord sauce{"End of the Ünïverse ░▒▓",
                          "Ada",
                          "Demo Crew ☺",
                          "19940612",
                          true,
                          {"first comment line", "second: ½ ß"}};
  TextScreen screen = TextScreen::Blank();
  PutText(screen, 0, 0, "Bye", 0x1F);
  const Bytes file = Write(screen, sauce);
  const formats::AnsiArt art = Read(file);
  ASSERT_TRUE(art.sauce.has_value());
  EXPECT_EQ(art.sauce->title, sauce.title);
  EXPECT_EQ(art.sauce->author, sauce.author);
  EXPECT_EQ(art.sauce->group, sauce.group);
  EXPECT_EQ(art.sauce->date, sauce.date);
  EXPECT_TRUE(art.ice_colours());
  EXPECT_EQ(art.sauce->comments, sauce.comments);
  EXPECT_EQ(art.screen, screen);

  // The record as other readers find it: the last 128 bytes, after the comment block.
  ASSERT_GT(file.size(), 128u + 5 + 2 * 64);
  // The size check above keeps these iterators inside the file. Two comment lines put 5 + 2 * 64 =
  // 133 bytes before the record, so the block begins 261 bytes from the end.
  const std::string record(file.end() - 128, file.end());
  const std::string comments(file.end() - 128 - 5 - 2 * 64, file.end() - 128);
  const std::string art_bytes = ArtOf(file);
  EXPECT_EQ(file[art_bytes.size()], 0x1A);
  EXPECT_EQ(art_bytes.size() + 1 + comments.size() + record.size(), file.size());
  EXPECT_EQ(comments.substr(0, 5), "COMNT");
  EXPECT_EQ(record.substr(0, 7), "SAUCE00");
  // The cast comes before any shift, because a signed char of 80h or more would spread its sign
  // over the higher bytes of the sum.
  const auto byte = [&](std::size_t at) { return static_cast<uint8_t>(record[at]); };
  // The size is stored lowest byte first and counts the art alone, without the 1Ah after it.
  // WithSauce below passes the same count to EncodeSauce.
  EXPECT_EQ(static_cast<std::size_t>(byte(90) | byte(91) << 8 | byte(92) << 16 | byte(93) << 24),
            art_bytes.size());
  EXPECT_EQ(byte(94), 1) << "character data";
  EXPECT_EQ(byte(95), 1) << "ANSi";
  EXPECT_EQ(byte(96) | byte(97) << 8, 80);
  EXPECT_EQ(byte(98) | byte(99) << 8, 25);
  EXPECT_EQ(byte(104), 2) << "comment lines";
  EXPECT_EQ(byte(105), 0x01 | 0x04 | 0x08) << "iCE colours, 9-pixel letters, 4:3";
  EXPECT_EQ(record.substr(106, 8), std::string("IBM VGA\0", 8));

  // Blink meant: bit 7 reads without a warning.
  screen.Set(1, 0, 'b', 0x9F);
  EXPECT_EQ(
      Joined(Read(Write(screen, Edited([](SauceRecord& r) { r.title = "blinks"; }))).warnings), "");
}

TEST(AnsiArt, SauceFieldsThatDoNotFitAreRefused) {
  // Messages count from 1, and in characters, not bytes: the euro sign is character 8 of the
  // author although the two-byte ü puts it at byte 9. The comment case has a good first line,
  // which shows that the number names the faulty one.
  const std::vector<std::pair<SauceRecord, std::string>> cases = {
      {Edited([](SauceRecord& r) { r.title = std::string(36, 't'); }),
       "SAUCE title: 36 characters, at most 35"},
      {Edited([](SauceRecord& r) { r.author = "Jürgen €uro"; }),
       "SAUCE author: character 8: U+20AC \"€\" is not in code page 437"},
      {Edited([](SauceRecord& r) { r.date = "1994-06-12"; }),
       "SAUCE date \"1994-06-12\": give eight digits, CCYYMMDD"},
      {Edited([](SauceRecord& r) {
         r.comments = {"ok", std::string(65, 'c')};
       }),
       "SAUCE comment line 2: 65 characters, at most 64"},
  };
  for (const auto& [sauce, message] : cases) {
    const auto file = formats::WriteAnsiArt(TextScreen::Blank(), sauce);
    ASSERT_FALSE(file.has_value()) << message;
    EXPECT_EQ(file.error().message, message);
  }
}

TEST(AnsiArt, ReadsArtInOtherEditorsStyle) {
  // Cursor positions in the sequences count from 1, so ESC[5;10H is row 4, column 9 in the checks.
  // The save happens at column 17 after "gap", which explains where '^' and '!' land. In the last
  // piece the space after \x1a ends the hex escape.
  const std::string art =
      "\x1b[0m\x1b[2J"
      "\x1b[1;31mRed\x1b[0m plain\r\n"               // row 0: bright red, then grey
      "\x1b[44m\x1b[KBlue\r\n"                       // row 1: blue to the end of the line
      "\x1b[0;93;104mBright\x1b[7mRev\r\n"           // row 2: bright background, then reversed
      "\x1b[0m\x1b[5;10Hat\x1b[3Cgap\x1b[s\x1b[1A^"  // row 4, column 9; then up one row
      "\x1b[u!\x1b[2D<"                              // back to where the cursor was saved
      "\x1b[25;80H\x1b[32mZ\x1b[39;49mwrapped"       // last cell, then below the screen
      "\x1a ignored after the end of file";
  const formats::AnsiArt read = Read(ToBytes(art));
  const TextScreen& screen = read.screen;
  const auto cell = [&](int row, int column) {
    return std::pair{static_cast<char>(screen.character(row, column)),
                     screen.attribute(row, column)};
  };
  EXPECT_EQ(cell(0, 0), std::pair('R', uint8_t{0x0C}));
  EXPECT_EQ(cell(0, 4), std::pair('p', uint8_t{0x07}));
  EXPECT_EQ(cell(1, 0), std::pair('B', uint8_t{0x17}));
  EXPECT_EQ(cell(1, 79), std::pair(' ', uint8_t{0x17})) << "erased in the current colours";
  EXPECT_EQ(cell(2, 0), std::pair('B', uint8_t{0x9E})) << "yellow on bright blue (bit 7)";
  // 9Eh is yellow (6) on blue (1) with bits 3 and 7 set. Reversing exchanges the three-bit colours
  // and leaves those two bits alone, which gives E9h.
  EXPECT_EQ(cell(2, 6), std::pair('R', uint8_t{0xE9})) << "colours swap, brightness stays";
  EXPECT_EQ(cell(4, 9), std::pair('a', uint8_t{0x07}));
  EXPECT_EQ(cell(4, 14), std::pair('g', uint8_t{0x07}));
  EXPECT_EQ(cell(3, 17), std::pair('^', uint8_t{0x07}));
  EXPECT_EQ(cell(4, 17), std::pair('!', uint8_t{0x07}));
  // After '!' the cursor is at column 18, and two columns back is 16, so '<' replaces the last
  // letter of "gap".
  EXPECT_EQ(cell(4, 16), std::pair('<', uint8_t{0x07}));
  EXPECT_EQ(cell(24, 79), std::pair('Z', uint8_t{0x02}));
  EXPECT_EQ(cell(5, 0), std::pair(' ', uint8_t{0x07})) << "never written";
  EXPECT_FALSE(read.sauce.has_value());
  const std::string warnings = Joined(read.warnings);
  // Places in warnings are counted in the file, not on the screen. The fourth line has 59 bytes up
  // to the end of ESC[39;49m, so the first letter of "wrapped" is at column 60. That text does not
  // scroll the screen: row 0 still begins with 'R'.
  EXPECT_NE(warnings.find("line 3, column 1: SGR 104 gives a bright background"), std::string::npos)
      << warnings;
  EXPECT_NE(warnings.find("line 4, column 60: the art is longer than 25 lines"), std::string::npos)
      << warnings;
}

// `art` as a file with a SAUCE record, changed by `edit` (offsets within the record).
Bytes WithSauce(std::string_view art, const std::function<void(Bytes&)>& edit) {
  Bytes file = ToBytes(art);
  file.push_back(0x1A);
  auto record = formats::EncodeSauce({}, static_cast<uint32_t>(art.size()));
  EXPECT_TRUE(record.has_value());
  // The edit runs before the record joins the file, so its offsets do not depend on the length of
  // the art. They are the offsets checked in the SAUCE test above, such as 94 for the data type.
  edit(*record);
  file.insert(file.end(), record->begin(), record->end());
  return file;
}

TEST(AnsiArt, RefusesColoursTheScreenCannotShowNamingTheirPlace) {
  const std::vector<std::pair<Bytes, std::string>> cases = {
      {ToBytes("ok\r\n  \x1b[38;2;10;20;30mx"), "line 2, column 3: ESC[38;2;10;20;30m gives a"},
      {ToBytes("\x1b[1;48;5;200mx"), "line 1, column 1: ESC[1;48;5;200m gives a"},
      {ToBytes("\n\n\x1b[1;255;0;0tx"), "line 3, column 1: ESC[1;255;0;0t gives a 24-bit colour"},
      {WithSauce("x", [](Bytes& r) { r[94] = 5; }), "SAUCE: data type 5, file type 1 is not"},
  };
  for (const auto& [file, message] : cases) {
    const auto art = formats::ReadAnsiArt(file);
    ASSERT_FALSE(art.has_value()) << message;
    EXPECT_EQ(art.error().message.substr(0, message.size()), message);
  }
}

TEST(AnsiArt, KeepsWhatFitsWithAWarning) {
  // 100 columns wide by SAUCE: rows wrap there, and columns 81-100 are left out.
  std::string wide;
  // The rows follow each other without line breaks, so the width in the record alone decides where
  // they wrap. At 80 columns the '#' characters would spill into the next row and 'c' would not
  // reach row 2, column 79.
  for (int row = 0; row < 3; ++row) wide += std::string(80, 'a' + row) + std::string(20, '#');
  // iCE colours: bit 7 is a bright background.
  const std::string ice = "\x1b[5;44mx";
  const struct {
    Bytes file;
    std::string warning;
    std::function<void(const TextScreen&)> check;
  } cases[] = {
      {WithSauce(wide, [](Bytes& r) { r[96] = 100; }),
       "line 1, column 81: the art is wider than 80 columns",
       [](const TextScreen& s) {
         EXPECT_EQ(s.character(2, 79), 'c');
         EXPECT_EQ(s.character(3, 0), ' ');
       }},
      {WithSauce(ice, [](Bytes& r) { r[105] |= 0x01; }),
       "iCE colours (SAUCE): 1 cell has a bright background",
       [](const TextScreen& s) { EXPECT_EQ(s.attribute(0, 0), 0x97); }},
      {ToBytes("\x1b[4mu\x1b[?7h\x1b[=7h\x1b[2Sv\x1b(Bw\x1b[?455hx\x1b[1"),
       "line 1, column 1: SGR 4 has no form on the text screen and is skipped\n"
       "line 1, column 16: ESC[2S does nothing on the text screen and is skipped\n"
       "line 1, column 33: the art ends inside an escape sequence",
       [](const TextScreen& s) {
         // ESC[?455h announces byte 455 - 200 = FFh, which takes the place of the x after it. The
         // sequences ending in 7h and ESC(B leave neither a cell nor a warning, so u, v and w
         // stand side by side.
         EXPECT_EQ(std::string(s.cells.begin(), s.cells.begin() + 8), "u\x07v\x07w\x07\xFF\x07");
       }},
  };
  for (const auto& [file, warning, check] : cases) {
    const formats::AnsiArt art = Read(file);
    EXPECT_EQ(Joined(art.warnings).substr(0, warning.size()), warning);
    check(art.screen);
  }
}

TEST(AnsiArt, AnyBytesReadWithoutFault) {
  // Escape-heavy noise: every path through the sequence reader, cut anywhere.
  constexpr std::string_view kPieces[] = {"\x1b", "[",  "=",  "?",  ";", "9",    "99999", "m", "H",
                                          "J",    "K",  "A",  "B",  "C", "D",    "s",     "u", "z",
                                          "\r",   "\n", "\t", "\b", "x", "\xdb", "38",    "5"};
  for (const unsigned seed : {7u, 8u, 9u}) {
    std::mt19937 random(seed);
    std::string noise;
    // Joining pieces at random gives valid, broken and nested sequences alike, with numbers such
    // as 99999 and longer runs of digits that a parser must not overflow on.
    for (int i = 0; i < 20000; ++i) noise += kPieces[random() % std::size(kPieces)];
    const auto art = formats::ReadAnsiArt(ToBytes(noise));
    // Either result is accepted, since 38 and 5 can meet in a colour sequence that is refused. Any
    // other refusal fails, because broken sequences should cost a warning at most.
    if (!art) {
      EXPECT_NE(art.error().message.find("colour"), std::string::npos);
    }
  }
}

// Art a modern editor saved as UTF-8: read in its code page 437 bytes, with a note; the same
// bytes in code page 437 (our own files carry a SAUCE record) read as they stand.
TEST(AnsiArt, ArtSavedAsUtf8ReadsAsItsCodePage437) {
  // Each box character is three bytes in UTF-8, so é reaches column 7 only if the text is
  // converted before the cells are filled.
  const formats::AnsiArt utf8 = Read(ToBytes("\x1b[1;33m╔═╗ café\r\n"));
  EXPECT_EQ(utf8.screen.character(0, 0), 0xC9);
  EXPECT_EQ(utf8.screen.character(0, 1), 0xCD);
  EXPECT_EQ(utf8.screen.character(0, 7), 0x82);
  EXPECT_EQ(utf8.screen.attribute(0, 0), 0x0E);
  EXPECT_NE(Joined(utf8.warnings).find("saved as UTF-8"), std::string::npos);

  // C9h opens a two-byte UTF-8 sequence, but CDh cannot continue one, so these bytes are not valid
  // UTF-8 and stay as they are, without a note.
  const formats::AnsiArt cp437 = Read(ToBytes("\xc9\xcd\xbb caf\x82"));
  EXPECT_EQ(cp437.screen.character(0, 0), 0xC9);
  EXPECT_EQ(cp437.screen.character(0, 7), 0x82);
  EXPECT_TRUE(cp437.warnings.empty());
}

}  // namespace
