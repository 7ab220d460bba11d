#pragma once
// Writes intro executables in the exact layout the player reads: a 224-byte MZ header
// with 37 relocation entries, then the 191,134-byte load module. Every field can be set by
// its entry in the layout table or by name; a new builder holds the values of a standard
// intro image (see the .cpp for the list).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/intro/intro_layout.hpp"

namespace formats {

class IntroBuilder {
 public:
  static constexpr uint16_t kHeaderParagraphs = 14;
  static constexpr int kRelocationCount = 37;
  // The code area holds a DOS stub of ours; the relocated segment words sit here.
  static constexpr uint16_t kSegmentTableOffset = 0x0700;

  IntroBuilder();

  void SetByte(const intro::Field& f, uint8_t value, uint32_t index = 0);
  void SetWord(const intro::Field& f, uint16_t value, uint32_t index = 0);
  void SetBytes(const intro::Field& f, std::span<const uint8_t> bytes, uint32_t first = 0);
  uint8_t Byte(const intro::Field& f, uint32_t index = 0) const;
  uint16_t Word(const intro::Field& f, uint32_t index = 0) const;
  std::span<uint8_t> Bytes(const intro::Field& f);
  // The sheet's pixels from its origin: 63,989 bytes, 320 a row.
  std::span<uint8_t> GlyphSheet();

  // By name, for tools and tests: "glyphWidth", "rowSteps" with an element index ...
  // Returns an error text for an unknown name, an index past the field or a value too wide.
  std::optional<std::string> Set(std::string_view name, uint32_t index, uint32_t value);

  std::span<const uint8_t> load_module() const { return module_; }
  std::vector<uint8_t> Build() const;

 private:
  std::vector<uint8_t> module_;
};

}  // namespace formats
