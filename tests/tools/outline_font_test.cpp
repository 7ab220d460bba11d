// Outline fonts rendered into an intro's glyph sheet with FreeType: where the glyphs land,
// which entries they use, which glyph index shows them, what the limits say, and that the
// result passes the intro's own checks. The fonts are Debian's (fonts-dejavu-core for
// TrueType, fonts-urw-base35 for OpenType with CFF outlines); a test skips where its font is
// missing.

#include "tools/kit/outline_font.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "formats/intro/demo_intro.hpp"
#include "formats/intro/image_validator.hpp"
#include "formats/intro/intro_builder.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using testing::HasSubstr;
using tools::kit::OutlineFontOptions;
using tools::kit::RenderedOutlineFont;
using tools::kit::RenderOutlineFont;
using tools::kit::SheetFont;

const std::filesystem::path kTrueType = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::filesystem::path kOpenType =
    "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";

#define SKIP_WITHOUT(font) \
  if (!std::filesystem::exists(font)) GTEST_SKIP() << font << " is not installed"

std::vector<uint8_t> BytesOf(const std::filesystem::path& file) {
  const std::string bytes = testing_support::Contents(file);
  return {bytes.begin(), bytes.end()};
}

OutlineFontOptions Options(const std::filesystem::path& font) {
  OutlineFontOptions options;
  options.font = BytesOf(font);
  options.pixel_size = 24;
  options.cell_width = 20;
  options.cell_rows = 28;
  options.colours = {.first_shade = 224, .shade_count = 15, .shadow = 239, .background = 3};
  return options;
}

RenderedOutlineFont Render(const OutlineFontOptions& options) {
  auto rendered = RenderOutlineFont(options);
  EXPECT_TRUE(rendered.has_value()) << rendered.error().message;
  return rendered.value_or(RenderedOutlineFont{});
}

// The cell that glyph index `index` points at, row by row.
std::vector<uint8_t> Cell(const SheetFont& font, uint8_t index) {
  std::vector<uint8_t> cell;
  for (int y = 0; y < font.scroll_rows; ++y)
    for (int x = 0; x < font.glyph_width; ++x)
      cell.push_back(font.sheet.at(font.glyph_offsets[index] + 320u * y + x));
  return cell;
}

int Lit(const std::vector<uint8_t>& cell, uint8_t background) {
  int lit = 0;
  for (uint8_t pixel : cell) lit += pixel != background;
  return lit;
}

TEST(OutlineFont, IntroWithTheRenderedFontPassesTheIntroChecks) {
  for (const auto& font : {kTrueType, kOpenType}) {
    if (!std::filesystem::exists(font)) continue;
    formats::IntroBuilder builder = formats::DemoIntroBuilder(nullptr);
    tools::kit::ApplySheetFont(Render(Options(font)).font, builder);
    EXPECT_EQ(builder.Word(intro::field::kGlyphWidth), 20);
    EXPECT_EQ(builder.Word(intro::field::kScrollRows), 28);
    const auto problems = intro::ValidateIntroImage(builder.load_module());
    for (const auto& problem : problems) ADD_FAILURE() << font << ": " << problem.message;
  }
}

TEST(OutlineFont, GlyphsStayInTheirCellsInTheShadesOfTheirRows) {
  for (const auto& font : {kTrueType, kOpenType}) {
    if (!std::filesystem::exists(font)) continue;
    const auto options = Options(font);
    const SheetFont sheet = Render(options).font;
    ASSERT_EQ(sheet.sheet.size(), 63'989u);
    // Every pixel outside the given characters' cells is background.
    std::vector<bool> in_cell(sheet.sheet.size());
    for (char c : options.characters)
      for (int y = 0; y < 28; ++y)
        for (int x = 0; x < 20; ++x)
          in_cell.at(sheet.glyph_offsets[static_cast<uint8_t>(c)] + 320u * y + x) = true;
    for (std::size_t at = 0; at < sheet.sheet.size(); ++at)
      if (!in_cell[at]) {
        ASSERT_EQ(sheet.sheet[at], 3) << font << " at sheet offset " << at;
      }
    // Inside, a pixel is background, the shadow, or the shade of its row.
    for (char c : options.characters) {
      const auto cell = Cell(sheet, static_cast<uint8_t>(c));
      for (int y = 0; y < 28; ++y)
        for (int x = 0; x < 20; ++x) {
          const uint8_t pixel = cell[static_cast<std::size_t>(y * 20 + x)];
          const std::set<uint8_t> allowed = {3, 239, options.colours.ShadeOfRow(y, 28)};
          ASSERT_TRUE(allowed.contains(pixel))
              << font << " '" << c << "' " << x << "," << y << " is " << int{pixel};
        }
      if (c != ' ') {
        EXPECT_GT(Lit(cell, 3), 0) << font << " '" << c << "' is blank";
      }
    }
    EXPECT_EQ(Lit(Cell(sheet, ' '), 3), 0);
  }
}

TEST(OutlineFont, DifferentLettersDifferAndEachIndexShowsItsOwnCharacter) {
  SKIP_WITHOUT(kTrueType);
  auto options = Options(kTrueType);
  const SheetFont ascii = Render(options).font;
  for (auto [a, b] : {std::pair{'A', 'V'}, {'O', 'Q'}, {'b', 'd'}, {'M', 'W'}})
    EXPECT_NE(Cell(ascii, a), Cell(ascii, b)) << a << " and " << b;

  // The same letter lands in another cell when the order changes, and its index follows.
  options.characters = "A";
  const SheetFont a_alone = Render(options).font;
  options.characters = "\u00E9";  // é
  const SheetFont e_acute_alone = Render(options).font;
  options.characters = "\u00E9A ";
  const SheetFont both = Render(options).font;
  EXPECT_EQ(both.glyph_offsets[0x82], 0);  // é is 82h in code page 437, in the first cell
  EXPECT_EQ(both.glyph_offsets['A'], 20);  // then A
  EXPECT_EQ(Cell(both, 'A'), Cell(a_alone, 'A'));
  EXPECT_EQ(Cell(both, 0x82), Cell(e_acute_alone, 0x82));
  EXPECT_NE(Cell(both, 0x82), Cell(both, 'A'));
  // Indices not given show the space's blank cell; without a space a blank cell follows.
  EXPECT_EQ(both.glyph_offsets['B'], both.glyph_offsets[' ']);
  EXPECT_EQ(a_alone.glyph_offsets['B'], 20);
  EXPECT_EQ(Lit(Cell(a_alone, 'B'), 3), 0);
}

// The rows and columns where a cell has pixels of the given kind.
struct Extent {
  int top = 1000, bottom = -1, left = 1000, right = -1;
};
Extent ExtentOf(const SheetFont& font, uint8_t index, bool (*counts)(uint8_t)) {
  Extent e;
  const auto cell = Cell(font, index);
  for (int y = 0; y < font.scroll_rows; ++y)
    for (int x = 0; x < font.glyph_width; ++x)
      if (counts(cell[static_cast<std::size_t>(y * font.glyph_width + x)]))
        e = {std::min(e.top, y), std::max(e.bottom, y), std::min(e.left, x), std::max(e.right, x)};
  return e;
}

TEST(OutlineFont, LettersStandOnOneBaselineCentredAcrossTheirCells) {
  SKIP_WITHOUT(kTrueType);
  const SheetFont font = Render(Options(kTrueType)).font;
  auto shade = [](uint8_t pixel) { return pixel >= 224 && pixel < 239; };
  auto drawn = [](uint8_t pixel) { return pixel != 3; };  // shades and shadow
  const int baseline = ExtentOf(font, 'H', shade).bottom;
  for (char c : {'A', 'x', 'z', '1'}) EXPECT_EQ(ExtentOf(font, c, shade).bottom, baseline) << c;
  EXPECT_GT(ExtentOf(font, 'p', shade).bottom, baseline);
  EXPECT_LT(ExtentOf(font, 'T', shade).top, ExtentOf(font, 'x', shade).top);
  // At 24 pixels the font's line is 23 rows above the baseline and 6 below: 28 rows split
  // the same way put the baseline under row 21.
  EXPECT_EQ(baseline, 21);
  for (char c : {'i', 'l', '!', 'W', 'm'}) {
    const Extent e = ExtentOf(font, c, drawn);
    EXPECT_LE(std::abs(e.left - (font.glyph_width - 1 - e.right)), 1) << c;
  }
}

TEST(OutlineFont, SameOptionsGiveTheSameBytes) {
  SKIP_WITHOUT(kTrueType);
  auto options = Options(kTrueType);
  options.characters += "\u00C4\u00D6\u00DC\u00E4\u00F6\u00FC\u00DF";
  const SheetFont first = Render(options).font, second = Render(options).font;
  EXPECT_EQ(first.sheet, second.sheet);
  EXPECT_EQ(first.glyph_offsets, second.glyph_offsets);
}

TEST(OutlineFont, OptionsOutsideTheLimitsAreRefusedWithTheLimit) {
  const struct {
    const char* name;
    void (*change)(OutlineFontOptions&);
    const char* message;
  } cases[] = {
      {"size 0", [](OutlineFontOptions& o) { o.pixel_size = 0; },
       "the pixel size is 0; it must lie in 1..100"},
      {"size 101", [](OutlineFontOptions& o) { o.pixel_size = 101; },
       "the pixel size is 101; it must lie in 1..100"},
      {"width 0", [](OutlineFontOptions& o) { o.cell_width = 0; },
       "the cell width is 0; it must lie in 1..255"},
      {"width 256", [](OutlineFontOptions& o) { o.cell_width = 256; },
       "the cell width is 256; it must lie in 1..255"},
      {"rows 51", [](OutlineFontOptions& o) { o.cell_rows = 51; },
       "the cell height is 51; it must lie in 1..50"},
      {"no shades", [](OutlineFontOptions& o) { o.colours.shade_count = 0; },
       "the shades are no palette entries (a count of 0)"},
      {"shades past 255",
       [](OutlineFontOptions& o) { o.colours.first_shade = 250, o.colours.shade_count = 7; },
       "the shades run from entry 250 past entry 255 (7 entries)"},
      {"no characters", [](OutlineFontOptions& o) { o.characters.clear(); },
       "no characters are given"},
      {"not UTF-8", [](OutlineFontOptions& o) { o.characters = "AB\xC3"; },
       "the characters are not UTF-8 at byte 2"},
      {"not in CP437", [](OutlineFontOptions& o) { o.characters = "A\u20AC"; },
       "the character \u20AC (U+20AC) has no place in code page 437"},
      // 255x50 cells: three bands of one, and one more on the sheet's short last row.
      {"too many", [](OutlineFontOptions& o) { o.cell_width = 255, o.cell_rows = 50; },
       "too many characters: 95 need 95 cells of 255x50 pixels; the glyph sheet holds 4, room "
       "for 4 characters"},
      {"too many and a blank",
       [](OutlineFontOptions& o) { o.cell_width = 255, o.cell_rows = 50, o.characters = "ABCD"; },
       "too many characters: 4 and a blank cell need 5 cells of 255x50 pixels; the glyph sheet "
       "holds 4, room for 3 characters"},
      {"no bytes", [](OutlineFontOptions& o) { o.font.clear(); }, "not a font FreeType reads"},
  };
  for (const auto& c : cases) {
    OutlineFontOptions options = Options(kTrueType);
    c.change(options);
    const auto rendered = RenderOutlineFont(options);
    ASSERT_FALSE(rendered.has_value()) << c.name;
    EXPECT_EQ(rendered.error().message, c.message) << c.name;
  }
}

// A folder's font files that cannot be read at all: intro_folder_test's hostile folders.
TEST(OutlineFont, FilesThatAreNoOutlineFontAreRefused) {
  const std::string text = "STARTFONT is not how a TrueType file begins\n";
  // A bitmap font FreeType reads: one 8x8 letter in BDF.
  const std::string bdf =
      "STARTFONT 2.1\nFONT -test-fixed-medium-r-normal--8-80-75-75-c-80-iso10646-1\n"
      "SIZE 8 75 75\nFONTBOUNDINGBOX 8 8 0 0\nSTARTPROPERTIES 2\nFONT_ASCENT 8\n"
      "FONT_DESCENT 0\nENDPROPERTIES\nCHARS 1\nSTARTCHAR A\nENCODING 65\nSWIDTH 500 0\n"
      "DWIDTH 8 0\nBBX 8 8 0 0\nBITMAP\n18\n24\n42\n7E\n42\n42\n42\n00\nENDCHAR\nENDFONT\n";
  const struct {
    const char* name;
    const std::string& content;
    const char* says;
  } cases[] = {{"notes.ttf", text, "not a font FreeType reads"},
               {"tiny.bdf", bdf, "a bitmap font; an outline font is needed"}};
  for (const auto& c : cases) {
    OutlineFontOptions options = Options(kTrueType);
    options.font = {c.content.begin(), c.content.end()};
    const auto rendered = RenderOutlineFont(options);
    ASSERT_FALSE(rendered.has_value()) << c.name;
    EXPECT_EQ(rendered.error().message, c.says);
  }
}

TEST(OutlineFont, WarnsOfCutGlyphsAndOfCommandBytes) {
  SKIP_WITHOUT(kTrueType);
  auto options = Options(kTrueType);
  // A cell far smaller than the letters: they are cut but still drawn.
  options.cell_width = 6;
  options.cell_rows = 8;
  options.characters = "AW.";
  auto small = Render(options);
  EXPECT_THAT(small.warnings, testing::ElementsAre("cut at the edges of the 6x8 cell: A W"));
  EXPECT_GT(Lit(Cell(small.font, 'W'), 3), 0);

  // τ stands at E7h, where the script restarts.
  options = Options(kTrueType);
  options.characters = "A\u03C4";
  EXPECT_THAT(Render(options).warnings,
              testing::ElementsAre(
                  "the scroll script reads the CP437 bytes of \u03C4 as commands: it cannot show "
                  "them"));
}

TEST(OutlineFont, CharactersTheFontLacksAreLeftBlankWithAWarning) {
  const std::filesystem::path serif = kTrueType.parent_path() / "DejaVuSerif.ttf";
  SKIP_WITHOUT(serif);
  auto options = Options(serif);
  options.characters = "A\u20A7 ";  // the peseta sign, 9Eh, which DejaVu Serif lacks
  const auto rendered = Render(options);
  EXPECT_THAT(rendered.warnings,
              testing::ElementsAre("the font has no glyph for \u20A7; left blank"));
  EXPECT_EQ(Lit(Cell(rendered.font, 0x9E), 3), 0);
  EXPECT_GT(Lit(Cell(rendered.font, 'A'), 3), 0);
}

}  // namespace
