#pragma once
// SAUCE, the record that ANSI art carries after its end-of-file byte (1Ah) to say what it is:
// title, author, group, date, the character grid, how attribute bit 7 is meant and the font.
// The record is the file's last 128 bytes, from "SAUCE00"; an optional comment block of
// 64-byte lines after "COMNT" comes before it. Text fields are code page 437, padded with
// spaces; here they are UTF-8.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/error.hpp"

namespace formats {

struct SauceRecord {
  std::string title;   // at most 35 characters
  std::string author;  // at most 20
  std::string group;   // at most 20
  std::string date;    // "CCYYMMDD", or empty
  // Attribute bit 7 is the background's bright bit (iCE colours) rather than blink.
  bool ice_colours = false;
  std::vector<std::string> comments;  // at most 255 lines of 64 characters
};

inline constexpr std::size_t kSauceBytes = 128;

// The comment block (when there are comments) and the record, for ANSI art of the 80x25
// text screen in the VGA's 9-pixel font, stretched to 4:3, whose data before the 1Ah are
// `data_bytes` long. Fails naming the field that is too long, has a character outside code
// page 437, or (the date) is not eight digits.
pc::Expected<std::vector<uint8_t>> EncodeSauce(const SauceRecord& record, uint32_t data_bytes);

// What a file's SAUCE says beside the record's fields.
struct FoundSauce {
  SauceRecord record;
  uint8_t data_type = 0, file_type = 0;
  int columns = 0, lines = 0;  // 0: not given
  std::string font;
  std::size_t start = 0;  // where the comment block or the record begins
};

// The SAUCE at the end of `file`, if it has one. A comment count that points at no comment
// block gives no comments.
std::optional<FoundSauce> FindSauce(std::span<const uint8_t> file);

}  // namespace formats
