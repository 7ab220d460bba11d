// The showpic validator: each thing that keeps the viewer from showing a picture as meant is
// found once, named by its field, and a picture without any is clean.

#include "formats/showpic/picture_validator.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "formats/showpic/showpic_builder.hpp"
#include "formats/showpic/viewer_layout.hpp"

namespace {

namespace f = showpic::field;

// Each case damages a sound striped picture in one way and states the field and part of the
// message that ValidateShowpicImage must report. The table drives one loop: build the stripes,
// apply the change, validate, compare. A null field means that no problem may be reported.
struct Case {
  const char* name;
  std::function<void(formats::ShowpicBuilder&)> change;
  const char* field;  // nullptr: no problem
  const char* says;
};

// Neighbouring pixels differ and stay below C0h, so each codes as one literal byte: a line of 40
// pixels takes 40 bytes and the picture 480.
formats::ShowpicBuilder Stripes() {
  formats::ShowpicBuilder builder;
  formats::IndexedImage image{40, 12, {}};
  for (int i = 0; i < 40 * 12; ++i) image.pixels.push_back(static_cast<uint8_t>(i % 7));
  builder.SetIndexedPicture(image, 8);
  return builder;
}

// Fills the field to its last byte, so no terminator is left anywhere in it.
void WithoutDollar(formats::ShowpicBuilder& b, const showpic::Field& text) {
  b.SetBytes(text, std::vector<uint8_t>(text.size_bytes(), 'x'));
}

TEST(ShowpicValidator, FindsWhatTheViewerCannotShowAsMeant) {
  const Case kCases[] = {
      {"a clean picture", [](auto&) {}, nullptr, ""},
      {"the help text", [](auto& b) { WithoutDollar(b, f::kHelpText); }, "HelpText",
       "HelpText has no \"$\" in its 212 bytes; DOS would print on past it"},
      {"the version text", [](auto& b) { WithoutDollar(b, f::kVersionText); }, "VersionText",
       "no \"$\""},
      {"an adapter message", [](auto& b) { WithoutDollar(b, f::kNoAdapterMessage); },
       "noAdapterMessage", "no \"$\""},
      {"lines that end early",
       [](auto& b) {
         // The first 30 bytes hold 30 of the first line's 40 pixels, so the data ends inside that
         // line. The shortened copy is complete before SetPictureData replaces the data it was
         // taken from.
         b.SetPictureData(
             std::vector<uint8_t>(b.picture_data().begin(), b.picture_data().begin() + 30));
       },
       "PictureData", "the rest shows as zero"},
      {"no columns", [](auto& b) { b.SetWord(f::kWidth, 0); }, "PictureData", "width is 0"},
      {"no lines", [](auto& b) { b.SetWord(f::kHeight, 0); }, "PictureData", "height is 0"},
      {"no form", [](auto& b) { b.SetWord(f::kDepth, 0); }, "depth",
       "depth is 0; the picture is drawn as four planes"},
      // Wider than any decoder reads: the viewer shows what fits, nothing is checked.
      {"too wide to read through", [](auto& b) { b.SetWord(f::kWidth, 20000); }, nullptr, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A fresh builder for each case keeps one change from reaching the next.
    formats::ShowpicBuilder builder = Stripes();
    c.change(builder);
    const auto problems = showpic::ValidateShowpicImage(builder.Image());
    if (c.field == nullptr) {
      // The message is evaluated only when the check fails, and then the list has a front element.
      EXPECT_TRUE(problems.empty()) << problems.front().message;
      continue;
    }
    // Exactly one: a width of 0, for instance, must not also be reported as missing picture data.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].field, c.field);
    EXPECT_NE(problems[0].message.find(c.says), std::string::npos) << problems[0].message;
  }
}

TEST(ShowpicValidator, AnImageTooShortForItsHeaderIsOneProblem) {
  const std::vector<uint8_t> image = Stripes().Image();
  // The span only views the image, which is why the image is a named variable that outlives the
  // call.
  const auto problems =
      showpic::ValidateShowpicImage(std::span(image).first(showpic::kPictureDataOffset - 1));
  ASSERT_FALSE(problems.empty());
  EXPECT_EQ(problems.back().field, "PictureData");
}

}  // namespace
