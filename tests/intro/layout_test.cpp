// The data image as a file format: offsets, sizes and the standard values, read back from
// a built file.

#include <gtest/gtest.h>

#include <array>

#include "formats/intro/intro_builder.hpp"
#include "formats/intro/intro_layout.hpp"
#include "platform/dos/mz_executable.hpp"

namespace {

namespace f = intro::field;

// The table is walked once per area and `next` carries the end of the field before, so a gap, an
// overlap and a field listed out of offset order all fail at the same check.
TEST(IntroLayout, FieldsCoverEachAreaWithoutGapOrOverlap) {
  for (intro::Area area : {intro::Area::kImage, intro::Area::kPicture}) {
    uint32_t next = 0;
    for (const intro::Field* fld : intro::kDataFields) {
      if (fld->area != area) continue;
      EXPECT_EQ(fld->offset, next) << fld->name;
      next = fld->offset + fld->size_bytes();
    }
    // A field missing at the end of an area has no later offset to disagree with, so only the
    // area's size can catch it.
    EXPECT_EQ(next, intro::AreaOf(area).size_bytes) << intro::AreaOf(area).name;
  }
  // The next test puts the image at 10170h, and 10170h + EA20h = 1EB90h is where it puts the
  // picture: the column table runs right up to it.
  EXPECT_EQ(f::kColumnOffsets.offset + f::kColumnOffsets.size_bytes(), 0xEA20u);
}

// Module offsets count from the first byte after the file header. The glyph sheet starts Bh bytes
// into its segment 0077h (770h), while image and picture start at byte 0 of theirs.
TEST(IntroLayout, AreasLieAtTheirPlacesInTheLoadModule) {
  EXPECT_EQ(intro::AreaOf(intro::Area::kGlyphSheet).module_offset(), 0x077Bu);
  EXPECT_EQ(intro::AreaOf(intro::Area::kImage).module_offset(), 0x10170u);
  EXPECT_EQ(intro::AreaOf(intro::Area::kPicture).module_offset(), 0x1EB90u);
  const auto& sheet = intro::AreaOf(intro::Area::kGlyphSheet);
  EXPECT_EQ(sheet.module_offset() + sheet.size_bytes,
            intro::AreaOf(intro::Area::kImage).module_offset());
  const auto& picture = intro::AreaOf(intro::Area::kPicture);
  EXPECT_EQ(picture.module_offset() + picture.size_bytes, intro::kAreasEnd);
  EXPECT_EQ(intro::kAreasEnd + 520, intro::kLoadModuleBytes);
}

TEST(IntroBuilderFile, HasTheExecutableLayout) {
  const auto file = formats::IntroBuilder().Build();
  const auto parsed = pc::ParseMzExecutable(file);
  ASSERT_TRUE(parsed.has_value());
  const pc::MzExecutable& exe = parsed.value();
  EXPECT_EQ(exe.header.header_bytes(), 224u);
  EXPECT_EQ(exe.header.relocation_count, 3);
  EXPECT_EQ(exe.load_module.size(), 191'134u);
  EXPECT_EQ(file.size(), 224u + 191'134u);
  // SS:SP is the exact end of the load module: 2E890h + 20Eh = 2EA9Eh = 191,134. A change of the
  // module's size has to move the stack with it.
  EXPECT_EQ(exe.header.initial_ss, 0x2E89);
  EXPECT_EQ(exe.header.initial_sp, 0x020E);
  EXPECT_EQ(exe.header.initial_cs, 0);
  EXPECT_EQ(exe.header.initial_ip, 0);
  EXPECT_EQ(exe.header.min_extra_paragraphs, 1);
  EXPECT_EQ(exe.header.max_extra_paragraphs, 0xFFFF);
  // The relocation entries name the player's three segment words, which hold the
  // segments of the glyph sheet, the data image and the picture, in that order.
  constexpr std::array<uint16_t, 3> kSegments = {0x0077, 0x1017, 0x1EB9};
  // An entry is four bytes, an offset word and then a segment word, low byte first. The three
  // addresses come to 7, 9 and 11, right behind the saved vector's bytes 3-6.
  for (std::size_t i = 0; i < kSegments.size(); ++i) {
    const std::size_t entry = exe.header.relocation_table_offset + 4u * i;
    const uint32_t at =
        (file[entry] | file[entry + 1] << 8) + 16u * (file[entry + 2] | file[entry + 3] << 8);
    EXPECT_EQ(at, 0x0007u + 2 * i);
    // These words still count from the start of the module, 1017h * 16 = 10170h for the image; the
    // DOS loader adds the load segment to them.
    EXPECT_EQ(exe.load_module[at] | exe.load_module[at + 1] << 8, kSegments[i]);
  }
  for (std::size_t i = 3; i <= 6; ++i) EXPECT_EQ(exe.load_module[i], 0) << "savedKeyboardVector";
}

// `index` counts elements, not bytes, so the same number reaches twice as far into a field of
// words.
struct Standard {
  const intro::Field* fld;
  uint32_t index;
  uint32_t value;
};

class StandardImage : public ::testing::TestWithParam<Standard> {};

// The value is read back from the built bytes, not from the builder, so a field written to the
// wrong place shows. The header is cut off first because the view's offsets start at the load
// module.
TEST_P(StandardImage, HoldsItsValue) {
  const formats::IntroBuilder builder;
  const auto file = builder.Build();
  const Standard& s = GetParam();
  const auto image =
      formats::ViewModule(std::span(file).subspan(formats::IntroBuilder::kHeaderParagraphs * 16));
  const uint32_t value =
      s.fld->element_bytes == 1 ? image.Byte(*s.fld, s.index) : image.Word(*s.fld, s.index);
  EXPECT_EQ(value, s.value) << s.fld->name << "[" << s.index << "]";
}

// Glyph offsets are positions in a sheet 320 bytes wide: "R" is 17 letters after "A" at 17 bytes
// each, 1 + 17 * 17 = 290, and "r" shares it. Column offset E4C0h is 183 * 320, so the 17 scroll
// rows end with screen row 199.
INSTANTIATE_TEST_SUITE_P(
    Fields, StandardImage,
    ::testing::Values(
        Standard{&f::kScriptPos, 0, 0xFFFF}, Standard{&f::kReserved31, 0, 0xFFFF},
        Standard{&f::kPixelCount, 0, 0}, Standard{&f::kFadeOutSteps, 0, 64},
        Standard{&f::kFadeInSteps, 0, 64}, Standard{&f::kReserved636, 0, 3},
        Standard{&f::kReserved863A, 0, 0xFFFE}, Standard{&f::kSplitPos, 0, 400},
        Standard{&f::kReserved8670, 311, 0x0C}, Standard{&f::kReserved8670, 312, 'C'},
        Standard{&f::kReserved8670, 314, 'T'}, Standard{&f::kExitText, 0, 0x0A},
        Standard{&f::kExitText, 1, 0x0D}, Standard{&f::kExitText, 45, 0x0D},
        Standard{&f::kExitText, 46, '$'}, Standard{&f::kExitText, 49, '$'},
        Standard{&f::kEntryTileOrder, 159, 0}, Standard{&f::kPreEffect, 0, 1},
        Standard{&f::kEntryEffect, 0, 2}, Standard{&f::kExitEffect, 0, 2},
        Standard{&f::kEntrySlideSpeed, 0, 1}, Standard{&f::kExitSlideSpeed, 0, 1},
        Standard{&f::kLastRange, 0, 0xFFFF}, Standard{&f::kScrollRows, 0, 17},
        Standard{&f::kGlyphWidth, 0, 18}, Standard{&f::kGlyphOffsets, 0x41, 1},
        Standard{&f::kGlyphOffsets, 0x52, 290}, Standard{&f::kGlyphOffsets, 0x72, 290},
        Standard{&f::kGlyphOffsets, 0x54, 5778}, Standard{&f::kGlyphOffsets, 0x7A, 5560},
        Standard{&f::kGlyphOffsets, 0x2E, 5982}, Standard{&f::kGlyphOffsets, 0x30, 10966},
        Standard{&f::kGlyphOffsets, 0x39, 10949}, Standard{&f::kGlyphOffsets, 0x27, 10999},
        Standard{&f::kGlyphOffsets, 0x20, 11973}, Standard{&f::kGlyphOffsets, 0x1A, 0},
        Standard{&f::kScrollSpeed, 0, 1}, Standard{&f::kScrollScript, 125, ' '},
        Standard{&f::kScrollScript, 126, 0x2E}, Standard{&f::kScrollScript, 127, 0x1A},
        Standard{&f::kScrollScript, 128, 0xE7}, Standard{&f::kScrollScript, 129, 0},
        Standard{&f::kEndScreenBytes, 0, 4000}, Standard{&f::kEndScreen, 2 * 20, 0xDA},
        Standard{&f::kEndScreen, 2 * (3 * 80 + 53), 0xD9},
        Standard{&f::kEndScreen, 2 * 79 + 1, 0x0F}, Standard{&f::kRowSteps, 0, 0},
        Standard{&f::kRowSteps, 49, 320}, Standard{&f::kScrollColumns, 0, 1},
        Standard{&f::kColumnOffsets, 0, 0xE4C0}, Standard{&f::kColumnOffsets, 1, 0}),
    [](const auto& test) {
      // Parameter names must be unique and hold only letters, digits and underscores. The index
      // keeps apart the rows that test one field several times.
      return std::string(test.param.fld->name) + "_" + std::to_string(test.param.index);
    });

// Each refused call sits just past a limit: index 50 where 49 is the last, value 256 where a byte
// ends at 255. The message has to name the field and the limit.
TEST(IntroBuilderByName, RefusesWhatTheFieldCannotHold) {
  formats::IntroBuilder builder;
  EXPECT_TRUE(builder.Set("glyphWidth", 0, 20).has_value());
  EXPECT_EQ(builder.Word(f::kGlyphWidth), 20);
  EXPECT_EQ(builder.Set("noSuchField", 0, 1).error().message, "no field is called noSuchField");
  EXPECT_EQ(builder.Set("rowSteps", 50, 1).error().message,
            "rowSteps has 50 elements; index 50 is past its end");
  EXPECT_EQ(builder.Set("preEffect", 0, 256).error().message,
            "preEffect holds values up to 255; 256 is too wide");
}

}  // namespace
