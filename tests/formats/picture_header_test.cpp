// The one check of a picture header for the readers that decode pictures without the viewer:
// what it accepts at the edges, and which fault it names first when several are there.

#include "formats/showpic/picture_header.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/showpic/showpic_builder.hpp"

namespace {

namespace f = showpic::field;
using formats::PictureFault;

// Each test sets header words through a builder, hands the image to CheckPictureHeader with a
// limit of 100 and compares the answer. An accepted image yields the fields as read; a refused one
// yields a fault, with those fields or the image's size beside it. Image() adds no picture data,
// so the table of cases turns on the header alone.
constexpr int kLimit = 100;

// The defaults make an accepted picture, so a case departs from it only in what it names. The two
// signed members let a case state a negative value directly.
struct Fields {
  uint16_t width = 10, height = 3;
  int16_t bytes_per_line = 10, depth = 8;
};

// The casts keep the bit pattern: -1 is stored as FFFFh and -32768 as 8000h, which the check has
// to read back as signed words.
std::vector<uint8_t> Image(const Fields& fields) {
  formats::ShowpicBuilder builder;
  builder.SetWord(f::kWidth, fields.width);
  builder.SetWord(f::kHeight, fields.height);
  builder.SetWord(f::kBytesPerLine, static_cast<uint16_t>(fields.bytes_per_line));
  builder.SetWord(f::kDepth, static_cast<uint16_t>(fields.depth));
  return builder.Image();
}

TEST(PictureHeader, NamesTheFirstFaultItFinds) {
  struct Case {
    std::string what;
    Fields fields;
    std::optional<PictureFault> fault;  // none: accepted
  };
  // A negative bytesPerLine counts only where the form uses it: depth 4 passes with -5, while
  // depths 1 and 5 are refused at -1.
  const Case cases[] = {
      {"a plain picture", {}, std::nullopt},
      {"sides at the limit", {kLimit, kLimit, 10, 8}, std::nullopt},
      {"one column and line", {1, 1, 1, 1}, std::nullopt},
      {"lines of no bytes", {10, 3, 0, 8}, std::nullopt},
      {"planes whatever bytesPerLine says", {10, 3, -5, 4}, std::nullopt},
      {"width 0", {0, 3, 10, 8}, PictureFault::kNoColumns},
      {"height 0", {10, 0, 10, 8}, PictureFault::kNoLines},
      {"width past the limit", {kLimit + 1, 3, 10, 8}, PictureFault::kTooWide},
      {"height past the limit", {10, kLimit + 1, 10, 8}, PictureFault::kTooTall},
      {"depth 0", {10, 3, 10, 0}, PictureFault::kNoForm},
      {"depth -32768", {10, 3, 10, -32768}, PictureFault::kNoForm},
      {"bytesPerLine -1 at depth 1", {10, 3, -1, 1}, PictureFault::kNegativeBytesPerLine},
      {"bytesPerLine -1 at depth 5", {10, 3, -1, 5}, PictureFault::kNegativeBytesPerLine},
      // Several at once: the sides before the form, zero sides before large ones.
      {"width 0, height past the limit", {0, kLimit + 1, 10, 8}, PictureFault::kNoColumns},
      {"width past the limit, height 0", {kLimit + 1, 0, 10, 8}, PictureFault::kNoLines},
      {"too wide and without a form", {kLimit + 1, 3, -1, 0}, PictureFault::kTooWide},
      {"no form and lines of fewer than no bytes", {10, 3, -1, 0}, PictureFault::kNoForm},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto header = formats::CheckPictureHeader(Image(c.fields), kLimit);
    if (!c.fault) {
      // ASSERT leaves the test here, because the fields of a refused header cannot be read below.
      ASSERT_TRUE(header.has_value());
      EXPECT_EQ(header->width, c.fields.width);
      EXPECT_EQ(header->height, c.fields.height);
      EXPECT_EQ(header->bytes_per_line, c.fields.bytes_per_line);
      EXPECT_EQ(header->depth, c.fields.depth);
    } else {
      ASSERT_FALSE(header.has_value());
      EXPECT_EQ(header.error().fault, *c.fault);
      EXPECT_EQ(header.error().header.depth, c.fields.depth) << "the refusal carries the fields";
    }
  }
}

TEST(PictureHeader, AnImageEndingBeforeThePictureDataIsRefusedWithItsSize) {
  const std::vector<uint8_t> image = Image({});
  // The two ends of too short: nothing at all, and an image lacking just the last byte before the
  // picture data.
  for (const std::size_t size : {std::size_t{0}, std::size_t{showpic::kPictureDataOffset} - 1}) {
    const auto header = formats::CheckPictureHeader(std::span(image).first(size), kLimit);
    ASSERT_FALSE(header.has_value()) << size;
    EXPECT_EQ(header.error().fault, PictureFault::kImageTooShort);
    EXPECT_EQ(header.error().image_bytes, size);
  }
  EXPECT_TRUE(formats::CheckPictureHeader(image, kLimit).has_value())
      << "no picture data at all is still a header";
}

TEST(PictureHeader, TellsCodedLinesFromStoredOnes) {
  formats::ShowpicBuilder builder;
  builder.SetIndexedPicture({4, 1, {1, 2, 3, 4}}, 8, showpic::kCompressionRle);
  EXPECT_TRUE(formats::CheckPictureHeader(builder.Image(), kLimit)->coded);
  // Only this word changes and the data stays coded, so the flag must follow the field and not the
  // bytes. It is set after SetIndexedPicture, which writes the word too.
  builder.SetWord(f::kCompression, 0);
  EXPECT_FALSE(formats::CheckPictureHeader(builder.Image(), kLimit)->coded);
}

}  // namespace
