// make_sample_files DIR: the files the desktop tests look at, made by our builders, each named
// for the kind its content gives:
//
//   intro-*.exe     intros: the built-in one, the builder's standard image, and one with 5
//                   relocations (so a header of another size)
//   picture-*.exe   showpic pictures: the built-in one at depths 8, 4 and 1, a long MZ header,
//                   and one whose unread header words are odd (signature 0000h, version 2.7)
//   plain-*.exe     DOS programs of neither kind, one of them with an intro's MZ header size
//                   and relocation count, one of 200 KB
//   short-*.exe     an intro and a picture cut before the part their player reads: cut short
//                   to the programs and file(1); the desktop, which looks at only the first
//                   4 KiB, takes each for its kind
//
// A test that names a file here relies on its kind: the name says what it must be taken for.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "formats/intro/demo_intro.hpp"
#include "formats/intro/intro_builder.hpp"
#include "formats/intro/intro_player_code.hpp"
#include "formats/mz_writer.hpp"
#include "formats/showpic/demo_picture.hpp"
#include "formats/showpic/showpic_builder.hpp"
#include "platform/video/text_font.hpp"
#include "tests/support/picture_fixtures.hpp"
#include "tests/support/program_kind_fixtures.hpp"
#include "tests/support/write_bytes.hpp"

namespace {

std::vector<uint8_t> PlainProgram(uint16_t header_paragraphs, int relocations,
                                  std::size_t module_bytes = 0) {
  constexpr std::string_view kMessage = "Hello from DOS.\r\n$";
  formats::MzLayout layout;
  layout.header_paragraphs = header_paragraphs;
  for (int i = 0; i < relocations; ++i)
    layout.relocations.push_back({static_cast<uint16_t>(0x100 + 2 * i), 0});
  std::vector<uint8_t> module = formats::DosMessageStub(
      0, {reinterpret_cast<const uint8_t*>(kMessage.data()), kMessage.size()});
  module.resize(std::max(module_bytes, 0x200 + 2 * static_cast<std::size_t>(relocations)));
  return formats::WriteMzExecutable(layout, module);
}

// An intro as the files of the standard layout carry it: 37 relocation entries.
std::vector<uint8_t> IntroWith37Relocations() {
  const formats::IntroBuilder builder;
  formats::MzLayout layout;
  layout.header_paragraphs = formats::IntroBuilder::kHeaderParagraphs;
  for (int i = 0; i < formats::IntroBuilder::kStandardRelocationCount; ++i)
    layout.relocations.push_back({static_cast<uint16_t>(0x700 + 2 * i), 0});
  layout.min_extra_paragraphs = 1;
  layout.initial_ss = intro::kStackSegment;
  layout.initial_sp = intro::kStackPointer;
  return formats::WriteMzExecutable(layout, builder.load_module());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample_files DIR\n");
    return 64;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  const pc::TextFont* font = &pc::TextFont::BuiltIn();

  formats::ShowpicBuilder long_header;
  long_header.SetIndexedPicture(testing_support::Pattern(100, 37, 2), 2);
  long_header.SetHeaderForm(formats::MzHeaderForm::kLong);

  const std::vector<uint8_t> image = formats::DemoPictureBuilder(font, 8).Image();
  formats::MzLayout short_layout;
  short_layout.header_paragraphs = 4;
  const std::vector<uint8_t> short_picture =
      formats::WriteMzExecutable(short_layout, std::span(image).first(0x1000));

  const std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {
      {"intro-demo.exe", formats::BuildDemoIntro(font)},
      {"intro-standard.exe", formats::IntroBuilder().Build()},
      {"picture-demo-8.exe", formats::DemoPictureBuilder(font, 8).Build()},
      {"picture-demo-4.exe", formats::DemoPictureBuilder(font, 4).Build()},
      {"picture-demo-1.exe", formats::DemoPictureBuilder(font, 1).Build()},
      {"picture-long-header.exe", long_header.Build()},
      {"picture-odd-header.exe", testing_support::OddHeaderPicture()},
      {"intro-5-relocations.exe", testing_support::IntroWithRelocations(5)},
      {"plain-large.exe", testing_support::PlainDosProgram(200 * 1024)},
      {"short-intro.exe", testing_support::CutAfter(formats::IntroBuilder().Build(), 100'000)},
      {"plain-hello.exe", PlainProgram(2, 0)},
      {"plain-intro-header.exe", PlainProgram(formats::IntroBuilder::kHeaderParagraphs,
                                              formats::IntroBuilder::kStandardRelocationCount)},
      {"relocated-intro.exe", IntroWith37Relocations()},
      // An intro's header and size with our player's relocation count, but not its code.
      {"large-three-relocations.exe",
       PlainProgram(formats::IntroBuilder::kHeaderParagraphs,
                    static_cast<int>(formats::kIntroPlayerRelocations), intro::kLoadModuleBytes)},
      {"short-picture.exe", short_picture},
  };
  for (const auto& [name, bytes] : files)
    if (!testing_support::WriteBytes(folder / name, bytes)) {
      std::fprintf(stderr, "make_sample_files: %s: cannot write\n", (folder / name).c_str());
      return 73;
    }
  return 0;
}
