#include "host/picture/program_picture.hpp"

#include <array>

#include "formats/field_view.hpp"
#include "formats/intro/intro_layout.hpp"
#include "host/output/output_image.hpp"
#include "platform/video/frame.hpp"

namespace host {

namespace {

namespace intro_field = intro::field;

constexpr int kIntroWidth = 320, kIntroHeight = 200;
static_assert(kIntroWidth * kIntroHeight == intro_field::kPicturePixels.count);

// How tall a pixel of a width x height screen shows on the 4:3 monitor.
constexpr double FourThreePixelHeight(int width, int height) {
  return (width * 3.0 / 4.0) / height;
}
constexpr double kMode13PixelHeight = FourThreePixelHeight(kIntroWidth, kIntroHeight);

// The screens of the graphics modes the viewer sets (13h, 12h, 10h, 06h, Hercules): a picture
// of exactly one of these sizes was made to fill that screen, and is shown at 4:3.
struct ScreenSize {
  int width, height;
};
constexpr std::array kScreenSizes = {ScreenSize{320, 200}, ScreenSize{640, 480},
                                     ScreenSize{640, 350}, ScreenSize{640, 200},
                                     ScreenSize{720, 348}};

double ShowpicPixelHeight(const formats::PictureForm& form) {
  for (const ScreenSize& screen : kScreenSizes)
    if (form.width == screen.width && form.height == screen.height)
      return FourThreePixelHeight(screen.width, screen.height);
  // Any other size shows as the VGA shows it: a byte a pixel in mode 13h, fewer bits in
  // mode 12h, whose pixels are square.
  return form.highest_possible_index == 255 ? kMode13PixelHeight : 1.0;
}

}  // namespace

pc::Expected<ProgramPicture> ProgramPicture::Open(const pc::MzExecutable& exe) {
  ProgramPicture picture;
  const formats::ProgramIdentity identity = formats::IdentifyProgram(exe);
  if (identity.cut_short) return pc::Fail(formats::CutShortMessage(exe, identity.kind));
  picture.kind_ = identity.kind;
  switch (picture.kind_) {
    case formats::ProgramKind::kIntro: {
      const std::span<const uint8_t> module = exe.load_module;
      if (module.size() < intro::kAreasEnd)
        return pc::Fail("the load module is " + std::to_string(module.size()) +
                        " bytes, too few to hold the intro's data areas (" +
                        std::to_string(intro::kAreasEnd) + " bytes)");
      const auto palette = module.subspan(formats::ModuleOffset(intro_field::kPicturePalette),
                                          intro_field::kPicturePalette.count);
      for (std::size_t i = 0; i < 256; ++i)
        picture.form_.colours[i] = {pc::DacLevelTo8Bit(palette[3 * i]),
                                    pc::DacLevelTo8Bit(palette[3 * i + 1]),
                                    pc::DacLevelTo8Bit(palette[3 * i + 2])};
      picture.form_.width = kIntroWidth;
      picture.form_.height = kIntroHeight;
      picture.form_.highest_possible_index = 255;
      picture.intro_pixels_ = module.subspan(formats::ModuleOffset(intro_field::kPicturePixels),
                                             intro_field::kPicturePixels.count);
      picture.pixel_height_ = kMode13PixelHeight;
      return picture;
    }
    case formats::ProgramKind::kShowpic: {
      auto extract = formats::PictureExtract::Open(exe.load_module);
      if (!extract) return pc::Fail(extract.error().message);
      picture.form_ = extract->form();
      picture.pixel_height_ = ShowpicPixelHeight(picture.form_);
      picture.extract_ = std::move(*extract);
      return picture;
    }
    case formats::ProgramKind::kOther:
      break;
  }
  return pc::Fail(std::string(formats::kNeitherKindMessage));
}

formats::ExtractResult ProgramPicture::Decode(const formats::RowSink& on_row) const {
  if (extract_) return extract_->Decode(on_row);
  for (int y = 0; y < kIntroHeight; ++y)
    if (!on_row(intro_pixels_.subspan(static_cast<std::size_t>(y) * kIntroWidth, kIntroWidth)))
      break;
  return {};
}

uint8_t ProgramPicture::HighestIndex() const {
  return extract_ ? extract_->HighestIndex() : HighestIndexIn(intro_pixels_);
}

}  // namespace host
