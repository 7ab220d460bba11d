#pragma once
// Files that test the one rule of what a DOS executable is (formats/program_kind.hpp): each
// differs from an ordinary file of its kind only in what nothing reads, or in what decides.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "formats/intro/intro_builder.hpp"
#include "formats/mz_writer.hpp"
#include "formats/showpic/showpic_builder.hpp"
#include "tests/support/picture_fixtures.hpp"

namespace testing_support {

// A picture whose header words that nothing reads are unusual: signature 0000h, version 2.7.
inline std::vector<uint8_t> OddHeaderPicture(
    formats::MzHeaderForm form = formats::MzHeaderForm::kShort) {
  formats::ShowpicBuilder builder;
  builder.SetIndexedPicture(Pattern(64, 40, 8), 8);
  builder.SetPalette(DistinctPalette());
  (void)builder.Set("signature", 0, 0);
  (void)builder.Set("version", 0, 2);
  (void)builder.Set("version", 1, 7);
  builder.SetHeaderForm(form);
  return builder.Build();
}

// The builder's intro with another number of relocations (a player of other code loads its
// segments at other places), so with another header size too.
inline std::vector<uint8_t> IntroWithRelocations(int relocations) {
  const formats::IntroBuilder intro;
  formats::MzLayout layout;
  layout.header_paragraphs = static_cast<uint16_t>((0x1C + 4 * relocations + 15) / 16);
  for (int i = 0; i < relocations; ++i)
    layout.relocations.push_back({static_cast<uint16_t>(0x100 + 2 * i), 0});
  layout.min_extra_paragraphs = 1;
  layout.max_extra_paragraphs = 0xFFFF;
  layout.initial_ss = intro::kStackSegment;
  layout.initial_sp = intro::kStackPointer;
  return formats::WriteMzExecutable(layout, intro.load_module());
}

// A DOS program of neither kind with a load module of `module_bytes`: a message stub, then
// zero bytes, its stack at the end.
inline std::vector<uint8_t> PlainDosProgram(uint32_t module_bytes) {
  constexpr std::string_view kMessage = "Hello from DOS.\r\n$";
  formats::MzLayout layout;
  layout.initial_ss = static_cast<uint16_t>((module_bytes - 0x100) / 16);
  layout.initial_sp = 0x100;
  std::vector<uint8_t> module = formats::DosMessageStub(
      0, {reinterpret_cast<const uint8_t*>(kMessage.data()), kMessage.size()});
  module.resize(module_bytes);
  return formats::WriteMzExecutable(layout, module);
}

// The first `bytes` bytes of a file, as a download cut off leaves them.
inline std::vector<uint8_t> CutAfter(std::vector<uint8_t> file, std::size_t bytes) {
  file.resize(bytes);
  return file;
}

}  // namespace testing_support
