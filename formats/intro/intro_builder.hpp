#pragma once
// Writes intro executables in the exact layout the player reads: a 224-byte MZ header
// with the relocation entries of our player (formats/intro/intro_player_code.hpp), then the
// 191,134-byte load module, its code area our player. Every field can be set by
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
  // The files of the standard layout carry 37 relocation entries, one for each place in
  // their code that loads a segment; ours has three.
  static constexpr int kStandardRelocationCount = 37;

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
