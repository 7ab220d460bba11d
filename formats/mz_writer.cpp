/*
 * Builds an MZ file in memory, header first and load module after it, and makes the small DOS
 * program that prints a message. WriteMzExecutable checks the layout before it writes, so that the
 * fixed fields, tool bytes and relocation table all land inside the header. DosMessageStub returns
 * code only; the caller places it in a module at the offset it was made for.
 */
#include "formats/mz_writer.hpp"

#include <algorithm>
#include <stdexcept>

namespace formats {

namespace {
// Stores the low byte first, as the 8086 reads words. It does not check bounds, so the caller must
// have sized the buffer.
void PutWord(std::vector<uint8_t>& b, std::size_t offset, uint16_t value) {
  b[offset] = static_cast<uint8_t>(value);
  b[offset + 1] = static_cast<uint8_t>(value >> 8);
}
constexpr std::size_t kFixedFieldBytes = 0x1C;
}  // namespace

std::vector<uint8_t> WriteMzExecutable(const MzLayout& layout, std::span<const uint8_t> module) {
  const std::size_t header_bytes = std::size_t{layout.header_paragraphs} * 16;
  const std::size_t table = layout.relocation_table_offset;
  // With the default 2 paragraphs the header has 32 bytes; a table at 1Ch leaves 4 of them, room
  // for one relocation.
  if (header_bytes < kFixedFieldBytes) throw std::invalid_argument("MZ header too small");
  // Also refuses a table offset below 1Ch, where entries would overwrite the fixed fields.
  if (kFixedFieldBytes + layout.tool_bytes.size() > table)
    throw std::invalid_argument("MZ tool bytes run into the relocation table");
  if (table + 4 * layout.relocations.size() > header_bytes)
    throw std::invalid_argument("MZ header too small for its relocation table");
  const std::size_t file_bytes = header_bytes + module.size();
  std::vector<uint8_t> file(header_bytes, 0);
  file[0] = 'M';
  file[1] = 'Z';
  // The size is stored as bytes in the last 512-byte page and a page count that includes that
  // page. 1000 bytes give 488 and 2; 1024 give 0 and 2, where 0 means the last page is full.
  PutWord(file, 0x02, static_cast<uint16_t>(file_bytes % 512));
  PutWord(file, 0x04, static_cast<uint16_t>((file_bytes + 511) / 512));
  PutWord(file, 0x06, static_cast<uint16_t>(layout.relocations.size()));
  PutWord(file, 0x08, layout.header_paragraphs);
  PutWord(file, 0x0A, layout.min_extra_paragraphs);
  PutWord(file, 0x0C, layout.max_extra_paragraphs);
  PutWord(file, 0x0E, layout.initial_ss);
  PutWord(file, 0x10, layout.initial_sp);
  PutWord(file, 0x14, layout.initial_ip);
  PutWord(file, 0x16, layout.initial_cs);
  PutWord(file, 0x18, layout.relocation_table_offset);
  std::copy(layout.tool_bytes.begin(), layout.tool_bytes.end(), file.begin() + kFixedFieldBytes);
  std::size_t entry = table;
  for (const MzRelocation& r : layout.relocations) {
    PutWord(file, entry, r.offset);
    PutWord(file, entry + 2, r.segment);
    entry += 4;
  }
  // The loader finds the module at header_paragraphs * 16, so it must follow the header without a
  // gap.
  file.insert(file.end(), module.begin(), module.end());
  return file;
}

std::vector<uint8_t> DosMessageStub(uint16_t code_offset, std::span<const uint8_t> message) {
  // push cs / pop ds / mov dx, message / mov ah, 09h / int 21h / mov ax, 4C01h / int 21h
  constexpr std::size_t kCodeBytes = 14;
  // The message lies right behind the 14 code bytes. For code at 0007h it starts at 0015h, an
  // offset from CS, which is why the code first copies CS to DS: function 09h reads its text from
  // DS:DX.
  const uint16_t message_offset = static_cast<uint16_t>(code_offset + kCodeBytes);
  std::vector<uint8_t> code = {0x0E,
                               0x1F,
                               0xBA,
                               static_cast<uint8_t>(message_offset),
                               static_cast<uint8_t>(message_offset >> 8),
                               0xB4,
                               0x09,
                               0xCD,
                               0x21,
                               0xB8,
                               0x01,
                               0x4C,
                               0xCD,
                               0x21};
  code.insert(code.end(), message.begin(), message.end());
  // Code and message share 256 bytes, which leaves 242 for the message with its "$".
  if (code.size() > 0x100) throw std::invalid_argument("stub message too long");
  return code;
}

}  // namespace formats
