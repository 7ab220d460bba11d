#pragma once
// Writes intro executables in the exact layout the player reads: a 224-byte MZ header
// with 37 relocation entries, then the 191,134-byte load module. Every field can be set by
// its entry in the layout table or by name; a new builder holds the values of a standard
// intro image (see the .cpp for the list).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/field_view.hpp"
#include "formats/intro/intro_layout.hpp"
#include "platform/error.hpp"

namespace formats {

// Fields are read and written through the typed view (formats/field_view.hpp).
class IntroBuilder : public FieldView<ModuleBuffer> {
 public:
  static constexpr uint16_t kHeaderParagraphs = 14;
  static constexpr int kRelocationCount = 37;
  // The code area holds a DOS stub of ours at kStubOffset (after a jump over
  // savedKeyboardVector); the relocated segment words sit at kSegmentTableOffset.
  static constexpr uint16_t kStubOffset = 0x0007;
  static constexpr uint16_t kSegmentTableOffset = 0x0700;
  static constexpr std::string_view kStubMessage =
      "This intro holds its data but no player of its own: play it with intro\r\n"
      "(retro-display-players).\r\n$";

  IntroBuilder();

  // The sheet's pixels from its origin: 63,989 bytes, 320 a row.
  std::span<uint8_t> GlyphSheet();

  // By name, for tools and tests: "glyphWidth", "rowSteps" with an element index ...
  // Fails for an unknown name, an index past the field or a value too wide.
  pc::Expected<void> Set(std::string_view name, uint32_t index, uint32_t value);

  std::span<const uint8_t> load_module() const { return store().bytes(); }
  std::vector<uint8_t> Build() const;
};

}  // namespace formats
