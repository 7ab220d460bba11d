/*
 * Collects problems in two independent parts: the printed texts, then the picture. The texts are
 * looked at whatever the picture's state. The picture's header is checked first, and its lines are
 * walked only when the header passes, since the extract that walks them refuses the same headers.
 */
#include "formats/showpic/picture_validator.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "formats/field_view.hpp"
#include "formats/showpic/picture_extract.hpp"
#include "formats/showpic/picture_header.hpp"
#include "formats/showpic/viewer_layout.hpp"

namespace showpic {

namespace {

// The texts the viewer prints with DOS's print call, which stops only at "$".
constexpr std::array kPrintedTexts = {&field::kNoAdapterMessage, &field::kWrongAdapterMessage,
                                      &field::kHelpText, &field::kVersionText};

}  // namespace

std::vector<formats::ImageProblem> ValidateShowpicImage(std::span<const uint8_t> load_module) {
  std::vector<formats::ImageProblem> problems;
  const std::string lines(field::kPictureData.name);
  const formats::ModuleView view = formats::ViewModule(load_module);
  for (const Field* text : kPrintedTexts) {
    const auto bytes = view.Bytes(*text);
    // A "$" anywhere in the field will do; what follows it is not printed.
    if (std::find(bytes.begin(), bytes.end(), '$') == bytes.end())
      problems.push_back({std::string(text->name),
                          std::string(text->name) + " has no \"$\" in its " +
                              std::to_string(text->size_bytes()) +
                              " bytes; DOS would print on past it",
                          {}});
  }
  // Checked here for the kind of fault, which the extract's error gives only in words.
  const auto header = formats::CheckPictureHeader(load_module, formats::kMaxExtractSide);
  if (!header) {
    switch (header.error().fault) {
      case formats::PictureFault::kNoForm:
        // The viewer draws it all the same, in a form of its own.
        problems.push_back({std::string(field::kDepth.name),
                            "depth is " + std::to_string(header.error().header.depth) +
                                "; the picture is drawn as four planes",
                            {}});
        break;
      case formats::PictureFault::kTooWide:
      case formats::PictureFault::kTooTall:
        break;  // the viewer shows what fits the screen; the lines are not read through
      default:
        // Open runs the same check with the same limit, so it is sure to fail here and its error
        // can be read.
        problems.push_back({lines, formats::PictureExtract::Open(load_module).error().message, {}});
    }
    return problems;
  }
  const auto extract = formats::PictureExtract::Open(load_module);
  // A single byte read past the image's end, even in the last line, is enough.
  if (extract && extract->DataEndEarly())
    problems.push_back(
        {lines, "the picture's lines end before its height does; the rest shows as zero", {}});
  return problems;
}

}  // namespace showpic
