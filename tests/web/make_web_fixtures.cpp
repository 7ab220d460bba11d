// make_web_fixtures DIR: the files the browser tests play, made by our builders:
//
//   built-intro.exe      the intro builder's standard image with a picture, a palette and
//                        effects of its own (tiles in, slide out)
//   picture.exe          the built-in picture, given to intro: refused, naming showpic
//   not-a-program.exe    text, no executable
//   short-intro.exe      an intro cut in its load module
//   picture-4.exe, picture-1.exe   the built-in picture at depths 4 and 1 (the gallery's)

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

#include "formats/intro/intro_builder.hpp"
#include "formats/intro/intro_layout.hpp"
#include "formats/showpic/demo_picture.hpp"
#include "platform/video/text_font.hpp"
#include "tests/support/write_bytes.hpp"

namespace {

std::vector<uint8_t> BuiltIntro() {
  formats::IntroBuilder builder;
  auto palette = builder.Bytes(intro::field::kPicturePalette);
  for (std::size_t entry = 0; entry < 256; ++entry) {
    palette[3 * entry] = static_cast<uint8_t>(entry % 64);
    palette[3 * entry + 1] = static_cast<uint8_t>((entry / 4) % 64);
    palette[3 * entry + 2] = static_cast<uint8_t>(63 - entry % 64);
  }
  auto pixels = builder.Bytes(intro::field::kPicturePixels);
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<uint8_t>((i % 320) ^ (i / 320));
  for (const auto& [name, value] :
       {std::pair<std::string_view, uint32_t>{"entryEffect", 3}, {"exitEffect", 4}})
    if (!builder.Set(name, 0, value)) std::abort();
  return builder.Build();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_web_fixtures DIR\n");
    return 64;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  const std::vector<uint8_t> built = BuiltIntro();
  const std::string_view text = "This is a text file, not a DOS program.\n";
  const std::vector<std::pair<const char*, std::vector<uint8_t>>> files = {
      {"built-intro.exe", built},
      {"picture.exe", formats::DemoPictureBuilder(&pc::TextFont::BuiltIn(), 8).Build()},
      {"not-a-program.exe", {text.begin(), text.end()}},
      {"short-intro.exe", {built.begin(), built.begin() + 0x4000}},
      {"picture-4.exe", formats::DemoPictureBuilder(&pc::TextFont::BuiltIn(), 4).Build()},
      {"picture-1.exe", formats::DemoPictureBuilder(&pc::TextFont::BuiltIn(), 1).Build()},
  };
  for (const auto& [name, bytes] : files) {
    if (!testing_support::WriteBytes(folder / name, bytes)) {
      std::fprintf(stderr, "make_web_fixtures: cannot write %s\n", (folder / name).c_str());
      return 73;
    }
  }
  return 0;
}
