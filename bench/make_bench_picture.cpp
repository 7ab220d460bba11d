// make_bench_picture WIDTH HEIGHT OUT.EXE: a showpic file of WIDTH x HEIGHT, one byte a pixel,
// coded in runs of 63, holding as many lines as a load module can carry (the viewer's image
// before the lines, then the lines up to the largest load module). A picture whose lines do
// not all fit has its data end early, as the largest pictures an extract takes must.
//
// The colours change every run and every line but never reach 255, so a pass that looks for
// the highest index cannot stop before the last line.

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "formats/showpic/line_coding.hpp"
#include "formats/showpic/showpic_builder.hpp"
#include "formats/showpic/viewer_layout.hpp"
#include "platform/pc.hpp"

namespace {

namespace f = showpic::field;

bool ParseSide(std::string_view text, uint16_t& side) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), side);
  return error == std::errc{} && end == text.data() + text.size() && side > 0;
}

}  // namespace

int main(int argc, char** argv) {
  uint16_t width = 0, height = 0;
  if (argc != 4 || !ParseSide(argv[1], width) || !ParseSide(argv[2], height)) {
    std::fprintf(stderr, "usage: make_bench_picture WIDTH HEIGHT OUT.EXE\n");
    return 64;
  }
  constexpr std::size_t kRoom = pc::Pc::kLargestLoadModule - showpic::kPictureDataOffset;
  std::vector<uint8_t> data, line(width);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      line[static_cast<std::size_t>(x)] = static_cast<uint8_t>((x / 63 + y) % 200);
    const std::vector<uint8_t> coded = formats::EncodeRleLine(line);
    if (data.size() + coded.size() > kRoom) break;
    data.insert(data.end(), coded.begin(), coded.end());
  }
  formats::ShowpicBuilder builder;
  std::vector<uint8_t> palette;
  for (int i = 0; i < 256; ++i)
    palette.insert(palette.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(i * 3), 77});
  builder.SetPalette(palette);
  builder.SetWord(f::kWidth, width);
  builder.SetWord(f::kHeight, height);
  builder.SetWord(f::kDepth, 8);
  builder.SetWord(f::kBytesPerLine, width);
  builder.SetWord(f::kCompression, showpic::kCompressionRle);
  builder.SetPictureData(std::move(data));
  const std::vector<uint8_t> file = builder.Build();
  std::FILE* out = std::fopen(argv[3], "wb");
  if (out == nullptr || std::fwrite(file.data(), 1, file.size(), out) != file.size() ||
      std::fclose(out) != 0) {
    std::fprintf(stderr, "make_bench_picture: cannot write %s: %s\n", argv[3],
                 std::strerror(errno));
    return 73;
  }
  return 0;
}
