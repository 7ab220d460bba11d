#include "formats/program_code.hpp"

#include <algorithm>
#include <vector>

#include "formats/intro/intro_builder.hpp"
#include "formats/mz_writer.hpp"
#include "formats/showpic/showpic_builder.hpp"
#include "formats/showpic/viewer_layout.hpp"

namespace formats {

namespace {

std::span<const uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

bool HoldsAt(std::span<const uint8_t> module, std::size_t offset, std::span<const uint8_t> bytes) {
  return module.size() >= offset + bytes.size() &&
         std::equal(bytes.begin(), bytes.end(), module.begin() + static_cast<long>(offset));
}

}  // namespace

CodeKind IdentifyCode(ProgramKind kind, std::span<const uint8_t> load_module) {
  switch (kind) {
    case ProgramKind::kShowpic: {
      const auto stub =
          DosMessageStub(showpic::kEntryOffset, AsBytes(ShowpicBuilder::kStubMessage));
      if (HoldsAt(load_module, showpic::kEntryOffset, stub)) return CodeKind::kOurStub;
      break;
    }
    case ProgramKind::kIntro: {
      const auto stub =
          DosMessageStub(IntroBuilder::kStubOffset, AsBytes(IntroBuilder::kStubMessage));
      if (HoldsAt(load_module, IntroBuilder::kStubOffset, stub)) return CodeKind::kOurStub;
      break;
    }
    case ProgramKind::kOther:
      break;
  }
  return CodeKind::kOther;
}

std::string_view DescribeCode(CodeKind kind) {
  switch (kind) {
    case CodeKind::kOurStub:
      return "ours, without a player (under DOS it says so and exits 1)";
    case CodeKind::kOurPlayer:
      return "ours: our player";
    case CodeKind::kOther:
      return "another program's, not ours";
  }
  return "";
}

}  // namespace formats
