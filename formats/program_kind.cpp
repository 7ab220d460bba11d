#include "formats/program_kind.hpp"

#include "formats/intro/intro_layout.hpp"
#include "formats/showpic/viewer_layout.hpp"

namespace formats {

ProgramKind GuessProgramKind(const pc::MzExecutable& exe) {
  const auto module = exe.load_module;
  if (module.size() >= showpic::kPictureDataOffset && module[0] == showpic::kEntryJumpBytes[0] &&
      module[1] == showpic::kEntryJumpBytes[1] && module[2] == showpic::kEntryJumpBytes[2] &&
      (module[3] | module[4] << 8) == showpic::kStandardSignature)
    return ProgramKind::kShowpic;
  if (exe.header.header_bytes() == 224 && exe.header.relocation_count == 37 &&
      module.size() >= intro::kAreasEnd)
    return ProgramKind::kIntro;
  return ProgramKind::kOther;
}

}  // namespace formats
