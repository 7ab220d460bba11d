/*
 * Keeps a read-only table that ties each key's name, scan code and characters together, and
 * searches it from the first entry to the last by name or by code. Name searches go through one
 * comparison that ignores case, while code searches need both the code and the prefix flag to
 * match. A found key comes back as a pointer into the table, which lives as long as the program,
 * so callers neither copy nor free it. Nothing here changes at run time, so calls may come in any
 * order.
 */
#pragma once
// Every key of the PC keyboard that hosts can press: its set-1 make code, whether it
// comes with the E0h prefix, the name scripts use for it, and the characters the keyboard
// BIOS gives it unshifted and with Shift. The break code is the make code with bit 7 set.

#include <array>
#include <cstdint>
#include <string_view>

namespace pc {

struct KeyInfo {
  std::string_view name;
  // Not unique by itself: 0x1C is "enter" without the prefix and "kp-enter" with it. Every code in
  // the table is below 0x80, which leaves bit 7 free for kBreakBit.
  uint8_t make_code;
  bool extended;  // sent as E0h, then the code
  char normal;    // character code, 0 for none
  // Independent of normal, and either may be 0 alone: "tab" has 0x09 but nothing with Shift,
  // "kp-7" has nothing until Shift gives '7'.
  char shifted;
};

// A byte of its own, never part of make_code: "up" is sent as E0h 48h when pressed and E0h C8h
// when released.
inline constexpr uint8_t kExtendedPrefix = 0xE0;
inline constexpr uint8_t kBreakBit = 0x80;

// The array takes its size from the entries, so a new key needs no count changed. Keep names, and
// pairs of code and prefix flag, unique: the searches stop at the first match and would never
// reach a duplicate.
inline constexpr std::array kKeys = {
    KeyInfo{"esc", 0x01, false, 0x1B, 0x1B},
    KeyInfo{"1", 0x02, false, '1', '!'},
    KeyInfo{"2", 0x03, false, '2', '@'},
    KeyInfo{"3", 0x04, false, '3', '#'},
    KeyInfo{"4", 0x05, false, '4', '$'},
    KeyInfo{"5", 0x06, false, '5', '%'},
    KeyInfo{"6", 0x07, false, '6', '^'},
    KeyInfo{"7", 0x08, false, '7', '&'},
    KeyInfo{"8", 0x09, false, '8', '*'},
    KeyInfo{"9", 0x0A, false, '9', '('},
    KeyInfo{"0", 0x0B, false, '0', ')'},
    KeyInfo{"minus", 0x0C, false, '-', '_'},
    KeyInfo{"equals", 0x0D, false, '=', '+'},
    KeyInfo{"backspace", 0x0E, false, 0x08, 0x08},
    KeyInfo{"tab", 0x0F, false, 0x09, 0x00},
    KeyInfo{"q", 0x10, false, 'q', 'Q'},
    KeyInfo{"w", 0x11, false, 'w', 'W'},
    KeyInfo{"e", 0x12, false, 'e', 'E'},
    KeyInfo{"r", 0x13, false, 'r', 'R'},
    KeyInfo{"t", 0x14, false, 't', 'T'},
    KeyInfo{"y", 0x15, false, 'y', 'Y'},
    KeyInfo{"u", 0x16, false, 'u', 'U'},
    KeyInfo{"i", 0x17, false, 'i', 'I'},
    KeyInfo{"o", 0x18, false, 'o', 'O'},
    KeyInfo{"p", 0x19, false, 'p', 'P'},
    KeyInfo{"left-bracket", 0x1A, false, '[', '{'},
    KeyInfo{"right-bracket", 0x1B, false, ']', '}'},
    KeyInfo{"enter", 0x1C, false, 0x0D, 0x0D},
    KeyInfo{"ctrl", 0x1D, false, 0, 0},
    KeyInfo{"a", 0x1E, false, 'a', 'A'},
    KeyInfo{"s", 0x1F, false, 's', 'S'},
    KeyInfo{"d", 0x20, false, 'd', 'D'},
    KeyInfo{"f", 0x21, false, 'f', 'F'},
    KeyInfo{"g", 0x22, false, 'g', 'G'},
    KeyInfo{"h", 0x23, false, 'h', 'H'},
    KeyInfo{"j", 0x24, false, 'j', 'J'},
    KeyInfo{"k", 0x25, false, 'k', 'K'},
    KeyInfo{"l", 0x26, false, 'l', 'L'},
    KeyInfo{"semicolon", 0x27, false, ';', ':'},
    KeyInfo{"quote", 0x28, false, '\'', '"'},
    KeyInfo{"backquote", 0x29, false, '`', '~'},
    KeyInfo{"left-shift", 0x2A, false, 0, 0},
    KeyInfo{"backslash", 0x2B, false, '\\', '|'},
    KeyInfo{"z", 0x2C, false, 'z', 'Z'},
    KeyInfo{"x", 0x2D, false, 'x', 'X'},
    KeyInfo{"c", 0x2E, false, 'c', 'C'},
    KeyInfo{"v", 0x2F, false, 'v', 'V'},
    KeyInfo{"b", 0x30, false, 'b', 'B'},
    KeyInfo{"n", 0x31, false, 'n', 'N'},
    KeyInfo{"m", 0x32, false, 'm', 'M'},
    KeyInfo{"comma", 0x33, false, ',', '<'},
    KeyInfo{"period", 0x34, false, '.', '>'},
    KeyInfo{"slash", 0x35, false, '/', '?'},
    KeyInfo{"right-shift", 0x36, false, 0, 0},
    KeyInfo{"kp-multiply", 0x37, false, '*', '*'},
    KeyInfo{"alt", 0x38, false, 0, 0},
    KeyInfo{"space", 0x39, false, ' ', ' '},
    KeyInfo{"caps-lock", 0x3A, false, 0, 0},
    KeyInfo{"f1", 0x3B, false, 0, 0},
    KeyInfo{"f2", 0x3C, false, 0, 0},
    KeyInfo{"f3", 0x3D, false, 0, 0},
    KeyInfo{"f4", 0x3E, false, 0, 0},
    KeyInfo{"f5", 0x3F, false, 0, 0},
    KeyInfo{"f6", 0x40, false, 0, 0},
    KeyInfo{"f7", 0x41, false, 0, 0},
    KeyInfo{"f8", 0x42, false, 0, 0},
    KeyInfo{"f9", 0x43, false, 0, 0},
    KeyInfo{"f10", 0x44, false, 0, 0},
    KeyInfo{"num-lock", 0x45, false, 0, 0},
    KeyInfo{"scroll-lock", 0x46, false, 0, 0},
    KeyInfo{"kp-7", 0x47, false, 0, '7'},
    KeyInfo{"kp-8", 0x48, false, 0, '8'},
    KeyInfo{"kp-9", 0x49, false, 0, '9'},
    KeyInfo{"kp-minus", 0x4A, false, '-', '-'},
    KeyInfo{"kp-4", 0x4B, false, 0, '4'},
    KeyInfo{"kp-5", 0x4C, false, 0, '5'},
    KeyInfo{"kp-6", 0x4D, false, 0, '6'},
    KeyInfo{"kp-plus", 0x4E, false, '+', '+'},
    KeyInfo{"kp-1", 0x4F, false, 0, '1'},
    KeyInfo{"kp-2", 0x50, false, 0, '2'},
    KeyInfo{"kp-3", 0x51, false, 0, '3'},
    KeyInfo{"kp-0", 0x52, false, 0, '0'},
    KeyInfo{"kp-period", 0x53, false, 0, '.'},
    KeyInfo{"f11", 0x57, false, 0, 0},
    KeyInfo{"f12", 0x58, false, 0, 0},
    KeyInfo{"kp-enter", 0x1C, true, 0x0D, 0x0D},
    KeyInfo{"right-ctrl", 0x1D, true, 0, 0},
    KeyInfo{"kp-divide", 0x35, true, '/', '/'},
    KeyInfo{"right-alt", 0x38, true, 0, 0},
    KeyInfo{"home", 0x47, true, 0, 0},
    KeyInfo{"up", 0x48, true, 0, 0},
    KeyInfo{"page-up", 0x49, true, 0, 0},
    KeyInfo{"left", 0x4B, true, 0, 0},
    KeyInfo{"right", 0x4D, true, 0, 0},
    KeyInfo{"end", 0x4F, true, 0, 0},
    KeyInfo{"down", 0x50, true, 0, 0},
    KeyInfo{"page-down", 0x51, true, 0, 0},
    KeyInfo{"insert", 0x52, true, 0, 0},
    KeyInfo{"delete", 0x53, true, 0, 0},
};

// Key names compare without regard to case: "Esc", "ESC" and "esc" are one key.
constexpr bool SameKeyName(std::string_view a, std::string_view b) {
  // Must come before the loop, which uses a's length to index b as well.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Moves only A to Z, 'A' (65) to 'a' (97); digits and hyphens stay as they are. It depends on
    // no locale and works in constant expressions.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

constexpr const KeyInfo* FindKeyByName(std::string_view name) {
  // The loop variable has to be a reference, since its address is returned; the address of a copy
  // would dangle.
  for (const auto& key : kKeys)
    if (SameKeyName(key.name, name)) return &key;
  // Unknown names end here, and so does an empty one, because no key has an empty name.
  return nullptr;
}

constexpr bool IsKeyName(std::string_view name) {
  // True exactly when FindKeyByName would return a key.
  for (const auto& key : kKeys)
    if (SameKeyName(key.name, name)) return true;
  return false;
}

// The key a make code (without prefix) stands for, or null.
constexpr const KeyInfo* FindKeyByCode(uint8_t make_code, bool extended) {
  // Break codes match nothing: 0x81, the release of "esc", must have kBreakBit cleared to 0x01
  // first.
  for (const auto& key : kKeys)
    if (key.make_code == make_code && key.extended == extended) return &key;
  // Reached for gaps such as 0x54, and for a known code with the wrong flag, such as 0x01 with the
  // prefix.
  return nullptr;
}

}  // namespace pc
