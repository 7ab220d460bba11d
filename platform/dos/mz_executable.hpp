#pragma once
// DOS executables in the MZ format: the header fields a loader needs, and the load module
// the header's page counts name.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/error.hpp"

namespace pc {

struct MzHeader {
  uint16_t bytes_in_last_page;
  uint16_t page_count;
  uint16_t relocation_count;
  uint16_t header_paragraphs;
  uint16_t min_extra_paragraphs;
  uint16_t max_extra_paragraphs;
  uint16_t initial_ss, initial_sp;
  uint16_t checksum;
  uint16_t initial_ip, initial_cs;
  uint16_t relocation_table_offset;
  uint16_t overlay_number;

  uint32_t header_bytes() const { return uint32_t{header_paragraphs} * 16; }
  // Bytes of the file image the page counts name, header included.
  uint32_t image_bytes() const {
    const uint32_t last = bytes_in_last_page == 0 ? 512 : bytes_in_last_page;
    return page_count == 0 ? 0 : (uint32_t{page_count} - 1) * 512 + last;
  }
};

// The most header an MZ file can have: its paragraph count is a word.
inline constexpr uint32_t kLargestMzHeaderBytes = 0xFFFFu * 16;

struct MzExecutable {
  MzHeader header;
  std::span<const uint8_t> load_module;  // into the file's bytes
  bool module_truncated;                 // the file ends before the page counts say it does
};

// A failure names the problem in words a user can act on.
Expected<MzExecutable> ParseMzExecutable(std::span<const uint8_t> file);

// DOS refuses a program whose load module, as its header gives it, does not fit in the
// memory it has free: `free_bytes` from the load segment on.
Expected<void> CheckLoadModuleFits(const MzExecutable& exe, uint32_t free_bytes);
// The same for a load module of `module_bytes`, one that is still to be written.
Expected<void> CheckLoadModuleFits(std::size_t module_bytes, uint32_t free_bytes);

}  // namespace pc
