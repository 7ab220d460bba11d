#pragma once
// Writes scroll scripts: text as glyph bytes and the script's commands by name.

#include <cstdint>
#include <string_view>
#include <vector>

#include "formats/intro/script_commands.hpp"

namespace formats {

class ScriptWriter {
 public:
  using Command = intro::ScriptCommand;

  ScriptWriter& Text(std::string_view text) {
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    return *this;
  }
  ScriptWriter& Restart() { return Put<Command::kRestart>(); }
  ScriptWriter& SpeedUp(int times = 1) { return Repeat<Command::kSpeedUp>(times); }
  ScriptWriter& SpeedDown(int times = 1) { return Repeat<Command::kSpeedDown>(times); }
  // A colour range over entries first..end-1 that rotates every delay + 1 frames.
  ScriptWriter& DefineRange(uint8_t first, uint8_t end, uint8_t delay) {
    return Put<Command::kDefineRange>(first, end, delay);
  }
  ScriptWriter& RemoveRangeRestore() { return Put<Command::kRemoveRangeRestore>(); }
  ScriptWriter& RemoveRange() { return Put<Command::kRemoveRange>(); }
  // Picture palette entries first..end-1 to the current palette from entry `to` on.
  ScriptWriter& CopyPalette(uint8_t first, uint8_t end, uint8_t to) {
    return Put<Command::kCopyPalette>(first, end, to);
  }

  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  // The operands' count is checked against the command table.
  template <Command kCommand, typename... Operands>
  ScriptWriter& Put(Operands... operands) {
    static_assert(sizeof...(operands) == intro::InfoOf(kCommand).operand_bytes);
    bytes_.insert(bytes_.end(), {intro::Byte(kCommand), static_cast<uint8_t>(operands)...});
    return *this;
  }
  template <Command kCommand>
  ScriptWriter& Repeat(int times) {
    static_assert(intro::InfoOf(kCommand).operand_bytes == 0);
    bytes_.insert(bytes_.end(), static_cast<std::size_t>(times), intro::Byte(kCommand));
    return *this;
  }
  std::vector<uint8_t> bytes_;
};

}  // namespace formats
