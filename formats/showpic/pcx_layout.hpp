#pragma once
// The PCX header as the conversions read and write it: 128 bytes, little-endian words.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace formats::pcx {

inline constexpr std::size_t kHeaderBytes = 128;
inline constexpr uint8_t kManufacturer = 0x0A;
inline constexpr uint8_t kVersion = 5;  // 3.0 and later: may carry the 256-colour palette
inline constexpr uint8_t kRunLengthCoded = 1;
inline constexpr uint16_t kDpi = 72;
inline constexpr uint16_t kColourPalette = 1;
// 8 bits in one plane: this byte and 256 entries of red, green, blue end the file.
inline constexpr uint8_t kVgaPaletteMarker = 0x0C;
inline constexpr std::size_t kVgaPaletteBytes = 768;
// Entries 0-15 in the header.
inline constexpr std::size_t kHeaderPaletteBytes = 48;

namespace at {
inline constexpr std::size_t kManufacturer = 0, kVersion = 1, kEncoding = 2, kBitsPerPixel = 3;
inline constexpr std::size_t kXMin = 4, kYMin = 6, kXMax = 8, kYMax = 10, kHDpi = 12, kVDpi = 14;
inline constexpr std::size_t kPalette = 16, kPlanes = 65, kBytesPerLine = 66, kPaletteInfo = 68;
}  // namespace at

inline uint16_t GetWord(std::span<const uint8_t> b, std::size_t offset) {
  return static_cast<uint16_t>(b[offset] | b[offset + 1] << 8);
}

inline void PutWord(std::vector<uint8_t>& b, std::size_t offset, uint16_t value) {
  b[offset] = static_cast<uint8_t>(value);
  b[offset + 1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace formats::pcx
