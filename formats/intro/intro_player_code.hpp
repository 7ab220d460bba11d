#pragma once
// Our intro player (dos/intro_player.asm): the 1911 bytes of the code area that every intro
// the builder writes carries, so that it runs under DOS as `intro` plays it.

#include <array>
#include <cstdint>
#include <span>

namespace formats {

// The bytes of the whole code area, assembled at build time (savedKeyboardVector zero).
std::span<const uint8_t> IntroPlayerCode();

// The player reads the segments of the glyph sheet, the data image and the picture from
// three words at this offset of its code, in that order; they are the places the MZ
// relocation entries name, and the player's only ones.
inline constexpr uint16_t kIntroPlayerSegmentWords = 0x0007;
inline constexpr std::size_t kIntroPlayerRelocations = 3;

}  // namespace formats
