// The scroller and its script, watched at every retrace through the seam: what the buffer
// holds, what the screen shows and what the DAC holds when the host takes the frame.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "formats/intro/script_writer.hpp"
#include "tests/support/intro_run.hpp"
#include "tests/support/palette_phase.hpp"

namespace {

namespace f = intro::field;
using formats::ScriptWriter;
using testing_support::IntroRun;
using testing_support::PlainIntro;
using Bytes = std::vector<uint8_t>;

constexpr int kTop = 10;            // screen row of the small scrollers' first row
constexpr uint8_t kCorner = 0xEE;   // the sheet's corner block, which unset glyph indices take
constexpr int kSlotSheetRow = 100;  // painted glyphs lie in this band of the sheet, 20 apart

void SetScript(formats::IntroBuilder& builder, const Bytes& script) {
  auto area = builder.Bytes(f::kScrollScript);
  std::fill(area.begin(), area.end(), 0);
  builder.SetBytes(f::kScrollScript, script);
}

// A scroller of `rows` x `columns` pixels from screen row kTop, column 0, glyphs `width`
// wide. The sheet is blank but for its corner block in kCorner.
formats::IntroBuilder SmallScroller(int rows, int columns, int width, int speed) {
  auto builder = PlainIntro();
  builder.SetWord(f::kScrollRows, static_cast<uint16_t>(rows));
  builder.SetWord(f::kScrollColumns, static_cast<uint16_t>(columns));
  builder.SetWord(f::kGlyphWidth, static_cast<uint16_t>(width));
  builder.SetWord(f::kScrollSpeed, static_cast<uint16_t>(speed));
  builder.SetWord(f::kRowSteps, kTop * 320, 0);
  for (int c = 0; c < columns; ++c)
    builder.SetWord(f::kColumnOffsets, static_cast<uint16_t>(c), static_cast<uint32_t>(c));
  auto sheet = builder.GlyphSheet();
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < width; ++c) sheet[static_cast<std::size_t>(r * 320 + c)] = kCorner;
  return builder;
}

// Gives glyph `index` its own block of the sheet (slot 0-14) with the pixels `pixel(r, c)`.
void PaintGlyph(formats::IntroBuilder& builder, uint8_t index, int slot,
                const std::function<uint8_t(int, int)>& pixel) {
  const int rows = builder.Word(f::kScrollRows), width = builder.Word(f::kGlyphWidth);
  const int offset = kSlotSheetRow * 320 + 20 * slot;
  builder.SetWord(f::kGlyphOffsets, static_cast<uint16_t>(offset), index);
  auto sheet = builder.GlyphSheet();
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < width; ++c)
      sheet[static_cast<std::size_t>(offset + r * 320 + c)] = pixel(r, c);
}

Bytes ScreenRow(const pc::Pc& pc, int row, int column, int count) {
  const auto& screen = pc.video().video_memory();
  const auto first = screen.begin() + row * 320 + column;
  return {first, first + count};
}

Bytes ScrollBuffer(IntroRun& run, uint32_t count) {
  Bytes bytes;
  for (uint32_t i = 0; i < count; ++i) bytes.push_back(run.program->Byte(f::kScrollBuffer, i));
  return bytes;
}

using testing_support::DacEntry;
using testing_support::PaletteEntry;
using testing_support::Phase;
using testing_support::Rgb;

// --- Glyph pitch and the bytes between glyphs ---

// Glyph A in two rows, 18 columns: row 0 holds 1-18, row 1 holds 101-118.
uint8_t PitchGlyph(int r, int c) {
  return static_cast<uint8_t>(1 + c + 100 * r);
}

struct Pitch {
  int speed;
  int frames_per_glyph;
  int pitch;  // pixels from one glyph to the next
  // The two bytes that show after a glyph's 18 columns when the pitch is 20, per row.
  std::array<uint8_t, 2> row0_gap, row1_gap;
};
void PrintTo(const Pitch& p, std::ostream* os) {
  *os << "speed " << p.speed;
}

class GlyphPitch : public ::testing::TestWithParam<Pitch> {};

// 40 columns, two rows, glyphWidth 18, the script one glyph over and over. The picture is
// taken right after a glyph was inserted (frame 6k): that glyph's column 0 then stands at
// column 40 - s, and every glyph before it `pitch` columns further left.
TEST_P(GlyphPitch, GlyphsFollowEachOtherAtThePitchOfTheSpeed) {
  const Pitch& p = GetParam();
  constexpr int kColumns = 40;
  auto builder = SmallScroller(2, kColumns, 18, p.speed);
  PaintGlyph(builder, 'A', 0, PitchGlyph);
  SetScript(builder, ScriptWriter().Text("AAAA").Restart().bytes());
  IntroRun run(builder);
  const uint64_t shot = 6u * static_cast<uint64_t>(p.frames_per_glyph);
  std::vector<int> read_frames;
  uint16_t last_pos = 0xFFFF;
  Bytes row0, row1;
  run.RunFrames(shot + 2, [&](uint64_t k) {
    const uint16_t pos = run.program->Word(f::kScriptPos);
    if (pos != last_pos) read_frames.push_back(static_cast<int>(k));
    last_pos = pos;
    if (k == shot + 1) {
      row0 = ScreenRow(*run.machine, kTop, 0, kColumns);
      row1 = ScreenRow(*run.machine, kTop + 1, 0, kColumns);
    }
  });
  std::vector<int> expected_reads;
  for (int k = 0; k <= static_cast<int>(shot) + 1; k += p.frames_per_glyph)
    expected_reads.push_back(k);
  EXPECT_EQ(read_frames, expected_reads) << "the frames that read the script";

  Bytes want0, want1;
  for (int x = 0; x < kColumns; ++x) {
    const int u = ((x - (kColumns - p.speed)) % p.pitch + p.pitch) % p.pitch;
    want0.push_back(u < 18 ? PitchGlyph(0, u) : p.row0_gap[static_cast<std::size_t>(u - 18)]);
    want1.push_back(u < 18 ? PitchGlyph(1, u) : p.row1_gap[static_cast<std::size_t>(u - 18)]);
  }
  EXPECT_EQ(row0, want0);
  EXPECT_EQ(row1, want1);
}

// At a pitch of 20 the upper row shows, between glyphs, the pixels that had just left the
// visible part of the row below (its columns 0 and 1: glyph columns 0 and 1, 101 and 102);
// the last row shows repeats of its stale last s bytes (glyph columns 14, 15 at s = 4;
// 13, 14 at s = 5).
INSTANTIATE_TEST_SUITE_P(Speeds, GlyphPitch,
                         ::testing::Values(Pitch{1, 17, 17, {}, {}}, Pitch{2, 9, 18, {}, {}},
                                           Pitch{3, 6, 18, {}, {}},
                                           Pitch{4, 5, 20, {101, 102}, {115, 116}},
                                           Pitch{5, 4, 20, {101, 102}, {114, 115}},
                                           Pitch{9, 2, 18, {}, {}}, Pitch{17, 1, 17, {}, {}}),
                         [](const auto& test) { return "s" + std::to_string(test.param.speed); });

// --- The buffer and the screen ---

TEST(Scroller, ShiftMovesTheBufferAsOneRunOfBytes) {
  // Three rows of 5 visible bytes and a 4-byte margin, speed 2. The visible bytes start as
  // 10h-14h, 20h-24h, 30h-34h, the margins as CCh; glyph A's rows are A0h-A3h, B0h-B3h,
  // C0h-C3h.
  auto builder = SmallScroller(3, 5, 4, 2);
  PaintGlyph(builder, 'A', 0, [](int r, int c) { return static_cast<uint8_t>(0xA0 + 16 * r + c); });
  SetScript(builder, ScriptWriter().Text("A").Restart().bytes());
  for (uint32_t r = 0; r < 3; ++r)
    for (uint32_t c = 0; c < 9; ++c)
      builder.SetByte(f::kScrollBuffer, static_cast<uint8_t>(c < 5 ? 0x10 * (r + 1) + c : 0xCC),
                      9 * r + c);
  IntroRun run(builder);
  Bytes buffer, screen;
  run.RunFrames(2, [&](uint64_t k) {
    if (k == 0) buffer = ScrollBuffer(run, 27);
    if (k == 1)
      for (int r = 0; r < 3; ++r) {
        const Bytes row = ScreenRow(*run.machine, kTop + r, 0, 5);
        screen.insert(screen.end(), row.begin(), row.end());
      }
  });
  // The glyph fills every margin; the shift then gives the end of each row's margin the
  // first bytes of the next row, and the buffer's last two bytes keep their values.
  const Bytes want_buffer = {
      0x12, 0x13, 0x14, 0xA0, 0xA1, 0xA2, 0xA3, 0x20, 0x21,  //
      0x22, 0x23, 0x24, 0xB0, 0xB1, 0xB2, 0xB3, 0x30, 0x31,  //
      0x32, 0x33, 0x34, 0xC0, 0xC1, 0xC2, 0xC3, 0xC2, 0xC3,
  };
  EXPECT_EQ(buffer, want_buffer);
  const Bytes want_screen = {0x12, 0x13, 0x14, 0xA0, 0xA1, 0x22, 0x23, 0x24,
                             0xB0, 0xB1, 0x32, 0x33, 0x34, 0xC0, 0xC1};
  EXPECT_EQ(screen, want_screen);
}

TEST(Scroller, ScreenOffsetsWrapAtSixtyFourKilobytesAndBeyondTheScreenIsUnseen) {
  // Speed 0: the visible bytes stay as the file holds them (row 0 FCh FDh, row 1 FAh FBh,
  // row 2 FEh FFh; no picture pixel has these values). Row bases 63900, 64220 and
  // 65620 - 65536 = 84; columns at +10 and +65520.
  auto builder = SmallScroller(3, 2, 1, 0);
  SetScript(builder, ScriptWriter().Text("A").Restart().bytes());
  builder.SetWord(f::kRowSteps, 63900, 0);
  builder.SetWord(f::kRowSteps, 320, 1);
  builder.SetWord(f::kRowSteps, 1400, 2);
  builder.SetWord(f::kColumnOffsets, 10, 0);
  builder.SetWord(f::kColumnOffsets, 65520, 1);
  const std::array<uint8_t, 9> buffer = {0xFC, 0xFD, 0, 0xFA, 0xFB, 0, 0xFE, 0xFF, 0};
  builder.SetBytes(f::kScrollBuffer, buffer);
  IntroRun run(builder);
  Bytes screen;
  run.RunFrames(2, [&](uint64_t k) {
    if (k == 1) screen = ScreenRow(*run.machine, 0, 0, 64000);
  });
  ASSERT_EQ(screen.size(), 64000u);
  Bytes want(builder.Bytes(f::kPicturePixels).begin(), builder.Bytes(f::kPicturePixels).end());
  want[199 * 320 + 230] = 0xFC;  // 63910
  want[199 * 320 + 204] = 0xFD;  // 63900 + 65520 - 65536
  want[94] = 0xFE;               // 84 + 10
  want[68] = 0xFF;               // 84 + 65520 - 65536
  // Row 1 lands on 64230 and 64204: not on the screen, so nothing else changes.
  EXPECT_EQ(screen, want);
}

// Column tables of every shape the draw meets, against the rule it follows: row by row,
// column by column, buffer byte (r, c) to screen offset columnOffsets[c] + the row's base
// (16-bit), a later byte over an earlier one, offsets past the visible 64,000 unseen.
struct ColumnShape {
  const char* name;
  int rows, columns;
  uint16_t first_row_base;
  std::function<uint16_t(int)> offset;  // of column c
};
void PrintTo(const ColumnShape& shape, std::ostream* os) {
  *os << shape.name;
}

class ColumnTables : public ::testing::TestWithParam<ColumnShape> {};

TEST_P(ColumnTables, DrawEveryColumnWhereItsOffsetSays) {
  const ColumnShape& shape = GetParam();
  constexpr int kGlyph = 1;
  auto builder = SmallScroller(shape.rows, shape.columns, kGlyph, 0);
  SetScript(builder, ScriptWriter().Text("A").Restart().bytes());
  builder.SetWord(f::kRowSteps, shape.first_row_base, 0);
  for (int r = 1; r < shape.rows; ++r) builder.SetWord(f::kRowSteps, 320, static_cast<uint32_t>(r));
  for (int c = 0; c < shape.columns; ++c)
    builder.SetWord(f::kColumnOffsets, shape.offset(c), static_cast<uint32_t>(c));
  Bytes buffer(static_cast<std::size_t>((shape.columns + kGlyph) * shape.rows));
  for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<uint8_t>(1 + i % 251);
  builder.SetBytes(f::kScrollBuffer, buffer);

  Bytes want(builder.Bytes(f::kPicturePixels).begin(), builder.Bytes(f::kPicturePixels).end());
  uint16_t base = 0;
  for (int r = 0; r < shape.rows; ++r) {
    base = static_cast<uint16_t>(base + builder.Word(f::kRowSteps, static_cast<uint32_t>(r)));
    for (int c = 0; c < shape.columns; ++c) {
      const auto at = static_cast<uint16_t>(shape.offset(c) + base);
      if (at < want.size())
        want[at] = buffer[static_cast<std::size_t>(r * (shape.columns + kGlyph) + c)];
    }
  }
  IntroRun run(builder);
  Bytes screen;
  run.RunFrames(2, [&](uint64_t k) {
    if (k == 1) screen = ScreenRow(*run.machine, 0, 0, 64000);
  });
  EXPECT_EQ(screen, want);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ColumnTables,
    ::testing::Values(
        // One straight run whose rows cross the end of the 64 KiB mid-row.
        ColumnShape{"RowCrossesTheSegmentEnd", 3, 300, 65400, [](int c) { return uint16_t(c); }},
        // The table itself steps from 65535 to 0 inside a run.
        ColumnShape{"TableWrapsInsideARun", 2, 40, 3200,
                    [](int c) { return static_cast<uint16_t>(65520 + c); }},
        // Runs that land on the same pixels: the later columns win.
        ColumnShape{"LaterColumnsOverEarlierOnes", 2, 60, 3200,
                    [](int c) { return static_cast<uint16_t>(c % 25); }},
        // A wave of short runs, as the built-in intro's.
        ColumnShape{"ShortRunsOnAWave", 4, 320, 3200,
                    [](int c) { return static_cast<uint16_t>(c + 320 * ((c / 7) % 3)); }},
        // More runs than the draw keeps: every column apart from its neighbours.
        ColumnShape{"EveryColumnItsOwnRun", 2, 600, 3200,
                    [](int c) { return static_cast<uint16_t>(2 * c + 320 * (c % 2)); }}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Scroller, StandardImagePassesItsScriptThroughOneColumnAGlyphEverySeventeenFrames) {
  // The builder's standard scroller and script over a sheet painted with a pattern whose
  // every pixel tells its row and column.
  auto builder = PlainIntro();
  auto sheet = builder.GlyphSheet();
  for (std::size_t i = 0; i < sheet.size(); ++i)
    sheet[i] = static_cast<uint8_t>((i % 320 + 97 * (i / 320)) % 251 + 1);
  const std::size_t blank = 11973, dot = 5982, corner = 0;  // ' ', '.', 1Ah
  IntroRun run(builder);
  const uint64_t frames = 130 * 17;  // the whole script, the Restart and one blank more
  int wrong_pixels = 0, wrong_positions = 0;
  uint16_t highest_pos = 0;
  Bytes screen;
  run.RunFrames(frames + 1, [&](uint64_t k) {
    const uint64_t glyph = k / 17 % 128;
    if (run.program->Word(f::kScriptPos) != glyph) ++wrong_positions;
    highest_pos = std::max(highest_pos, run.program->Word(f::kScriptPos));
    if (k == 0) return;
    // What frame k - 1 drew: column (k - 1) % 17 of glyph number (k - 1) / 17.
    const uint64_t drawn = (k - 1) / 17 % 128;
    const std::size_t origin = drawn < 126 ? blank : drawn == 126 ? dot : corner;
    for (int r = 0; r < 17; ++r) {
      const uint8_t want = sheet[origin + 320 * static_cast<std::size_t>(r) + (k - 1) % 17];
      if (ScreenRow(*run.machine, 183 + r, 0, 1)[0] != want) ++wrong_pixels;
    }
    if (k == frames) screen = ScreenRow(*run.machine, 0, 0, 64000);
  });
  EXPECT_EQ(wrong_pixels, 0);
  EXPECT_EQ(wrong_positions, 0) << "scriptPos names the glyph of the current 17 frames";
  EXPECT_EQ(highest_pos, 127) << "the Restart is read with the first blank; nothing after it";
  // Everything but column 0 of rows 183-199 still shows the picture.
  Bytes want(builder.Bytes(f::kPicturePixels).begin(), builder.Bytes(f::kPicturePixels).end());
  for (int r = 183; r < 200; ++r) want[static_cast<std::size_t>(r * 320)] = screen[r * 320];
  EXPECT_EQ(screen, want);
  for (uint32_t i = 0; i < 768; ++i)
    ASSERT_EQ(run.program->Byte(f::kCurrentPalette, i), run.program->Byte(f::kPicturePalette, i))
        << "no range: the palette stays the picture's";
}

// --- The script, frame by frame ---

// Glyphs of letters A-M have columns (n * 16 + 1), (n * 16 + 2), ... for the n-th letter
// (A 11h 12h 13h, B 21h 22h 23h, ...); other glyph indices show their own index.
uint8_t GlyphColour(uint8_t glyph, int column) {
  if (glyph >= 'A' && glyph <= 'M')
    return static_cast<uint8_t>((glyph - 'A' + 1) * 16 + 1 + column);
  return glyph;
}

struct ScriptCase {
  std::string name;
  int width;  // glyphWidth; one row, speed 1 at start
  int columns;
  Bytes script;
  Bytes glyphs;               // the glyph bytes it uses
  std::vector<Bytes> shown;   // the row as frames 0, 1, ... draw it
  std::vector<int> position;  // scriptPos at the retrace of frames 0, 1, ...
};
void PrintTo(const ScriptCase& c, std::ostream* os) {
  *os << c.name;
}

class ScriptFrames : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptFrames, DrawFrameByFrame) {
  const ScriptCase& c = GetParam();
  auto builder = SmallScroller(1, c.columns, c.width, 1);
  for (std::size_t i = 0; i < c.glyphs.size(); ++i) {
    const uint8_t g = c.glyphs[i];
    PaintGlyph(builder, g, static_cast<int>(i), [g](int, int col) { return GlyphColour(g, col); });
  }
  SetScript(builder, c.script);
  IntroRun run(builder);
  std::vector<Bytes> shown;
  std::vector<int> position;
  run.RunFrames(c.shown.size() + 1, [&](uint64_t k) {
    if (k < c.position.size()) position.push_back(run.program->Word(f::kScriptPos));
    if (k > 0) shown.push_back(ScreenRow(*run.machine, kTop, 0, c.columns));
  });
  EXPECT_EQ(shown, c.shown);
  EXPECT_EQ(position, c.position);
}

constexpr uint8_t A0 = 0x11, A1 = 0x12, B0 = 0x21, B1 = 0x22, C0 = 0x31, C1 = 0x32, D0 = 0x41,
                  D1 = 0x42, E0 = 0x51, E1 = 0x52;

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptFrames,
    ::testing::Values(
        // glyphWidth 3: a glyph every 2 frames, its third column never shows. SpeedDown stops
        // the scroller; K, L and M are read in frames 2-4 and never shown; the SpeedUp in
        // frame 5 comes with B, which follows A without a gap.
        ScriptCase{"SpeedZeroStandsStillAndHidesTheGlyphsItReads",
                   3,
                   4,
                   ScriptWriter()
                       .Text("A")
                       .SpeedDown()
                       .Text("KLM")
                       .SpeedUp()
                       .Text("BCDE")
                       .Restart()
                       .bytes(),
                   {'A', 'B', 'C', 'D', 'E', 'K', 'L', 'M'},
                   {{0, 0, 0, A0},
                    {0, 0, A0, A1},
                    {0, 0, A0, A1},
                    {0, 0, A0, A1},
                    {0, 0, A0, A1},
                    {0, A0, A1, B0},
                    {A0, A1, B0, B1},
                    {A1, B0, B1, C0}},
                   {0, 0, 2, 3, 4, 6, 6, 7}},
        // The SpeedUp read in frame 2 already moves that frame by 2: from then on a glyph
        // a frame.
        ScriptCase{"SpeedUpActsInTheFrameThatReadsIt",
                   3,
                   4,
                   ScriptWriter().Text("A").SpeedUp().Text("BCDE").Restart().bytes(),
                   {'A', 'B', 'C', 'D', 'E'},
                   {{0, 0, 0, A0},
                    {0, 0, A0, A1},
                    {A0, A1, B0, B1},
                    {B0, B1, C0, C1},
                    {C0, C1, D0, D1},
                    {D0, D1, E0, E1},
                    {E0, E1, A0, A1}},
                   {0, 0, 2, 3, 4, 5, 0}},
        // glyphWidth 1 reads every frame; frame 3 reads the Restart and byte 0 together,
        // and the zero bytes behind the Restart (the corner block) never show.
        ScriptCase{
            "RestartIsReadWithTheFirstGlyph",
            1,
            3,
            ScriptWriter().Text("ABC").Restart().bytes(),
            {'A', 'B', 'C'},
            {{0, 0, A0}, {0, A0, B0}, {A0, B0, C0}, {B0, C0, A0}, {C0, A0, B0}, {A0, B0, C0}},
            {0, 1, 2, 0, 1, 2}},
        // Bytes among and beside the command codes are glyphs like any byte below 50h.
        ScriptCase{"BytesBetweenTheCommandCodesAreGlyphs",
                   1,
                   1,
                   {0x4F, 0x50, 0xE6, 0xE8, 0xF1, 0xF4, 0xF9, 0xFE, 0xFF, 0xE7},
                   {0x4F, 0x50, 0xE6, 0xE8, 0xF1, 0xF4, 0xF9, 0xFE, 0xFF},
                   {{0x4F}, {0x50}, {0xE6}, {0xE8}, {0xF1}, {0xF4}, {0xF9}, {0xFE}, {0xFF}, {0x4F}},
                   {0, 1, 2, 3, 4, 5, 6, 7, 8, 0}}),
    [](const auto& test) { return test.param.name; });

// --- Palette commands and the DAC ---

// glyphWidth 1 reads one script byte a frame, so the script's n-th glyph is read in frame n.
formats::IntroBuilder PaletteScroller(uint8_t entry_effect, const Bytes& script) {
  auto builder = SmallScroller(1, 1, 1, 1);
  builder.SetByte(f::kEntryEffect, entry_effect);
  SetScript(builder, script);
  return builder;
}

TEST(PaletteCommands, DefineRangeIsStreamedFromTheFrameThatReadsIt) {
  // No entry effect: the DAC holds mode 13h's own colours, currentPalette the picture's.
  IntroRun run(PaletteScroller(
      0, ScriptWriter().Text("AB").DefineRange(16, 32, 0).Text("CDEFGH").Restart().bytes()));
  std::vector<int> phases;
  Rgb before15{}, before32{};
  bool neighbours_kept = true;
  run.RunFrames(6, [&](uint64_t k) {
    phases.push_back(Phase(
        *run.program, [&](int e) { return DacEntry(*run.machine, e); }, 16, 32));
    if (k == 0) {
      before15 = DacEntry(*run.machine, 15);
      before32 = DacEntry(*run.machine, 32);
    }
    neighbours_kept &= DacEntry(*run.machine, 15) == before15;
    neighbours_kept &= DacEntry(*run.machine, 32) == before32;
  });
  // Read in frame 2, streamed after frame 2's retrace (unrotated), then every frame.
  EXPECT_EQ(phases, (std::vector<int>{-1, -1, -1, 0, 1, 2}));
  EXPECT_TRUE(neighbours_kept) << "entries 15 and 32 are not streamed";
}

TEST(PaletteCommands, CopyPaletteReachesTheDacBeforeTheFramesRetrace) {
  IntroRun run(PaletteScroller(
      0, ScriptWriter().Text("AB").CopyPalette(0, 16, 240).Text("CDEF").Restart().bytes()));
  std::vector<bool> dac_copied, palette_copied;
  Rgb before239{};
  bool neighbour_kept = true;
  run.RunFrames(5, [&](uint64_t k) {
    bool dac = true, palette = true;
    for (int i = 0; i < 16; ++i) {
      const Rgb picture = PaletteEntry(*run.program, f::kPicturePalette, i);
      dac &= DacEntry(*run.machine, 240 + i) == picture;
      palette &= PaletteEntry(*run.program, f::kCurrentPalette, 240 + i) == picture;
    }
    dac_copied.push_back(dac);
    palette_copied.push_back(palette);
    if (k == 0) before239 = DacEntry(*run.machine, 239);
    neighbour_kept &= DacEntry(*run.machine, 239) == before239;
    neighbour_kept &= PaletteEntry(*run.program, f::kCurrentPalette, 239) ==
                      PaletteEntry(*run.program, f::kPicturePalette, 239);
  });
  EXPECT_EQ(dac_copied, (std::vector<bool>{false, false, true, true, true}));
  EXPECT_EQ(palette_copied, (std::vector<bool>{false, false, true, true, true}));
  EXPECT_TRUE(neighbour_kept);
}

struct Removal {
  std::string name;
  uint8_t command;
  int dac_phase;      // what the DAC shows from the removal on
  int palette_phase;  // what currentPalette holds from the removal on
};
void PrintTo(const Removal& c, std::ostream* os) {
  *os << c.name;
}

class RangeRemoval : public ::testing::TestWithParam<Removal> {};

// A range over entries 16-31 with delay 0, defined in frame 2, rotates in frames 2, 3 and 4;
// frame 5 removes it. The DAC then shows frame 3's rotation (streamed in frame 4).
TEST_P(RangeRemoval, LeavesItsColoursOrPutsThePicturesBack) {
  const Removal& c = GetParam();
  Bytes script = ScriptWriter().Text("AB").DefineRange(16, 32, 0).Text("CDE").bytes();
  script.push_back(c.command);
  const Bytes tail = ScriptWriter().Text("FGHIJ").Restart().bytes();
  script.insert(script.end(), tail.begin(), tail.end());
  IntroRun run(PaletteScroller(1, script));
  std::vector<int> dac, palette;
  run.RunFrames(9, [&](uint64_t k) {
    if (k < 4) return;
    dac.push_back(Phase(
        *run.program, [&](int e) { return DacEntry(*run.machine, e); }, 16, 32));
    palette.push_back(Phase(
        *run.program, [&](int e) { return PaletteEntry(*run.program, f::kCurrentPalette, e); }, 16,
        32));
  });
  const int d = c.dac_phase, p = c.palette_phase;
  EXPECT_EQ(dac, (std::vector<int>{1, d, d, d, d})) << "frames 4-8";
  EXPECT_EQ(palette, (std::vector<int>{2, p, p, p, p})) << "frames 4-8";
  EXPECT_EQ(run.program->SignedWord(f::kLastRange), -1);
}

INSTANTIATE_TEST_SUITE_P(Commands, RangeRemoval,
                         ::testing::Values(Removal{"RemoveRangeRestore", 0xFB, 0, 0},
                                           Removal{"RemoveRange", 0xFC, 2, 3}),
                         [](const auto& test) { return test.param.name; });

// --- Data outside the script's limits ---

TEST(ScriptGuards, SpeedDownAtZeroKeepsZeroWithOneWarning) {
  auto builder = SmallScroller(1, 1, 1, 1);
  SetScript(builder, ScriptWriter().SpeedDown(2).Text("A").SpeedUp().Text("B").Restart().bytes());
  IntroRun run(builder);
  std::vector<int> speeds;
  run.RunFrames(6, [&](uint64_t) { speeds.push_back(run.program->SignedWord(f::kScrollSpeed)); });
  EXPECT_EQ(speeds, (std::vector<int>{0, 1, 0, 1, 0, 1}));
  ASSERT_EQ(run.seam.warnings.size(), 1u);
  EXPECT_NE(run.seam.warnings[0].find("scrollSpeed"), std::string::npos) << run.seam.warnings[0];
}

TEST(ScriptGuards, TwentyFirstRangeIsIgnoredWithAWarning) {
  ScriptWriter script;
  for (int i = 0; i < 21; ++i)
    script.DefineRange(static_cast<uint8_t>(2 * i), static_cast<uint8_t>(2 * i + 2), 255);
  script.Text("AB").Restart();
  IntroRun run(PaletteScroller(1, script.bytes()));
  int last = 0, dac_start19 = 0, start3_0 = -1, position = 0;
  run.RunFrames(1, [&](uint64_t) {
    last = run.program->SignedWord(f::kLastRange);
    dac_start19 = run.program->Word(f::kRangeDacStart, 19);
    start3_0 = run.program->Word(f::kRangeStart3, 0);  // the word right after rangeDacStart
    position = run.program->Word(f::kScriptPos);
  });
  EXPECT_EQ(last, 19);
  EXPECT_EQ(dac_start19, 38) << "range 19 is the 20th definition";
  EXPECT_EQ(start3_0, 0) << "nothing written past the arrays";
  EXPECT_EQ(position, 84) << "the 21st definition's parameters are read, not shown";
  ASSERT_EQ(run.seam.warnings.size(), 1u);
  EXPECT_NE(run.seam.warnings[0].find("21st"), std::string::npos) << run.seam.warnings[0];
}

TEST(ScriptGuards, RemovalWithoutARangeIsIgnoredWithAWarning) {
  IntroRun run(PaletteScroller(1, ScriptWriter()
                                      .RemoveRange()
                                      .RemoveRangeRestore()
                                      .Text("A")
                                      .DefineRange(16, 32, 255)
                                      .Text("BC")
                                      .Restart()
                                      .bytes()));
  std::vector<int> last;
  run.RunFrames(2, [&](uint64_t) { last.push_back(run.program->SignedWord(f::kLastRange)); });
  EXPECT_EQ(last, (std::vector<int>{-1, 0}));
  EXPECT_EQ(run.seam.warnings.size(), 1u);
}

TEST(ScriptGuards, RangeWithoutEntriesNeitherStreamsNorRotates) {
  IntroRun run(PaletteScroller(0, ScriptWriter()
                                      .DefineRange(32, 16, 0)
                                      .DefineRange(20, 20, 0)
                                      .Text("ABCDE")
                                      .Restart()
                                      .bytes()));
  std::vector<Rgb> dac_at_start;
  bool dac_kept = true, palette_kept = true;
  run.RunFrames(4, [&](uint64_t k) {
    for (int e = 0; e < 256; ++e) {
      if (k == 0) dac_at_start.push_back(DacEntry(*run.machine, e));
      dac_kept &= DacEntry(*run.machine, e) == dac_at_start[static_cast<std::size_t>(e)];
      palette_kept &= PaletteEntry(*run.program, f::kCurrentPalette, e) ==
                      PaletteEntry(*run.program, f::kPicturePalette, e);
    }
  });
  EXPECT_EQ(run.program->SignedWord(f::kLastRange), 1) << "both stand on the stack";
  EXPECT_TRUE(dac_kept);
  EXPECT_TRUE(palette_kept);
  EXPECT_EQ(run.seam.warnings.size(), 1u);
}

TEST(ScriptGuards, CopyPastEntry255StopsThere) {
  // With the picture's palette in the DAC, a copy that wrapped round to entry 0 would put
  // picture entries 16-31 into DAC entries 0-15.
  auto builder =
      PaletteScroller(1, ScriptWriter().CopyPalette(0, 32, 240).Text("AB").Restart().bytes());
  builder.SetWord(f::kTileCounter, 0x5AA5);  // the bytes right after currentPalette
  builder.SetByte(f::kTileMode, 0x77);
  IntroRun run(builder);
  bool copied = true, low_kept = true;
  run.RunFrames(1, [&](uint64_t) {
    for (int i = 0; i < 16; ++i) {
      const Rgb picture = PaletteEntry(*run.program, f::kPicturePalette, i);
      copied &= PaletteEntry(*run.program, f::kCurrentPalette, 240 + i) == picture;
      copied &= DacEntry(*run.machine, 240 + i) == picture;
      low_kept &= DacEntry(*run.machine, i) == picture;
    }
  });
  EXPECT_TRUE(copied) << "entries 0-15 to 240-255";
  EXPECT_TRUE(low_kept) << "nothing past entry 255 reaches the DAC";
  EXPECT_EQ(run.program->Word(f::kTileCounter), 0x5AA5);
  EXPECT_EQ(run.program->Byte(f::kTileMode), 0x77);
  ASSERT_EQ(run.seam.warnings.size(), 1u);
  EXPECT_NE(run.seam.warnings[0].find("255"), std::string::npos) << run.seam.warnings[0];
}

class ScriptWithoutGlyph : public ::testing::TestWithParam<Bytes> {};

TEST_P(ScriptWithoutGlyph, StopsTheRunWithBadDataInTheFirstFrame) {
  auto builder = SmallScroller(1, 1, 1, 1);
  SetScript(builder, GetParam());
  IntroRun run(builder);
  run.Run();
  EXPECT_EQ(run.stopped_code, 65);
  EXPECT_FALSE(run.exit_code.has_value());
  EXPECT_TRUE(run.seam.retrace_ns.empty()) << "frame 0 never reaches its retrace";
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ScriptWithoutGlyph,
    ::testing::Values(ScriptWriter().Restart().bytes(),
                      ScriptWriter().SpeedUp().SpeedDown().Restart().bytes(),
                      ScriptWriter().DefineRange(16, 32, 0).RemoveRange().Restart().bytes()));

}  // namespace
