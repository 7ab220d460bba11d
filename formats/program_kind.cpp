#include "formats/program_kind.hpp"

#include <array>

#include "formats/intro/intro_builder.hpp"
#include "formats/intro/intro_layout.hpp"
#include "formats/intro/intro_player_code.hpp"
#include "formats/showpic/viewer_layout.hpp"

namespace formats {

namespace {
// Our player has three relocation entries, for the words at 0007h of its code that hold
// the segments of the glyph sheet, the data image and the picture, unrelocated in the file.
bool CarriesOurIntroPlayer(const pc::MzExecutable& exe) {
  if (exe.header.relocation_count != kIntroPlayerRelocations) return false;
  constexpr std::array kSegments = {intro::Area::kGlyphSheet, intro::Area::kImage,
                                    intro::Area::kPicture};
  for (std::size_t i = 0; i < kSegments.size(); ++i) {
    const std::size_t at = kIntroPlayerSegmentWords + 2 * i;
    if ((exe.load_module[at] | exe.load_module[at + 1] << 8) != intro::AreaOf(kSegments[i]).segment)
      return false;
  }
  return true;
}
}  // namespace

ProgramKind GuessProgramKind(const pc::MzExecutable& exe) {
  const auto module = exe.load_module;
  if (module.size() >= showpic::kPictureDataOffset && module[0] == showpic::kEntryJumpBytes[0] &&
      module[1] == showpic::kEntryJumpBytes[1] && module[2] == showpic::kEntryJumpBytes[2] &&
      (module[3] | module[4] << 8) == showpic::kStandardSignature)
    return ProgramKind::kShowpic;
  if (exe.header.header_bytes() == 224 && module.size() >= intro::kAreasEnd &&
      (exe.header.relocation_count == IntroBuilder::kStandardRelocationCount ||
       CarriesOurIntroPlayer(exe)))
    return ProgramKind::kIntro;
  return ProgramKind::kOther;
}

}  // namespace formats
