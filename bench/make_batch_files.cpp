// make_batch_files COUNT DIR: COUNT files for bench/batch-convert.sh, made by our builders and
// mixed as an archive is: one in twenty an intro, the rest showpic pictures at every depth
// (8, 4, 3, 2, 1), at the sizes of the screens they were made for and a few others, coded and
// stored. Each picture differs from the others (bands of colour whose widths and phase follow
// the file's number, with scattered single pixels), so no two compress alike.

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "formats/intro/intro_builder.hpp"
#include "formats/showpic/showpic_builder.hpp"

namespace {

struct Shape {
  uint16_t width, height;
  int16_t depth;
};
constexpr Shape kShapes[] = {{320, 200, 8}, {640, 480, 4}, {640, 350, 4}, {640, 200, 1},
                             {720, 348, 1}, {320, 200, 4}, {320, 200, 2}, {640, 480, 3},
                             {160, 100, 8}, {100, 37, 2}};

formats::IndexedImage Picture(uint16_t width, uint16_t height, int colours, unsigned seed) {
  formats::IndexedImage image{width, height, {}};
  image.pixels.reserve(std::size_t{width} * height);
  const unsigned band_x = 3 + seed % 11, band_y = 2 + seed % 7;
  unsigned noise = seed * 2654435761u;
  for (unsigned y = 0; y < height; ++y)
    for (unsigned x = 0; x < width; ++x) {
      noise = noise * 1103515245u + 12345u;
      unsigned value = x / band_x + y / band_y + seed;
      if ((noise >> 24) < 12) value += noise >> 16;  // about one pixel in twenty
      image.pixels.push_back(static_cast<uint8_t>(value % static_cast<unsigned>(colours)));
    }
  return image;
}

std::vector<uint8_t> Intro(unsigned seed) {
  formats::IntroBuilder intro;
  const formats::IndexedImage picture = Picture(320, 200, 256, seed);
  intro.SetBytes(intro::field::kPicturePixels, picture.pixels);
  std::vector<uint8_t> palette(768);
  for (std::size_t i = 0; i < palette.size(); ++i)
    palette[i] = static_cast<uint8_t>((i * 7 + seed) % 64);  // 6-bit DAC levels
  intro.SetBytes(intro::field::kPicturePalette, palette);
  return intro.Build();
}

std::vector<uint8_t> ShowpicPicture(unsigned seed) {
  const Shape& shape = kShapes[seed % std::size(kShapes)];
  formats::ShowpicBuilder builder;
  const int colours = shape.depth > 4 ? 256 : 1 << shape.depth;
  // One in eight stored as lines are, the rest run-length coded.
  builder.SetIndexedPicture(Picture(shape.width, shape.height, colours, seed), shape.depth,
                            seed % 8 == 3 ? 0 : showpic::kCompressionRle);
  std::vector<uint8_t> palette(768);
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint8_t>(i * 3 + seed);
  builder.SetPalette(palette);
  if (seed % 3 == 0) builder.SetHeaderForm(formats::MzHeaderForm::kLong);
  return builder.Build();
}

}  // namespace

int main(int argc, char** argv) {
  unsigned count = 0;
  const std::string_view count_text = argc == 3 ? argv[1] : "";
  if (argc != 3 ||
      std::from_chars(count_text.data(), count_text.data() + count_text.size(), count).ec !=
          std::errc{}) {
    std::fprintf(stderr, "usage: make_batch_files COUNT DIR\n");
    return 64;
  }
  const std::filesystem::path folder = argv[2];
  std::filesystem::create_directories(folder);
  for (unsigned i = 0; i < count; ++i) {
    const bool intro = i % 20 == 7;
    const std::vector<uint8_t> bytes = intro ? Intro(i) : ShowpicPicture(i);
    char name[32];
    std::snprintf(name, sizeof name, "%s%06u.exe", intro ? "intro" : "pic", i);
    std::ofstream out(folder / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "make_batch_files: %s: cannot write\n", (folder / name).c_str());
      return 73;
    }
  }
  return 0;
}
