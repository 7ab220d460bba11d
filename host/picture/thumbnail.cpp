#include "host/picture/thumbnail.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace host {

namespace {

float SrgbToLinear(float v) {
  return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}
float LinearToSrgb(float v) {
  return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
}

// Linear light back to 8 bits through a table fine enough that neighbouring levels stay
// apart (the darkest step of sRGB is 1/3300 in linear light).
class LinearTo8Bit {
 public:
  LinearTo8Bit() {
    for (std::size_t i = 0; i < kSteps; ++i)
      table_[i] = static_cast<uint8_t>(std::lround(
          255.0f * LinearToSrgb(static_cast<float>(i) / static_cast<float>(kSteps - 1))));
  }
  uint8_t operator()(float linear) const {
    const float at = std::clamp(linear, 0.0f, 1.0f) * static_cast<float>(kSteps - 1);
    return table_[static_cast<std::size_t>(at + 0.5f)];
  }

 private:
  static constexpr std::size_t kSteps = 16384;
  std::array<uint8_t, kSteps> table_{};
};

// How much of each source pixel (or line) goes into each destination one: destination i covers
// the source span [i * ratio, (i + 1) * ratio), and takes every source pixel it overlaps by
// the length of the overlap, divided by the span's length.
struct Coverage {
  std::size_t source;
  std::size_t destination;
  float weight;
};

std::vector<Coverage> CoverageOf(int source_size, int destination_size) {
  std::vector<Coverage> coverage;
  const double ratio = static_cast<double>(source_size) / destination_size;
  for (int d = 0; d < destination_size; ++d) {
    const double begin = d * ratio, end = (d + 1) * ratio;
    const int first = static_cast<int>(std::floor(begin));
    const int last = std::min(source_size - 1, static_cast<int>(std::ceil(end)) - 1);
    for (int s = first; s <= last; ++s) {
      const double overlap = std::min(end, s + 1.0) - std::max(begin, static_cast<double>(s));
      if (overlap > 0)
        coverage.push_back({static_cast<std::size_t>(s), static_cast<std::size_t>(d),
                            static_cast<float>(overlap / ratio)});
    }
  }
  return coverage;
}

}  // namespace

PictureSize ThumbnailSize(int width, int height, double pixel_height, int max_side) {
  const double shown_width = width, shown_height = height * pixel_height;
  const double scale = std::min(1.0, max_side / std::max(shown_width, shown_height));
  return {std::max(1, static_cast<int>(std::lround(shown_width * scale))),
          std::max(1, static_cast<int>(std::lround(shown_height * scale)))};
}

Thumbnail MakeThumbnail(const ProgramPicture& picture, int max_side) {
  const formats::PictureForm& form = picture.form();
  const PictureSize size = ThumbnailSize(form.width, form.height, picture.pixel_height(),
                                         std::clamp(max_side, 1, kLargestThumbnailSide));
  const auto out_width = static_cast<std::size_t>(size.width);

  std::array<std::array<float, 3>, 256> linear{};
  for (std::size_t i = 0; i < 256; ++i) {
    const pc::Rgb& c = form.colours[i];
    linear[i] = {SrgbToLinear(c.red / 255.0f), SrgbToLinear(c.green / 255.0f),
                 SrgbToLinear(c.blue / 255.0f)};
  }
  const std::vector<Coverage> columns = CoverageOf(form.width, size.width);
  // Coverage of lines, sorted by source line as the lines come.
  const std::vector<Coverage> lines = [&] {
    auto by_line = CoverageOf(form.height, size.height);
    std::stable_sort(by_line.begin(), by_line.end(),
                     [](const Coverage& a, const Coverage& b) { return a.source < b.source; });
    return by_line;
  }();

  // The sums of every destination pixel; a line of a huge picture is first narrowed.
  std::vector<float> sums(out_width * static_cast<std::size_t>(size.height) * 3, 0.0f);
  std::vector<float> narrowed(out_width * 3);
  std::size_t next_line = 0;
  std::size_t y = 0;
  Thumbnail thumbnail;
  thumbnail.decoded = picture.Decode([&](std::span<const uint8_t> row) {
    std::fill(narrowed.begin(), narrowed.end(), 0.0f);
    for (const Coverage& c : columns) {
      const auto& colour = linear[row[c.source]];
      float* out = &narrowed[c.destination * 3];
      for (int k = 0; k < 3; ++k) out[k] += c.weight * colour[static_cast<std::size_t>(k)];
    }
    for (; next_line < lines.size() && lines[next_line].source == y; ++next_line) {
      const Coverage& c = lines[next_line];
      float* out = &sums[c.destination * out_width * 3];
      for (std::size_t i = 0; i < narrowed.size(); ++i) out[i] += c.weight * narrowed[i];
    }
    ++y;
    return true;
  });

  static const LinearTo8Bit to_8_bit;
  thumbnail.image.width = size.width;
  thumbnail.image.height = size.height;
  thumbnail.image.rgb.resize(sums.size());
  std::transform(sums.begin(), sums.end(), thumbnail.image.rgb.begin(), std::cref(to_8_bit));
  return thumbnail;
}

}  // namespace host
