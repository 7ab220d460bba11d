#pragma once
// The scroll script's commands, defined once: the engine plays them, the validator follows
// them through one pass and ScriptWriter writes them. Every other byte is a glyph byte.

#include <array>
#include <cstdint>
#include <string_view>

namespace intro {

enum class ScriptCommand : uint8_t {
  kRestart = 0xE7,             // on from script byte 0
  kSpeedUp = 0xF2,             // scrollSpeed + 1
  kSpeedDown = 0xF3,           // scrollSpeed - 1
  kDefineRange = 0xFA,         // first entry, end entry, delay: one colour range more
  kRemoveRangeRestore = 0xFB,  // the last range goes; its entries return to the picture's
  kRemoveRange = 0xFC,         // the last range goes; its entries stay as they are
  kCopyPalette = 0xFD,         // first, end, destination entry: picture palette to current
};

struct ScriptCommandInfo {
  ScriptCommand command;
  std::string_view name;
  uint8_t operand_bytes;  // the bytes after the command byte
};

inline constexpr std::array kScriptCommands = {
    ScriptCommandInfo{ScriptCommand::kRestart, "Restart", 0},
    ScriptCommandInfo{ScriptCommand::kSpeedUp, "SpeedUp", 0},
    ScriptCommandInfo{ScriptCommand::kSpeedDown, "SpeedDown", 0},
    ScriptCommandInfo{ScriptCommand::kDefineRange, "DefineRange", 3},
    ScriptCommandInfo{ScriptCommand::kRemoveRangeRestore, "RemoveRangeRestore", 0},
    ScriptCommandInfo{ScriptCommand::kRemoveRange, "RemoveRange", 0},
    ScriptCommandInfo{ScriptCommand::kCopyPalette, "CopyPalette", 3},
};

// The engine takes bytes up to here as glyphs before it looks for a command; every command
// lies above.
inline constexpr uint8_t kLastPlainGlyph = 0x4F;

constexpr uint8_t Byte(ScriptCommand command) {
  return static_cast<uint8_t>(command);
}

// The command a script byte stands for, or nullptr for a glyph byte.
constexpr const ScriptCommandInfo* FindScriptCommand(uint8_t byte) {
  for (const ScriptCommandInfo& info : kScriptCommands)
    if (Byte(info.command) == byte) return &info;
  return nullptr;
}

constexpr const ScriptCommandInfo& InfoOf(ScriptCommand command) {
  return *FindScriptCommand(Byte(command));
}

constexpr bool IsGlyphByte(uint8_t byte) {
  return FindScriptCommand(byte) == nullptr;
}

static_assert([] {
  for (const ScriptCommandInfo& info : kScriptCommands)
    if (Byte(info.command) <= kLastPlainGlyph) return false;
  return true;
}());

}  // namespace intro
