#pragma once
// The PC's 80x25 colour text screen as the intro leaves it: row by row, a character byte
// (code page 437) then an attribute byte for every cell, 160 bytes a row. An attribute holds
// the foreground in bits 0-3, the background in bits 4-6 and blink in bit 7 (or, with blink
// turned off, the background's bright bit).

#include <array>
#include <cstddef>
#include <cstdint>

namespace formats {

inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 25;
inline constexpr std::size_t kTextScreenBytes = 2 * kTextColumns * kTextRows;

inline constexpr uint8_t kBlankCharacter = 0x20;
// What the BIOS clears the screen to: light grey on black.
inline constexpr uint8_t kDefaultAttribute = 0x07;
inline constexpr uint8_t kBlinkBit = 0x80;

struct TextScreen {
  std::array<uint8_t, kTextScreenBytes> cells{};

  // Every cell a blank in `attribute`.
  static constexpr TextScreen Blank(uint8_t attribute = kDefaultAttribute) {
    TextScreen screen;
    for (std::size_t at = 0; at < kTextScreenBytes; at += 2) {
      screen.cells[at] = kBlankCharacter;
      screen.cells[at + 1] = attribute;
    }
    return screen;
  }

  static constexpr std::size_t Offset(int row, int column) {
    return 2 * static_cast<std::size_t>(row * kTextColumns + column);
  }
  constexpr uint8_t character(int row, int column) const { return cells[Offset(row, column)]; }
  constexpr uint8_t attribute(int row, int column) const { return cells[Offset(row, column) + 1]; }
  constexpr void Set(int row, int column, uint8_t character, uint8_t attribute) {
    cells[Offset(row, column)] = character;
    cells[Offset(row, column) + 1] = attribute;
  }

  constexpr bool operator==(const TextScreen&) const = default;
};

}  // namespace formats
