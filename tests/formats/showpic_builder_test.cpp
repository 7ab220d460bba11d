// The showpic file as the builder writes it: the ViewerImage layout, the fixed texts and
// tables, both MZ header forms, the stored forms of a picture's lines and the run-length
// coding. The coding is also checked against netpbm's PCX encoder and decoder, which use the
// same codes.

#include "formats/showpic/showpic_builder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/showpic/line_coding.hpp"
#include "formats/showpic/viewer_code.hpp"
#include "formats/showpic/viewer_layout.hpp"
#include "platform/dos/mz_executable.hpp"
#include "tests/support/picture_fixtures.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

namespace f = showpic::field;
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using testing_support::DistinctPalette;
using testing_support::Pattern;
using testing_support::TempDir;

// Pictures are put into a builder and the resulting image or file is compared with literal offsets
// and bytes, so that a change of the layout or of the coding shows as a difference. The tests go
// from the layout table through the default image, setting fields by name and the MZ header to the
// line forms and the run-length codes. The last group passes files to and from the netpbm tools,
// which have to be installed for it. The small helpers here turn text, ranges and words into
// comparable values.
Bytes Text(std::string_view s) {
  return Bytes(s.begin(), s.end());
}

// Copies the range without a check: offset + size must not pass the end of b.
Bytes Slice(const Bytes& b, std::size_t offset, std::size_t size) {
  return Bytes(b.begin() + static_cast<std::ptrdiff_t>(offset),
               b.begin() + static_cast<std::ptrdiff_t>(offset + size));
}

// Low byte first. The shift binds tighter than the or, and both bytes are widened to int before
// it, so the high byte is not lost.
uint16_t WordAt(const Bytes& b, std::size_t offset) {
  return static_cast<uint16_t>(b[offset] | b[offset + 1] << 8);
}

// ---- Layout ------------------------------------------------------------------------------

TEST(ViewerLayout, FieldsCoverTheFixedAreaWithoutGaps) {
  // Holds the end of the field before, so a gap, an overlap or a field out of order shows as a
  // wrong offset.
  uint32_t next = 0;
  for (const showpic::Field* fld : showpic::kFields) {
    EXPECT_EQ(fld->offset, next) << fld->name;
    EXPECT_TRUE(fld->element_bytes == 1 || fld->element_bytes == 2) << fld->name;
    next = fld->end();
  }
  // The last field has no fixed size, so its end is also its offset and the size of an image
  // without a picture.
  EXPECT_EQ(next, 0x12B0u);
  EXPECT_EQ(showpic::kFields.back(), &f::kPictureData);
}

TEST(ViewerLayout, EveryFieldLiesAtItsOffsetWithItsSize) {
  struct Place {
    std::string_view name;
    uint16_t offset;
    uint32_t bytes;
  };
  // Offsets and sizes are written out here and not taken from the layout, so the two are checked
  // against each other. A row ends where the next begins: LineTable at 451h with 960 (3C0h) bytes
  // ends at 811h, where lineIndex lies.
  constexpr Place kPlaces[] = {
      {"entryJump", 0x000, 3},
      {"signature", 0x003, 2},
      {"version", 0x005, 4},
      {"dataOffset", 0x009, 2},
      {"width", 0x00B, 2},
      {"height", 0x00D, 2},
      {"bytesPerLine", 0x00F, 2},
      {"depth", 0x011, 2},
      {"compression", 0x013, 2},
      {"reserved", 0x015, 8},
      {"creator", 0x01D, 25},
      {"palette", 0x036, 768},
      {"noAdapterMessage", 0x336, 29},
      {"wrongAdapterMessage", 0x353, 28},
      {"HelpText", 0x36F, 212},
      {"activeAdapter", 0x443, 2},
      {"sourceOffset", 0x445, 2},
      {"sourceSegment", 0x447, 2},
      {"screenWidth", 0x449, 2},
      {"screenLines", 0x44B, 2},
      {"screenBytesPerLine", 0x44D, 2},
      {"videoSegment", 0x44F, 2},
      {"LineTable", 0x451, 960},
      {"lineIndex", 0x811, 2},
      {"copyWidth", 0x813, 2},
      {"lineBytes", 0x815, 2},
      {"sourceAdvance", 0x817, 2},
      {"DisplayStateBuffer", 0x819, 64},
      {"savedTicks", 0x859, 4},
      {"HerculesTextCrtc", 0x85D, 12},
      {"HerculesGraphicsCrtc", 0x869, 12},
      {"OptionTable", 0x875, 20},
      {"VersionText", 0x889, 201},
      {"code", 0x952, 1886},
      {"stack", 0x10B0, 512},
      {"PictureData", 0x12B0, 0},
  };
  // A field added to the layout stops the build until it has a row here.
  static_assert(std::size(kPlaces) == showpic::kFields.size());
  for (const Place& p : kPlaces) {
    const showpic::Field* fld = showpic::FindField(p.name);
    // Stops the test on an unknown name, as the pointer is followed in the next checks.
    ASSERT_NE(fld, nullptr) << p.name;
    EXPECT_EQ(fld->offset, p.offset) << p.name;
    EXPECT_EQ(fld->size_bytes(), p.bytes) << p.name;
  }
  // 480 words make up the 960 bytes given above.
  EXPECT_EQ(f::kLineTable.count, 480);
  // Names are matched with their case: "width" is a field, "Width" is not.
  EXPECT_EQ(showpic::FindField("Width"), nullptr);
  // The comparisons the viewer makes signed.
  for (const showpic::Field* fld : {&f::kBytesPerLine, &f::kDepth, &f::kActiveAdapter,
                                    &f::kScreenBytesPerLine, &f::kCopyWidth, &f::kLineBytes})
    EXPECT_TRUE(fld->is_signed) << fld->name;
  EXPECT_FALSE(f::kWidth.is_signed);
  EXPECT_FALSE(f::kDataOffset.is_signed);
}

// ---- The standard image ---------------------------------------------------------------

TEST(ShowpicStandardImage, HoldsTheHeaderDefaults) {
  const Bytes image = formats::ShowpicBuilder().Image();
  ASSERT_EQ(image.size(), 0x12B0u);  // no picture yet
  // E9h is a near jump whose distance counts from the end of its three bytes, so 094Fh leads to 3
  // + 94Fh = 952h.
  EXPECT_EQ(Slice(image, 0x000, 3), (Bytes{0xE9, 0x4F, 0x09}));
  EXPECT_EQ(3 + WordAt(image, 1), 0x952) << "entryJump lands on the entry";
  // Three words, low byte first: the signature A7CEh and the two version words, both 1.
  EXPECT_EQ(Slice(image, 0x003, 6), (Bytes{0xCE, 0xA7, 0x01, 0x00, 0x01, 0x00}));
  EXPECT_EQ(WordAt(image, 0x009), 0x12B0);
  // Ten bytes cover the five words from width to compression, so the compression word is zero as
  // well until a picture is set.
  EXPECT_EQ(Slice(image, 0x00B, 10), Bytes(10, 0)) << "no geometry before a picture is set";
  EXPECT_EQ(Slice(image, 0x015, 8), Bytes(8, 0)) << "reserved";
  Bytes creator = Text("LumicraftStudio 6.1");
  creator.resize(25, 0);
  EXPECT_EQ(Slice(image, 0x01D, 25), creator);
  EXPECT_EQ(Slice(image, 0x036, 768), Bytes(768, 0)) << "palette";
  // Variables: zero, except activeAdapter.
  EXPECT_EQ(WordAt(image, 0x443), 0xFFFF);
  // Runs from sourceOffset to the last byte before HerculesTextCrtc, the first table that has
  // contents.
  EXPECT_EQ(Slice(image, 0x445, 0x85D - 0x445), Bytes(0x85D - 0x445, 0));
  EXPECT_EQ(Slice(image, 0x10B0, 512), Bytes(512, 0)) << "stack";
}

TEST(ShowpicStandardImage, HoldsTheTextsAndTablesByteForByte) {
  const Bytes image = formats::ShowpicBuilder().Image();
  // Both messages fill their fields to the last byte, with the "$" at which DOS stops printing as
  // that byte.
  EXPECT_EQ(Slice(image, 0x336, 29), Text("No graphics card available\r\n$"));
  EXPECT_EQ(Slice(image, 0x353, 28), Text("Inappropriate video card.\r\n$"));
  const std::string help =
      "       Command line display overrides:\r\n"
      "       /CGA - CGA card\r\n"
      "       /EGA - EGA card\r\n"
      "       /VGA - VGA and super VGA cards\r\n"
      "       /HER - Hercules monochrome card\r\n"
      "       /VER - Displays version information\r\n"
      "$";
  // Guards the literal above: a mistyped line would otherwise show only as a long byte difference.
  ASSERT_EQ(help.size(), 212u);
  EXPECT_EQ(Slice(image, 0x36F, 212), Text(help));
  EXPECT_EQ(image[0x442], '$');
  EXPECT_EQ(Slice(image, 0x85D, 12),
            (Bytes{0x61, 0x50, 0x52, 0x0F, 0x19, 0x06, 0x19, 0x19, 0x02, 0x0D, 0x0B, 0x0C}));
  EXPECT_EQ(Slice(image, 0x869, 12),
            (Bytes{0x35, 0x2D, 0x2E, 0x07, 0x5B, 0x02, 0x57, 0x57, 0x02, 0x03, 0x00, 0x00}));
  // Five options of four characters each, with no separator or end mark between or after them.
  EXPECT_EQ(Slice(image, 0x875, 20), Text("/CGA/EGA/VGA/HER/VER"));
}

TEST(ShowpicStandardImage, VersionTextFillsItsFieldWithThreeLines) {
  const Bytes image = formats::ShowpicBuilder().Image();
  // 952h is the entry of the code, so the text takes up all 201 bytes before it.
  const std::string version(image.begin() + 0x889, image.begin() + 0x952);
  EXPECT_EQ(image[0x951], '$');
  // find gives the first "$". One anywhere earlier would end the printed text there.
  EXPECT_EQ(version.find('$'), version.size() - 1);
  std::vector<std::string> lines;
  // Each search starts two characters past the last line's start of CR LF. The closing "$" has no
  // line break after it and so does not count as a line.
  for (std::size_t at = 0, end; (end = version.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(version.substr(at, end - at));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "This is a self executing picture created by Lumicraft Studio, from Quillon");
  EXPECT_EQ(lines[0].size(), 74u);
  EXPECT_EQ(lines[1].size(), 74u);
  // 16 characters before the address, 45 of address and 13 after it make the 74. With the third
  // line of 46, three line breaks and the "$" that is 74 + 74 + 46 + 6 + 1 = 201.
  EXPECT_EQ(lines[1],
            "Softcraft Inc., " + std::string(showpic::kStandardPostalAddress) + ". The version");
  EXPECT_EQ(lines[2], "number of the software in this picture is 1.1.");
  EXPECT_EQ(version.substr(version.size() - 3), "\r\n$");
  EXPECT_EQ(Bytes(showpic::kVersionText.begin(), showpic::kVersionText.end()), Text(version));
}

TEST(ShowpicStandardImage, PostalAddressChangesOnlyItsPartOfLineTwo) {
  const std::string address = "Unit 4, 99 Other Avenue, Elsewhere 12345, QQ.";
  ASSERT_EQ(address.size(), 45u);
  formats::ShowpicBuilder builder;
  const Bytes before = builder.Image();
  builder.SetPostalAddress(address);
  const Bytes after = builder.Image();
  // Line one takes 74 characters and its line break, and 16 more stand before the address in line
  // two.
  constexpr std::size_t kAddressAt = 0x889 + 76 + 16;
  EXPECT_EQ(Slice(after, kAddressAt, 45), Text(address));
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (i < kAddressAt || i >= kAddressAt + 45) {
      ASSERT_EQ(after[i], before[i]) << i;
    }
  }
  // One character in place of 45 makes the text 44 shorter. The builder, in contrast, refuses the
  // short address below, since its field has a fixed size.
  EXPECT_EQ(showpic::VersionTextFor("x").size(), 201u - 44u);
  EXPECT_THROW(builder.SetPostalAddress("too short"), std::invalid_argument);
}

TEST(ShowpicStandardImage, CodeAreaHoldsOurViewerFromItsEntryAndZeroAfterIt) {
  const Bytes image = formats::ShowpicBuilder().Image();
  const auto viewer = showpic::ViewerCode();
  ASSERT_FALSE(viewer.empty());
  // Must hold before the subtraction further down, which is unsigned and would wrap to a huge
  // size.
  ASSERT_LE(viewer.size(), showpic::field::kCode.size_bytes()) << "the viewer fits its area";
  EXPECT_EQ(Slice(image, showpic::kEntryOffset, viewer.size()),
            Bytes(viewer.begin(), viewer.end()));
  const Bytes rest = Slice(image, showpic::kEntryOffset + viewer.size(),
                           showpic::field::kCode.size_bytes() - viewer.size());
  EXPECT_EQ(std::count(rest.begin(), rest.end(), 0), static_cast<long>(rest.size()));
  // push cs, pop ds: the viewer's first step makes its variables reachable.
  EXPECT_EQ(Slice(image, showpic::kEntryOffset, 2), (Bytes{0x0E, 0x1F}));
}

// ---- Header fields by name ----------------------------------------------------------------

TEST(ShowpicBuilderByName, WritesEachFieldWhereTheLayoutPutsIt) {
  struct Case {
    std::string_view name;
    uint32_t index, value;
    std::size_t offset;
    Bytes bytes;
  };
  // The index counts elements and not bytes: version 1 lies at 5 + 2 = 7, palette 767 at 36h +
  // 2FFh = 335h. A signed field such as depth takes its value as raw 16 bits, so FFFFh is
  // accepted.
  const Case cases[] = {
      {"signature", 0, 0x1234, 0x003, {0x34, 0x12}},  {"version", 1, 0x0203, 0x007, {0x03, 0x02}},
      {"dataOffset", 0, 0x1000, 0x009, {0x00, 0x10}}, {"width", 0, 640, 0x00B, {0x80, 0x02}},
      {"depth", 0, 0xFFFF, 0x011, {0xFF, 0xFF}},      {"compression", 0, 1, 0x013, {0x01, 0x00}},
      {"reserved", 7, 0xAA, 0x01C, {0xAA}},           {"creator", 24, 'Z', 0x035, {'Z'}},
      {"palette", 767, 0xFE, 0x335, {0xFE}},          {"activeAdapter", 0, 9, 0x443, {0x09, 0x00}},
  };
  for (const Case& c : cases) {
    formats::ShowpicBuilder builder;
    const Bytes before = builder.Image();
    ASSERT_TRUE(builder.Set(c.name, c.index, c.value).has_value()) << c.name;
    const Bytes after = builder.Image();
    EXPECT_EQ(Slice(after, c.offset, c.bytes.size()), c.bytes) << c.name;
    // Everything outside the field must stay as it was, so a word written to a byte field would
    // show in the byte after it.
    for (std::size_t i = 0; i < after.size(); ++i) {
      if (i < c.offset || i >= c.offset + c.bytes.size()) {
        ASSERT_EQ(after[i], before[i]) << c.name << " changed byte " << i;
      }
    }
  }
}

TEST(ShowpicBuilderByName, RefusesWhatTheFieldCannotHold) {
  formats::ShowpicBuilder builder;
  // In turn: an unknown name, an index past the two version words, a field without elements, a
  // value beyond 16 bits and one beyond 8.
  EXPECT_FALSE(builder.Set("noSuchField", 0, 1).has_value());
  EXPECT_FALSE(builder.Set("version", 2, 1).has_value());
  EXPECT_FALSE(builder.Set("PictureData", 0, 1).has_value());
  EXPECT_FALSE(builder.Set("width", 0, 0x10000).has_value());
  EXPECT_FALSE(builder.Set("creator", 0, 0x100).has_value());
  // A refused call leaves no trace: the image still equals that of a fresh builder.
  EXPECT_EQ(builder.Image(), formats::ShowpicBuilder().Image());
}

TEST(ShowpicBuilder, CreatorIsPaddedWithNul) {
  formats::ShowpicBuilder builder;
  // The longer name goes in first, so that leftovers of it after the shorter one would show.
  builder.SetCreator("Our Paint Program 2");
  builder.SetCreator("Ours");
  Bytes expected = Text("Ours");
  expected.resize(25, 0);
  EXPECT_EQ(Slice(builder.Image(), 0x01D, 25), expected);
  EXPECT_THROW(builder.SetCreator(std::string(26, 'x')), std::invalid_argument);
}

// ---- MZ header ------------------------------------------------------------------------------

struct HeaderCase {
  const char* name;
  formats::MzHeaderForm form;
  std::size_t picture_bytes;
  // Header, the 4784 fixed bytes and the picture together: 64 + 4784 + 272 = 5120 for
  // ShortWholePages.
  uint32_t file_bytes;
  // Pages of 512 bytes, a started one counted as whole. A full last page is given as 0: 5120 bytes
  // are 10 pages and 0, and 5121 are 11 and 1.
  uint16_t pages, last_page_bytes;
};
// googletest finds this by the argument's type and prints the case's name in place of its raw
// bytes.
void PrintTo(const HeaderCase& c, std::ostream* os) {
  *os << c.name;
}

class ShowpicHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(ShowpicHeader, IsByteExactAndCarriesTheImage) {
  const HeaderCase& c = GetParam();
  const bool is_long = c.form == formats::MzHeaderForm::kLong;
  formats::ShowpicBuilder builder;
  builder.SetHeaderForm(c.form);
  Bytes data(c.picture_bytes);
  // Neighbouring bytes differ and the pattern repeats only after 256 bytes, so data shifted by a
  // little does not compare equal.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + 3);
  builder.SetPictureData(data);
  const Bytes file = builder.Build();
  ASSERT_EQ(file.size(), c.file_bytes);

  const std::size_t header_bytes = is_long ? 0x200 : 0x40;
  // Starting from zeros makes every field not set below a check too: no relocations, no minimum of
  // extra memory, no checksum, and CS and IP 0, so that the program starts at entryJump.
  Bytes expected(header_bytes, 0);
  auto put = [&](std::size_t at, uint16_t v) {
    expected[at] = static_cast<uint8_t>(v);
    expected[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  expected[0] = 'M';
  expected[1] = 'Z';
  put(0x02, c.last_page_bytes);
  put(0x04, c.pages);
  // The header's size in paragraphs of 16 bytes: 20h is 512, 4 is 64.
  put(0x08, is_long ? 0x20 : 0x04);
  put(0x0C, 0xFFFF);
  // The stack segment 010Bh starts at 10B0h in the module. With the SP of 0200h below, the stack's
  // top is 12B0h, right where the picture data begins.
  put(0x0E, 0x010B);
  put(0x10, 0x0200);
  put(0x18, is_long ? 0x22 : 0x40);
  if (is_long) {
    // These six bytes are taken from the file itself, so the comparison below cannot fail on them.
    // That they are not zero is all that is asked of them.
    const Bytes tool_bytes = Slice(file, 0x1C, 6);
    for (uint8_t b : tool_bytes) EXPECT_NE(b, 0) << "build-tool bytes are all set";
    std::copy(tool_bytes.begin(), tool_bytes.end(), expected.begin() + 0x1C);
  }
  EXPECT_EQ(Slice(file, 0, header_bytes), expected);

  Bytes image = builder.Image();
  EXPECT_EQ(Slice(file, header_bytes, file.size() - header_bytes), image);
  EXPECT_EQ(Slice(image, 0x12B0, data.size()), data);

  // The platform's loader reads the same load module back.
  const auto parsed = pc::ParseMzExecutable(file);
  ASSERT_TRUE(parsed.has_value());
  const auto& exe = parsed.value();
  // The loader takes the module's size from the page fields, so this fails if they claim more than
  // the file holds.
  EXPECT_FALSE(exe.module_truncated);
  EXPECT_EQ(Bytes(exe.load_module.begin(), exe.load_module.end()), image);
}

// Both header forms, each without a picture, with exactly full pages and with a large picture. The
// page fields follow from the file size: 57526 = 112 * 512 + 182, so 113 pages with 182 bytes in
// the last.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ShowpicHeader,
    ::testing::Values(
        HeaderCase{"ShortEmpty", formats::MzHeaderForm::kShort, 0, 4848, 10, 240},
        HeaderCase{"ShortWholePages", formats::MzHeaderForm::kShort, 272, 5120, 10, 0},
        HeaderCase{"ShortOneByteMore", formats::MzHeaderForm::kShort, 273, 5121, 11, 1},
        HeaderCase{"ShortFullPicture", formats::MzHeaderForm::kShort, 52'678, 57'526, 113, 182},
        HeaderCase{"LongEmpty", formats::MzHeaderForm::kLong, 0, 5296, 11, 176},
        HeaderCase{"LongWholePages", formats::MzHeaderForm::kLong, 336, 5632, 11, 0},
        HeaderCase{"LongFullPicture", formats::MzHeaderForm::kLong, 47'106, 52'402, 103, 178}),
    [](const auto& test) { return std::string(test.param.name); });

// ---- Stored forms of the lines ----------------------------------------------------------------

// Ten pixels whose bits differ from one plane to the next, so a plane or bit mix-up shows;
// the second byte of each plane line holds pixels 8 and 9 in bits 7 and 6.
formats::IndexedImage TenPixels() {
  return {10, 1, {1, 2, 4, 8, 15, 0, 3, 5, 9, 6}};
}

TEST(ShowpicLineForms, PlanesHoldOneBitOfEachPixel) {
  const formats::IndexedImage image = TenPixels();
  // Plane 0 takes the lowest bit of each pixel, the first pixel in bit 7: 1, 2, 4, 8, 15, 0, 3, 5
  // give 10001011, which is 8Bh, and 9, 6 give 80h with six padding bits. Plane 1 takes the next
  // bit and gives 4Ah, 40h.
  EXPECT_EQ(formats::PlanarLines(image, 4),
            (Bytes{0x8B, 0x80, 0x4A, 0x40, 0x29, 0x40, 0x18, 0x80}));
  // Two planes are the first two of the four. The higher bits of the pixels are dropped without an
  // error, and the one-bit form keeps plane 0 alone.
  EXPECT_EQ(formats::PlanarLines(image, 2), (Bytes{0x8B, 0x80, 0x4A, 0x40}));
  EXPECT_EQ(formats::OneBitLines(image), (Bytes{0x8B, 0x80}));
  EXPECT_EQ(formats::BytePerPixelLines(image), image.pixels);
  // Two lines: each line holds its own planes, plane 0 first.
  const formats::IndexedImage two{9, 2, {1, 0, 0, 0, 0, 0, 0, 0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 1}};
  EXPECT_EQ(formats::PlanarLines(two, 2), (Bytes{0x80, 0x00, 0x00, 0x80, 0x00, 0x80, 0x80, 0x00}));
}

TEST(ShowpicLineForms, LineShapeFollowsTheDepth) {
  struct Case {
    int16_t depth;
    uint16_t width;
    int16_t bytes_per_line;
    std::size_t piece_bytes, pieces;
  };
  // With 2 to 4 planes the piece comes from the width, rounded up to whole bytes: 17 pixels take
  // 3, whatever bytesPerLine says. At depths 5 and 8 bytesPerLine itself is the one piece, and a
  // negative one counts as 0.
  constexpr Case kCases[] = {
      {1, 640, 80, 80, 1},   {2, 17, 999, 3, 2}, {3, 320, 40, 40, 3}, {4, 640, 0, 80, 4},
      {8, 320, 321, 321, 1}, {5, 8, 8, 8, 1},    {8, 320, -1, 0, 1},
  };
  for (const Case& c : kCases) {
    const formats::LineShape shape = formats::LineShapeOf(c.depth, c.width, c.bytes_per_line);
    EXPECT_EQ(shape.piece_bytes, c.piece_bytes) << "depth " << c.depth;
    EXPECT_EQ(shape.pieces, c.pieces) << "depth " << c.depth;
  }
}

// ---- Pictures into the image ----------------------------------------------------------------

TEST(ShowpicBuilderPicture, CodesEachLineAndPlaneLineOnItsOwn) {
  struct Case {
    const char* name;
    int16_t depth;
    uint16_t width, height;
    uint8_t pixel;
    Bytes coded;
  };
  // Ten pixels of value 3 set all bits of both planes: FFh, then C0h for the last two pixels and
  // the padding. Both are C0h or above, so each needs a run of one, C1h, before it. Three zero
  // bytes in separate planes stay three literals, where one run would have joined them.
  const Case cases[] = {
      // Equal bytes run on across lines and planes, but every run stops at their ends.
      {"BytesAcrossLines", 8, 3, 2, 7, {0xC3, 7, 0xC3, 7}},
      {"FourPlanes", 4, 16, 1, 15, {0xC2, 0xFF, 0xC2, 0xFF, 0xC2, 0xFF, 0xC2, 0xFF}},
      {"TwoPlanesPadded",
       2,
       10,
       2,
       3,
       {0xC1, 0xFF, 0xC1, 0xC0, 0xC1, 0xFF, 0xC1, 0xC0, 0xC1, 0xFF, 0xC1, 0xC0, 0xC1, 0xFF, 0xC1,
        0xC0}},
      {"OneBit", 1, 24, 2, 1, {0xC3, 0xFF, 0xC3, 0xFF}},
      {"ThreePlanesOfZero", 3, 8, 1, 0, {0x00, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    formats::IndexedImage image{c.width, c.height, Bytes(std::size_t{c.width} * c.height, c.pixel)};
    formats::ShowpicBuilder builder;
    builder.SetIndexedPicture(image, c.depth);
    const auto data = builder.picture_data();
    EXPECT_EQ(Bytes(data.begin(), data.end()), c.coded) << c.name;
    EXPECT_EQ(builder.Word(f::kDepth), static_cast<uint16_t>(c.depth)) << c.name;
    // Coded is the default when no compression is given.
    EXPECT_EQ(builder.Word(f::kCompression), 2) << c.name;
  }
}

TEST(ShowpicBuilderPicture, SetsTheGeometryAndStoresOrCodesTheLines) {
  formats::IndexedImage image{37, 5, {}};
  // Each value stands three times, and 37 is no multiple of 3, so runs of equal pixels cross the
  // line ends. Some values pass BFh, such as 5 * 41 = 205, and have to be escaped.
  for (int i = 0; i < 37 * 5; ++i) image.pixels.push_back(static_cast<uint8_t>(i / 3 * 41));
  for (uint16_t compression : {0, 2}) {
    formats::ShowpicBuilder builder;
    builder.SetIndexedPicture(image, 8, compression);
    const Bytes file_image = builder.Image();
    EXPECT_EQ(WordAt(file_image, 0x00B), 37);
    EXPECT_EQ(WordAt(file_image, 0x00D), 5);
    EXPECT_EQ(WordAt(file_image, 0x00F), 37);
    EXPECT_EQ(WordAt(file_image, 0x011), 8);
    EXPECT_EQ(WordAt(file_image, 0x013), compression);
    const Bytes data = Slice(file_image, 0x12B0, file_image.size() - 0x12B0);
    if (compression == 2) {
      // 37 is the length of each line and 5 the number of them; the decoder cannot tell either
      // from the codes.
      const formats::DecodedLine decoded = formats::DecodeRleLines(data, 37, 5);
      EXPECT_EQ(decoded.bytes, image.pixels);
      EXPECT_EQ(decoded.consumed, data.size()) << "nothing follows the last line";
    } else {
      EXPECT_EQ(data, image.pixels);
    }
  }
  formats::ShowpicBuilder planar;
  planar.SetIndexedPicture(image, 4, 0);
  // 37 pixels take 5 bytes in a plane line; 4 planes on each of 5 lines make 100 bytes.
  EXPECT_EQ(planar.Word(f::kBytesPerLine), 5);
  EXPECT_EQ(planar.picture_data().size(), 5u * 4 * 5);
}

TEST(ShowpicBuilderPicture, RefusesLinesThatDoNotFitTheFormat) {
  formats::ShowpicBuilder builder;
  // One byte less than 2 lines of 4 planes of 40 bytes. The last check of this test passes the
  // full 320 with the same geometry, so only the size can be what is refused.
  const Bytes lines(2 * 40 * 4 - 1, 0);
  EXPECT_THROW(builder.SetPicture({320, 2, 40, 4, 2}, lines), std::invalid_argument);
  // Depth 0 has no line form, and the next call has a negative length of line.
  EXPECT_THROW(builder.SetPicture({8, 1, 1, 0, 2}, Bytes(1)), std::invalid_argument);
  EXPECT_THROW(builder.SetPicture({8, 1, -2, 8, 2}, Bytes{}), std::invalid_argument);
  EXPECT_NO_THROW(builder.SetPicture({320, 2, 40, 4, 2}, Bytes(2 * 40 * 4, 0)));
}

// ---- Run-length coding ----------------------------------------------------------------------

Bytes Repeat(std::size_t n, uint8_t value) {
  // The round brackets matter: braces would mean a list of these two values and not n copies of
  // one.
  return Bytes(n, value);
}
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

struct RleCase {
  const char* name;
  Bytes line;
  Bytes coded;
};
void PrintTo(const RleCase& c, std::ostream* os) {
  *os << c.name;
}

class ShowpicRle : public ::testing::TestWithParam<RleCase> {};

// The exact codes are compared as well as the way back, since a wasteful coding would also decode
// to the same line. The consumed count shows that the decoder stops right behind the line's last
// code.
TEST_P(ShowpicRle, EncodesExactlyAndDecodesBack) {
  const RleCase& c = GetParam();
  EXPECT_EQ(formats::EncodeRleLine(c.line), c.coded);
  const formats::DecodedLine decoded = formats::DecodeRleLine(c.coded, c.line.size());
  EXPECT_EQ(decoded.bytes, c.line);
  EXPECT_EQ(decoded.consumed, c.coded.size());
}

// A byte with both top bits set holds a count in its low six bits, and the value follows. The
// count ends at 63, so 64 times 10h is FF 10 and a literal 10, while the last C5h of 64 needs C1
// before it. 200 zeros are three runs of 63 and one of 11, CBh.
INSTANTIATE_TEST_SUITE_P(
    Lines, ShowpicRle,
    ::testing::Values(
        RleCase{"Empty", {}, {}}, RleCase{"Literal", {0x41}, {0x41}},
        RleCase{"HighestLiteral", {0xBF}, {0xBF}}, RleCase{"LowestHighByte", {0xC0}, {0xC1, 0xC0}},
        RleCase{"HighestByte", {0xFF}, {0xC1, 0xFF}}, RleCase{"Pair", {0x41, 0x41}, {0xC2, 0x41}},
        RleCase{"SixtyThree", Repeat(63, 0x10), {0xFF, 0x10}},
        RleCase{"SixtyFour", Repeat(64, 0x10), {0xFF, 0x10, 0x10}},
        RleCase{"SixtyFourHigh", Repeat(64, 0xC5), {0xFF, 0xC5, 0xC1, 0xC5}},
        RleCase{"SixtyFiveZeros", Repeat(65, 0x00), {0xFF, 0x00, 0xC2, 0x00}},
        RleCase{"TwoHundred", Repeat(200, 0x00), {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xCB, 0}},
        RleCase{"RunAtTheEnd",
                {0x01, 0x02, 0x02, 0xC0, 0x03, 0x03, 0x03},
                {0x01, 0xC2, 0x02, 0xC1, 0xC0, 0xC3, 0x03}},
        RleCase{"AlternatingHighAndLow",
                {0x00, 0xC0, 0x00, 0xC0, 0x3F},
                {0x00, 0xC1, 0xC0, 0x00, 0xC1, 0xC0, 0x3F}},
        RleCase{"LiteralsBetweenRuns",
                Join({Repeat(3, 0xEE), {0x05, 0x06}, Repeat(2, 0xEE)}),
                {0xC3, 0xEE, 0x05, 0x06, 0xC2, 0xEE}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ShowpicRleDecode, FollowsTheViewerAtTheLinesEdges) {
  struct Case {
    const char* name;
    Bytes coded;
    std::size_t line_bytes;
    Bytes bytes;
    std::size_t consumed;
  };
  // A run is cut at the line's end but its two bytes count as read: FF 07 fills 10 bytes and
  // leaves 41h unread. In LiteralAfterCut a run of five gives only the two bytes still wanted.
  // Codes that run out give a short line and no error, so a caller has to compare the size.
  const Case cases[] = {
      {"RunPassingTheEndIsCut", {0xFF, 0x07, 0x41}, 10, Repeat(10, 0x07), 2},
      {"RunEndingOnTheEnd", {0xC3, 0x07, 0x41}, 3, Repeat(3, 0x07), 2},
      {"HighByteAsARunOfOne", {0xC1, 0xC5}, 1, {0xC5}, 2},
      {"CountZeroOutputsNothing", {0xC0, 0x55, 0x41}, 1, {0x41}, 3},
      {"LiteralAfterCut", {0x01, 0xC5, 0x02, 0x03}, 3, {0x01, 0x02, 0x02}, 3},
      {"CodesRunOut", {0x41}, 3, {0x41}, 1},
      {"ValueByteMissing", {0x41, 0xC4}, 3, {0x41}, 2},
      {"EmptyLineStillReadsOneCode", {0x41, 0x42}, 0, {}, 1},
  };
  for (const Case& c : cases) {
    const formats::DecodedLine decoded = formats::DecodeRleLine(c.coded, c.line_bytes);
    EXPECT_EQ(decoded.bytes, c.bytes) << c.name;
    EXPECT_EQ(decoded.consumed, c.consumed) << c.name;
  }
  // Plane lines: a run longer than its plane line is dropped at the plane's end, and the next
  // plane starts with a fresh code.
  const formats::DecodedLine planes = formats::DecodeRleLines(Bytes{0xC5, 0xAA, 0xC2, 0xBB}, 2, 2);
  EXPECT_EQ(planes.bytes, (Bytes{0xAA, 0xAA, 0xBB, 0xBB}));
  EXPECT_EQ(planes.consumed, 4u);
}

TEST(ShowpicRleEncode, KeepsTheRulesOnManyLines) {
  // The generator's sequence is fixed by the standard, so every run tests the same lines and a
  // trial number is enough to find one again.
  std::mt19937 random(20240611);
  // Values at the edges of the coding: BFh is the last that may stand as a literal, C0h the first
  // that needs a count, and FFh also looks like a full run.
  const uint8_t alphabet[] = {0x00, 0x3F, 0xBF, 0xC0, 0xC1, 0xFF};
  for (int trial = 0; trial < 300; ++trial) {
    Bytes line;
    const std::size_t length = random() % 400;
    while (line.size() < length) {
      const uint8_t value = alphabet[random() % std::size(alphabet)];
      // About one draw in four is a run of 1 to 150, long enough to need up to three codes. The
      // others are single bytes, though equal neighbours can still join up.
      const std::size_t run = random() % 4 == 0 ? random() % 150 + 1 : 1;
      // The last run is cut so that the line gets exactly its length.
      line.insert(line.end(), std::min(run, length - line.size()), value);
    }
    const Bytes coded = formats::EncodeRleLine(line);
    const formats::DecodedLine decoded = formats::DecodeRleLine(coded, line.size());
    ASSERT_EQ(decoded.bytes, line) << "trial " << trial;
    ASSERT_EQ(decoded.consumed, coded.size()) << "trial " << trial;
    // Walk the codes: counts 1..63, and a value repeats in the next code only after a full run.
    int previous_value = -1;
    std::size_t previous_count = 0;
    for (std::size_t at = 0; at < coded.size();) {
      std::size_t count = 1;
      uint8_t value = coded[at];
      // The same test as a decoder makes. Reading the value byte after it relies on the encoder
      // never ending on a bare count, which the full decode above has already shown for this line.
      if ((coded[at] & 0xC0) == 0xC0) {
        count = coded[at] & 0x3F;
        value = coded[at + 1];
        ASSERT_GE(count, 1u);
        at += 2;
      } else {
        at += 1;
      }
      // 64 equal bytes may be split as 63 and 1, but not as 32 and 32: a shorter run before the
      // same value means that the encoder stopped too early.
      if (value == previous_value) {
        ASSERT_EQ(previous_count, 63u) << "trial " << trial;
      }
      previous_value = value;
      previous_count = count;
    }
  }
}

// ---- Against netpbm's PCX encoder and decoder ---------------------------------------------------

struct Ppm {
  int width = 0, height = 0;
  Bytes rgb;
};

Ppm ReadPpm(const fs::path& path) {
  Ppm ppm;
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int max = 0;
  in >> magic >> ppm.width >> ppm.height >> max;
  // Exactly one whitespace byte parts the header from the pixels. The reads above leave it in the
  // stream, and without this step all colours would shift by one byte.
  in.get();
  EXPECT_EQ(magic, "P6");
  EXPECT_EQ(max, 255);
  ppm.rgb.resize(static_cast<std::size_t>(ppm.width * ppm.height * 3));
  in.read(reinterpret_cast<char*>(ppm.rgb.data()), static_cast<std::streamsize>(ppm.rgb.size()));
  // Reading exactly the requested bytes does not set the end-of-file state, so this fails only for
  // a file that is too short.
  EXPECT_TRUE(in.good());
  return ppm;
}

// The stream closes on return, so the file is complete before a command reads it.
void WritePpm(const fs::path& path, int width, int height, const Bytes& rgb) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << width << " " << height << "\n255\n";
  out.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
}

// A failing ASSERT returns from this helper only. The calling test goes on and then also fails on
// the missing or short output.
void RunCommand(const std::string& command) {
  ASSERT_EQ(std::system((command + " 2>/dev/null").c_str()), 0) << command;
}

// 70 pixels a line: singles across C0h, a long run of a high byte, equal lines one under the
// other, runs of 63 and 64, and a run that ends on the last pixel.
formats::IndexedImage CodingPicture() {
  constexpr uint16_t kWidth = 70;
  formats::IndexedImage image{kWidth, 7, {}};
  // B0h to F5h, one step a pixel: from the seventeenth pixel on, each value needs a run of one.
  for (int x = 0; x < kWidth; ++x) image.pixels.push_back(static_cast<uint8_t>(0xB0 + x));
  // 70 times C0h is a run of 63 and one of 7, both of a value that could not stand alone.
  image.pixels.insert(image.pixels.end(), kWidth, 0xC0);
  image.pixels.insert(image.pixels.end(), kWidth, 0x05);
  image.pixels.insert(image.pixels.end(), kWidth, 0x05);
  // A full run of 63 and then 7 pixels that end on the line's last byte. The line after it has 64
  // equal pixels, so one is left over after the full run.
  for (int x = 0; x < kWidth; ++x) image.pixels.push_back(x < 63 ? 0xFE : 0x11);
  for (int x = 0; x < kWidth; ++x) image.pixels.push_back(x < 64 ? 0x3C : static_cast<uint8_t>(x));
  for (int x = 0; x < kWidth; ++x)
    image.pixels.push_back(x % 3 == 0 ? 0xFF : static_cast<uint8_t>(x * 37));
  return image;
}

void PutPcxWord(Bytes& b, std::size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

Bytes PcxHeader(int width, int height, int bits, int planes, int bytes_per_line) {
  Bytes header(128, 0);
  header[0] = 0x0A;  // manufacturer
  header[1] = 5;     // version 3.0 and later
  header[2] = 1;     // run-length coded
  header[3] = static_cast<uint8_t>(bits);
  // The window's corners are inclusive and its first one stays at 0, 0, so the last column is
  // width - 1.
  PutPcxWord(header, 8, static_cast<uint16_t>(width - 1));
  PutPcxWord(header, 10, static_cast<uint16_t>(height - 1));
  PutPcxWord(header, 12, 72);
  PutPcxWord(header, 14, 72);
  header[65] = static_cast<uint8_t>(planes);
  PutPcxWord(header, 66, static_cast<uint16_t>(bytes_per_line));
  PutPcxWord(header, 68, 1);  // colour palette
  return header;
}

TEST(ShowpicRleWithNetpbm, PcxtoppmDecodesOurCodedBytePerPixelLines) {
  TempDir dir;
  const formats::IndexedImage image = CodingPicture();
  const Bytes palette = DistinctPalette();
  Bytes pcx = PcxHeader(image.width, image.height, 8, 1, image.width);
  const Bytes coded = formats::EncodeRleLines(formats::BytePerPixelLines(image), image.width);
  pcx.insert(pcx.end(), coded.begin(), coded.end());
  // The byte 0Ch announces the 256-colour palette, which readers look for in the last 769 bytes.
  // It has to come after all the codes.
  pcx.push_back(0x0C);
  pcx.insert(pcx.end(), palette.begin(), palette.end());
  const fs::path in = dir.Write("ours.pcx", pcx);
  RunCommand("pcxtoppm '" + in.string() + "' > '" + (dir.path() / "ours.ppm").string() + "'");
  const Ppm ppm = ReadPpm(dir.path() / "ours.ppm");
  // The sizes have to agree first, since the loop takes its index from our picture and uses it on
  // the decoded one.
  ASSERT_EQ(ppm.width, image.width);
  ASSERT_EQ(ppm.height, image.height);
  for (std::size_t i = 0; i < image.pixels.size(); ++i)
    for (std::size_t c = 0; c < 3; ++c)
      ASSERT_EQ(ppm.rgb[3 * i + c], palette[3 * image.pixels[i] + c]) << "pixel " << i;
}

TEST(ShowpicRleWithNetpbm, PcxtoppmDecodesOurCodedPlanes) {
  // 45 pixels: plane lines of 6 bytes whose last byte is partly padding.
  TempDir dir;
  formats::IndexedImage image{45, 6, {}};
  // Two solid lines, two with steps of five pixels and two that change at each pixel, so the plane
  // bytes hold long runs as well as mixed bits.
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 45; ++x)
      image.pixels.push_back(static_cast<uint8_t>(y < 2 ? 15 : y < 4 ? (x / 5 + y) % 16 : x % 16));
  const Bytes palette = DistinctPalette();
  // One bit in each of four planes, 6 bytes to a plane line: 48 bits for 45 pixels, so three are
  // padding.
  Bytes pcx = PcxHeader(image.width, image.height, 1, 4, 6);
  // Sixteen colours of three bytes fit into the header at offset 16, so no palette follows the
  // codes here.
  std::copy(palette.begin(), palette.begin() + 48, pcx.begin() + 16);
  const Bytes coded = formats::EncodeRleLines(formats::PlanarLines(image, 4), 6);
  pcx.insert(pcx.end(), coded.begin(), coded.end());
  const fs::path in = dir.Write("planes.pcx", pcx);
  RunCommand("pcxtoppm '" + in.string() + "' > '" + (dir.path() / "planes.ppm").string() + "'");
  const Ppm ppm = ReadPpm(dir.path() / "planes.ppm");
  ASSERT_EQ(ppm.width, 45);
  ASSERT_EQ(ppm.height, 6);
  for (std::size_t i = 0; i < image.pixels.size(); ++i)
    for (std::size_t c = 0; c < 3; ++c)
      ASSERT_EQ(ppm.rgb[3 * i + c], palette[3 * image.pixels[i] + c]) << "pixel " << i;
}

TEST(ShowpicRleWithNetpbm, OurDecoderReadsPpmtopcxLines) {
  TempDir dir;
  const formats::IndexedImage image = CodingPicture();
  const Bytes palette = DistinctPalette();
  Bytes rgb;
  // The tool gets colours and not indices, so each pixel is replaced by its palette entry.
  for (uint8_t index : image.pixels)
    rgb.insert(rgb.end(), palette.begin() + 3 * index, palette.begin() + 3 * index + 3);
  WritePpm(dir.path() / "in.ppm", image.width, image.height, rgb);
  RunCommand("ppmtopcx -8bit '" + (dir.path() / "in.ppm").string() + "' > '" +
             (dir.path() / "theirs.pcx").string() + "'");
  const std::string file = testing_support::Contents(dir.path() / "theirs.pcx");
  const Bytes pcx(file.begin(), file.end());
  // Header, marker byte and palette alone take 897 bytes. The positions counted back from the end
  // below are valid only past that.
  ASSERT_GT(pcx.size(), 128u + 769u);
  ASSERT_EQ(pcx[3], 8);
  ASSERT_EQ(pcx[65], 1);
  const std::size_t bytes_per_line = WordAt(pcx, 66);
  // The encoder may pad its lines, so the length comes from its header and not from the picture's
  // width.
  ASSERT_GE(bytes_per_line, image.width);
  const std::size_t palette_at = pcx.size() - 768;
  ASSERT_EQ(pcx[palette_at - 1], 0x0C);

  const Bytes coded(pcx.begin() + 128, pcx.begin() + static_cast<std::ptrdiff_t>(palette_at - 1));
  std::size_t at = 0;
  for (std::size_t y = 0; y < image.height; ++y) {
    // The codes give no line positions. Each line starts where the last one's consumed count
    // ended, so one wrong count would spoil all lines after it.
    const formats::DecodedLine line =
        formats::DecodeRleLine(std::span(coded).subspan(at), bytes_per_line);
    ASSERT_EQ(line.bytes.size(), bytes_per_line) << "line " << y;
    at += line.consumed;
    // Colours are compared and not indices, because the tool builds its own palette and may number
    // the colours differently. Stopping at the width leaves out padding bytes.
    for (std::size_t x = 0; x < image.width; ++x)
      for (std::size_t c = 0; c < 3; ++c)
        ASSERT_EQ(pcx[palette_at + 3 * line.bytes[x] + c], rgb[3 * (y * image.width + x) + c])
            << "line " << y << " pixel " << x;
  }
  EXPECT_EQ(at, coded.size()) << "the codes end with the last line";
}

}  // namespace
