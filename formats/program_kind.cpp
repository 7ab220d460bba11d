/*
 * Sorts a parsed DOS executable into one of the two program kinds by its entry point, its first
 * bytes and its stack, and words the message for one that ends too early. IdentifyProgram settles
 * the kind first, because how many bytes are enough depends on it. CutShortMessage expects the
 * kind found there.
 */
#include "formats/program_kind.hpp"

#include <algorithm>

#include "formats/intro/intro_layout.hpp"
#include "formats/intro/intro_player_code.hpp"
#include "formats/showpic/viewer_layout.hpp"

namespace formats {

namespace {

bool EntersAtModuleStart(const pc::MzHeader& header) {
  return header.initial_cs == 0 && header.initial_ip == 0;
}

bool StartsWithViewerJump(std::span<const uint8_t> module) {
  // A module shorter than the jump is no match; testing that first keeps std::equal within it.
  return module.size() >= showpic::kEntryJumpBytes.size() &&
         std::equal(showpic::kEntryJumpBytes.begin(), showpic::kEntryJumpBytes.end(),
                    module.begin());
}

// How far into the load module the player reads.
uint32_t BytesThePlayerReads(ProgramKind kind) {
  return kind == ProgramKind::kIntro ? intro::kAreasEnd : showpic::kPictureDataOffset;
}

}  // namespace

ProgramIdentity IdentifyProgram(const pc::MzExecutable& exe) {
  const pc::MzHeader& header = exe.header;
  ProgramKind kind = ProgramKind::kOther;
  // The jump is tested before the stack, so a module that shows both signs counts as a picture.
  if (EntersAtModuleStart(header) && StartsWithViewerJump(exe.load_module))
    kind = ProgramKind::kShowpic;
  else if (EntersAtModuleStart(header) && header.initial_ss == intro::kStackSegment &&
           header.initial_sp == intro::kStackPointer)
    kind = ProgramKind::kIntro;
  // A truncated module still passes when it reaches the end of what its player reads. For kOther
  // that extent is unknown, so a truncated module is always cut short; testing kOther first keeps
  // BytesThePlayerReads from answering with the picture's offset.
  const bool cut_short =
      exe.module_truncated &&
      (kind == ProgramKind::kOther || exe.load_module.size() < BytesThePlayerReads(kind));
  return {kind, cut_short};
}

std::string CutShortMessage(const pc::MzExecutable& exe, ProgramKind kind) {
  const std::string ends =
      "the file ends " + std::to_string(exe.load_module.size()) + " bytes into its load module";
  switch (kind) {
    case ProgramKind::kIntro:
      return "an intro cut short: " + ends + ", before the end of the intro's data areas (" +
             std::to_string(intro::kAreasEnd) + " bytes)";
    case ProgramKind::kShowpic:
      return "a self-displaying picture cut short: " + ends + ", before its picture data (" +
             std::to_string(showpic::kPictureDataOffset) + " bytes)";
    case ProgramKind::kOther:
      break;
  }
  // With no player extent to name, the expected size comes from the header: the image without its
  // header bytes.
  return "a DOS program cut short: " + ends + ", which its MZ header gives as " +
         std::to_string(exe.header.image_bytes() - exe.header.header_bytes()) + " bytes";
}

}  // namespace formats
