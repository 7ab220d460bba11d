/*
 * Builds and reads the metadata trailer at the end of an ANSI art file, using one set of field
 * offsets for both directions. EncodeSauce checks the date and the comment count, lays out the
 * comment block, fills a fixed-size record and returns the two joined, block first. FindSauce
 * works backwards: it tests for the record at the very end of the file, then uses the comment
 * count stored there to work out where a block would start. Text passes through the code page 437
 * conversions on the way in and out, and a failure in any field ends the encoding with an error
 * that names it.
 */
#include "formats/text_screen/sauce.hpp"

#include <algorithm>
#include <string_view>

#include "formats/text_screen/text_screen.hpp"
#include "formats/text_screen/utf8_text.hpp"

namespace formats {

namespace {

// Offsets and widths of the record's fields.
struct TextField {
  std::string_view name;
  // Counted in bytes from the start of the record, not of the file.
  std::size_t offset, width;
};
constexpr TextField kTitle{"title", 7, 35};
constexpr TextField kAuthor{"author", 42, 20};
constexpr TextField kGroup{"group", 62, 20};
constexpr TextField kDate{"date", 82, 8};
constexpr TextField kFont{"font", 106, 22};
constexpr std::size_t kFileSizeAt = 90, kDataTypeAt = 94, kFileTypeAt = 95;
constexpr std::size_t kColumnsAt = 96, kLinesAt = 98, kCommentsAt = 104, kFlagsAt = 105;

constexpr std::string_view kRecordId = "SAUCE00";
constexpr std::string_view kCommentId = "COMNT";
constexpr std::size_t kCommentBytes = 64;
constexpr std::size_t kMostComments = 255;

constexpr uint8_t kCharacterData = 1, kAnsiFile = 1;
constexpr uint8_t kIceColoursFlag = 0x01;
constexpr uint8_t kNinePixelLetters = 0x04;  // letter spacing (bits 1-2) 10b
constexpr uint8_t kStretchedAspect = 0x08;   // aspect ratio (bits 3-4) 01b: shown at 4:3
constexpr std::string_view kVgaFont = "IBM VGA";

// Least significant byte first: 4000 (0FA0h) in four bytes becomes A0 0F 00 00. `out` must already
// reach `at + bytes`, since nothing is appended.
void PutWord(std::vector<uint8_t>& out, std::size_t at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Goes from the highest byte down, so that the first byte in the file ends up lowest; the inverse
// of PutWord.
uint32_t WordAt(std::span<const uint8_t> in, std::size_t at, int bytes) {
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | in[at + i];
  return value;
}

// `text` in code page 437 into `width` bytes at `at`, padded with `pad`.
pc::Expected<void> PutText(std::vector<uint8_t>& out, std::size_t at, std::size_t width,
                           std::string_view text, std::string_view subject, char pad = ' ') {
  auto bytes = Utf8ToCp437(text);
  if (!bytes) return pc::Fail("SAUCE " + std::string(subject) + ": " + bytes.error().message);
  // The limit applies after conversion: a character that takes several bytes in UTF-8 takes one in
  // the field. Text that is too long is refused, not cut.
  if (bytes->size() > width)
    return pc::Fail("SAUCE " + std::string(subject) + ": " + std::to_string(bytes->size()) +
                    " characters, at most " + std::to_string(width));
  // Can only grow the text here, as longer text has already failed.
  bytes->resize(width, pad);
  std::copy(bytes->begin(), bytes->end(), out.begin() + static_cast<std::ptrdiff_t>(at));
  return {};
}

pc::Expected<void> PutText(std::vector<uint8_t>& out, const TextField& field, std::string_view text,
                           char pad = ' ') {
  return PutText(out, field.offset, field.width, text, field.name, pad);
}

// Trailing spaces and NULs are padding.
std::string TextAt(std::span<const uint8_t> in, std::size_t at, std::size_t width) {
  std::string_view bytes(reinterpret_cast<const char*>(in.data() + at), width);
  // The explicit length 2 keeps the NUL in the set; built from the literal alone, the view would
  // end before it and NUL padding would stay in the text.
  const std::size_t end = bytes.find_last_not_of(std::string_view(" \0", 2));
  return Cp437ToUtf8(bytes.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

std::string TextAt(std::span<const uint8_t> record, const TextField& field) {
  return TextAt(record, field.offset, field.width);
}

// Checks the form only: "99999999" passes although it is no calendar date.
bool IsDate(std::string_view date) {
  return date.size() == kDate.width &&
         std::all_of(date.begin(), date.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

pc::Expected<std::vector<uint8_t>> EncodeSauce(const SauceRecord& record, uint32_t data_bytes) {
  // An empty date is allowed and becomes eight spaces in the record.
  if (!record.date.empty() && !IsDate(record.date))
    return pc::Fail("SAUCE date \"" + record.date + "\": give eight digits, CCYYMMDD");
  // The count has a single byte in the record, so a larger one would not fit.
  if (record.comments.size() > kMostComments)
    return pc::Fail("SAUCE comments: " + std::to_string(record.comments.size()) +
                    " lines, at most " + std::to_string(kMostComments));

  std::vector<uint8_t> out;
  if (!record.comments.empty()) {
    // Three comments make 5 + 3 * 64 = 197 bytes.
    out.assign(kCommentId.size() + kCommentBytes * record.comments.size(), ' ');
    std::copy(kCommentId.begin(), kCommentId.end(), out.begin());
    for (std::size_t line = 0; line < record.comments.size(); ++line) {
      const std::string subject = "comment line " + std::to_string(line + 1);
      auto put = PutText(out, kCommentId.size() + kCommentBytes * line, kCommentBytes,
                         record.comments[line], subject);
      if (!put) return tl::unexpected(put.error());
    }
  }

  std::vector<uint8_t> sauce(kSauceBytes, 0);
  std::copy(kRecordId.begin(), kRecordId.end(), sauce.begin());
  for (const auto& [field, text] : {std::pair{kTitle, std::string_view(record.title)},
                                    std::pair{kAuthor, std::string_view(record.author)},
                                    std::pair{kGroup, std::string_view(record.group)},
                                    std::pair{kDate, std::string_view(record.date)}}) {
    auto put = PutText(sauce, field, text);
    if (!put) return tl::unexpected(put.error());
  }
  // The font name is padded with NULs, unlike the other text fields, which get spaces.
  if (auto put = PutText(sauce, kFont, kVgaFont, '\0'); !put) return tl::unexpected(put.error());
  PutWord(sauce, kFileSizeAt, data_bytes, 4);
  sauce[kDataTypeAt] = kCharacterData;
  sauce[kFileTypeAt] = kAnsiFile;
  PutWord(sauce, kColumnsAt, kTextColumns, 2);
  PutWord(sauce, kLinesAt, kTextRows, 2);
  sauce[kCommentsAt] = static_cast<uint8_t>(record.comments.size());
  // 0Dh with iCE colours, 0Ch without.
  sauce[kFlagsAt] = static_cast<uint8_t>((record.ice_colours ? kIceColoursFlag : 0) |
                                         kNinePixelLetters | kStretchedAspect);
  out.insert(out.end(), sauce.begin(), sauce.end());
  return out;
}

std::optional<FoundSauce> FindSauce(std::span<const uint8_t> file) {
  if (file.size() < kSauceBytes) return std::nullopt;
  const std::size_t record_start = file.size() - kSauceBytes;
  const auto record = file.subspan(record_start);
  if (!std::equal(kRecordId.begin(), kRecordId.end(), record.begin())) return std::nullopt;

  FoundSauce found;
  found.record.title = TextAt(record, kTitle);
  found.record.author = TextAt(record, kAuthor);
  found.record.group = TextAt(record, kGroup);
  found.record.date = TextAt(record, kDate);
  found.record.ice_colours = (record[kFlagsAt] & kIceColoursFlag) != 0;
  found.data_type = record[kDataTypeAt];
  found.file_type = record[kFileTypeAt];
  found.columns = static_cast<int>(WordAt(record, kColumnsAt, 2));
  found.lines = static_cast<int>(WordAt(record, kLinesAt, 2));
  found.font = TextAt(record, kFont);
  // Holds unless a comment block is found below, which moves it back.
  found.start = record_start;

  const std::size_t comments = record[kCommentsAt];
  const std::size_t block_bytes = kCommentId.size() + kCommentBytes * comments;
  // Without the size test the unsigned subtraction below could wrap. In a 200-byte file the record
  // starts at 72: one comment needs 69 bytes and gives a block start of 3, while two need 133 and
  // are ignored.
  if (comments > 0 && block_bytes <= record_start) {
    const std::size_t block_start = record_start - block_bytes;
    const auto block = file.subspan(block_start, block_bytes);
    if (std::equal(kCommentId.begin(), kCommentId.end(), block.begin())) {
      for (std::size_t line = 0; line < comments; ++line)
        found.record.comments.push_back(
            TextAt(block, kCommentId.size() + kCommentBytes * line, kCommentBytes));
      found.start = block_start;
    }
  }
  return found;
}

}  // namespace formats
