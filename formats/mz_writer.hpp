#pragma once
// Writes DOS executables in the MZ format around a load module the caller laid out.

#include <cstdint>
#include <span>
#include <vector>

namespace formats {

struct MzRelocation {
  uint16_t offset, segment;  // a word at segment:offset of the load module
};

struct MzLayout {
  uint16_t header_paragraphs = 2;  // header bytes / 16; room for the relocation table
  std::vector<MzRelocation> relocations;
  uint16_t min_extra_paragraphs = 0;
  uint16_t max_extra_paragraphs = 0xFFFF;
  uint16_t initial_ss = 0, initial_sp = 0;
  uint16_t initial_cs = 0, initial_ip = 0;
  // Where the relocation table starts (also when it is empty); 1Ch is right after the fixed
  // header fields.
  uint16_t relocation_table_offset = 0x1C;
  // Bytes that some build tools leave at 1Ch, ahead of the relocation table; loaders skip them.
  std::vector<uint8_t> tool_bytes;
};

// The rest of the header is zero. Throws std::invalid_argument when the tool bytes, the
// relocation table or the fixed fields do not fit where the layout puts them.
std::vector<uint8_t> WriteMzExecutable(const MzLayout& layout, std::span<const uint8_t> module);

// A few bytes of 8086 code that print `message` through DOS and exit with code 1; placed
// at `code_offset` of a code segment that starts the load module. The message must end in
// "$". Returns the code, which fits before `code_offset + 0x100`.
std::vector<uint8_t> DosMessageStub(uint16_t code_offset, std::span<const uint8_t> message);

}  // namespace formats
