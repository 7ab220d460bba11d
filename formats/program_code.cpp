/*
 * Tells whose code a load module carries by comparing bytes at fixed offsets with what the
 * builders produce now. The program kind picks the layout, and with it the offsets to look at; the
 * current player is tried before the message of earlier kits. The old messages are rebuilt through
 * DosMessageStub, so a change to its code bytes also changes which files are recognised.
 */
#include "formats/program_code.hpp"

#include <algorithm>
#include <vector>

#include "formats/intro/intro_layout.hpp"
#include "formats/intro/intro_player_code.hpp"
#include "formats/mz_writer.hpp"
#include "formats/showpic/viewer_code.hpp"
#include "formats/showpic/viewer_layout.hpp"

namespace formats {

namespace {

// A view without a copy; the text must outlive it, which the constants here do.
std::span<const uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// What pictures of earlier versions of the kit carried in place of a viewer.
constexpr std::string_view kEarlierPictureStub =
    "This picture holds no viewer of its own: show it with showpic\r\n"
    "(retro-display-players).\r\n$";

// What intros of earlier versions of the kit carried: a jump over savedKeyboardVector to a
// DOS message at 0007h.
constexpr uint16_t kEarlierIntroStubOffset = 0x0007;
// Compared byte for byte with existing files: changing one character, even a line end, would make
// their code count as another program's.
constexpr std::string_view kEarlierIntroStub =
    "This intro holds its data but no player of its own: play it with intro\r\n"
    "(retro-display-players).\r\n$";

// The size test must come first, as std::equal would otherwise read past a short module. Bytes
// after the compared ones do not matter.
bool HoldsAt(std::span<const uint8_t> module, std::size_t offset, std::span<const uint8_t> bytes) {
  return module.size() >= offset + bytes.size() &&
         std::equal(bytes.begin(), bytes.end(), module.begin() + static_cast<long>(offset));
}

}  // namespace

CodeKind IdentifyCode(ProgramKind kind, std::span<const uint8_t> load_module) {
  switch (kind) {
    case ProgramKind::kShowpic: {
      if (HoldsAt(load_module, showpic::kEntryOffset, showpic::ViewerCode()))
        return CodeKind::kOurPlayer;
      const auto stub = DosMessageStub(showpic::kEntryOffset, AsBytes(kEarlierPictureStub));
      if (HoldsAt(load_module, showpic::kEntryOffset, stub)) return CodeKind::kOurStub;
      break;
    }
    case ProgramKind::kIntro: {
      // Our player, savedKeyboardVector aside (the player keeps INT 9's vector there).
      const auto player = IntroPlayerCode();
      const auto& saved = intro::field::kSavedKeyboardVector;
      // A module shorter than the player cannot hold it, and this test also keeps the loop inside
      // the module. The loop ends at the first difference outside the saved vector's bytes.
      bool ours = load_module.size() >= player.size();
      for (std::size_t i = 0; ours && i < player.size(); ++i)
        ours = load_module[i] == player[i] ||
               (i >= saved.offset && i < saved.offset + saved.size_bytes());
      if (ours) return CodeKind::kOurPlayer;
      const auto stub = DosMessageStub(kEarlierIntroStubOffset, AsBytes(kEarlierIntroStub));
      if (HoldsAt(load_module, kEarlierIntroStubOffset, stub)) return CodeKind::kOurStub;
      break;
    }
    // Without a known layout there is no offset to compare at, so the answer is kOther whatever
    // the module holds.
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
      return "ours: our player, in 8086 assembly (it runs under DOS; --engine file plays it)";
    case CodeKind::kOther:
      return "another program's, not ours";
  }
  // Reached only by a value outside the enumerators.
  return "";
}

}  // namespace formats
