/*
 * Reads an MZ header out of a file's bytes and cuts out the load module it describes, then judges
 * whether such a module fits in free memory. ParseMzExecutable checks sizes before each read or
 * subtraction that depends on them, and CheckLoadModuleFits relies on a header that has passed
 * those checks.
 */
#include "platform/dos/mz_executable.hpp"

#include <algorithm>
#include <string>

namespace pc {

namespace {
// Reads a little-endian word without a bounds check; the caller must know that offset + 1 is
// inside the span.
uint16_t Word(std::span<const uint8_t> b, std::size_t offset) {
  return static_cast<uint16_t>(b[offset] | (b[offset + 1] << 8));
}
constexpr std::size_t kFixedHeaderBytes = 0x1C;
}  // namespace

Expected<MzExecutable> ParseMzExecutable(std::span<const uint8_t> file) {
  if (file.empty()) return Fail("the file is empty");
  if (file.size() < 2 ||
      !((file[0] == 'M' && file[1] == 'Z') || (file[0] == 'Z' && file[1] == 'M')))
    return Fail("not a DOS executable (no MZ signature)");
  // The last field read below ends at byte 1Bh, so this one check covers all the Word calls.
  if (file.size() < kFixedHeaderBytes)
    return Fail("the MZ header is cut off after " + std::to_string(file.size()) + " bytes");

  MzHeader h{};
  h.bytes_in_last_page = Word(file, 0x02);
  h.page_count = Word(file, 0x04);
  h.relocation_count = Word(file, 0x06);
  h.header_paragraphs = Word(file, 0x08);
  h.min_extra_paragraphs = Word(file, 0x0A);
  h.max_extra_paragraphs = Word(file, 0x0C);
  h.initial_ss = Word(file, 0x0E);
  h.initial_sp = Word(file, 0x10);
  h.checksum = Word(file, 0x12);
  h.initial_ip = Word(file, 0x14);
  h.initial_cs = Word(file, 0x16);
  h.relocation_table_offset = Word(file, 0x18);
  h.overlay_number = Word(file, 0x1A);

  if (h.bytes_in_last_page > 512)
    return Fail("the MZ header's last-page byte count is " + std::to_string(h.bytes_in_last_page) +
                ", above 512");
  // This check and the next keep image_end at or above the header's size, so the subtraction below
  // can't wrap and the subspan stays inside the file.
  if (h.header_bytes() > file.size())
    return Fail("the MZ header claims " + std::to_string(h.header_bytes()) +
                " bytes, but the file has only " + std::to_string(file.size()));
  if (h.image_bytes() < h.header_bytes())
    return Fail("the MZ header's page counts (" + std::to_string(h.image_bytes()) +
                " bytes) leave no room for its own " + std::to_string(h.header_bytes()) +
                "-byte header");

  // Three pages with 100 bytes in the last name 2 * 512 + 100 = 1124 bytes. With a 512-byte
  // header, a 1000-byte file yields a 488-byte module marked truncated; file bytes past 1124 would
  // be left out.
  const std::size_t image_end = std::min<std::size_t>(h.image_bytes(), file.size());
  return MzExecutable{h, file.subspan(h.header_bytes(), image_end - h.header_bytes()),
                      h.image_bytes() > file.size()};
}

Expected<void> CheckLoadModuleFits(const MzExecutable& exe, uint32_t free_bytes) {
  // Uses the size the header claims, not load_module.size(), so a truncated file is judged by its
  // full module.
  return CheckLoadModuleFits(exe.header.image_bytes() - exe.header.header_bytes(), free_bytes);
}

Expected<void> CheckLoadModuleFits(std::size_t module_bytes, uint32_t free_bytes) {
  if (module_bytes <= free_bytes) return {};
  return Fail("the load module is " + std::to_string(module_bytes) + " bytes; DOS has only " +
              std::to_string(free_bytes) + " bytes free below the display memory for a program");
}

}  // namespace pc
