#pragma once
// What the ANSI art writer and reader agree on: SGR numbers, the order of the colour bits
// and the private sequence that carries a cell holding a control byte.

#include <cstdint>

namespace formats::ansi {

inline constexpr char kEscape = 0x1B;
inline constexpr char kIntroducer = '[';
inline constexpr char kEndOfFile = 0x1A;

inline constexpr int kSgrReset = 0;
inline constexpr int kSgrBright = 1;
inline constexpr int kSgrFaint = 2;
inline constexpr int kSgrBlink = 5;
inline constexpr int kSgrRapidBlink = 6;
inline constexpr int kSgrReverse = 7;
inline constexpr int kSgrNormalIntensity = 22;
inline constexpr int kSgrBlinkOff = 25;
inline constexpr int kSgrReverseOff = 27;
inline constexpr int kSgrForeground = 30;  // + colour, 0-7
inline constexpr int kSgrExtendedForeground = 38;
inline constexpr int kSgrDefaultForeground = 39;
inline constexpr int kSgrBackground = 40;
inline constexpr int kSgrExtendedBackground = 48;
inline constexpr int kSgrDefaultBackground = 49;
inline constexpr int kSgrBrightForeground = 90;
inline constexpr int kSgrBrightBackground = 100;

// The PC orders its colour bits blue, green, red from bit 0; ANSI red, green, blue. The swap
// goes both ways.
constexpr int AnsiColourOrder(int colour) {
  return ((colour & 1) << 2) | (colour & 2) | ((colour >> 2) & 1);
}

// ESC [ ? <200 + byte> h: the next character written shows `byte` in its cell. A private mode
// set with a number (up to 455) that no terminal or viewer has, so that they skip it as they
// skip other modes; renderers that skip unknown sequences by looking for the final bytes
// they know do know this one.
inline constexpr char kLiteralMarker = '?';
inline constexpr char kLiteralFinal = 'h';
inline constexpr int kLiteralBase = 200;

}  // namespace formats::ansi
