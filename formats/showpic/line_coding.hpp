#pragma once
// The showpic line coding: PCX run-length codes applied to each line, or each plane line, on
// its own (the code bytes are in showpic/viewer_layout.hpp). No run crosses the end of a line
// or plane line.
//
// The encoder writes runs for every stretch of two or more equal bytes, at most 63 a code, and
// for every byte of C0h or more (a run of 1 when it stands alone); the other single bytes are
// literals. The decoder reads as the viewer does; it serves the tools, the extract and the
// tests, while the viewer engine keeps its own, which writes into display memory.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

#include "formats/showpic/viewer_layout.hpp"

namespace formats {

inline constexpr int kMaxRunLength = showpic::kRunCountMask;

// Codes one line or plane line.
std::vector<uint8_t> EncodeRleLine(std::span<const uint8_t> line);

// Codes `data` cut into pieces of `piece_bytes` each (lines, or plane lines), every piece on
// its own; a shorter last piece is coded as it is. A `piece_bytes` of 0 codes nothing.
std::vector<uint8_t> EncodeRleLines(std::span<const uint8_t> data, std::size_t piece_bytes);

// ---- Decoding -----------------------------------------------------------------------------

enum class RleLineEnd : uint8_t {
  kFull,        // the codes passed every position of the line
  kCodesEnded,  // the codes ran out before
  kCodeLimit,   // max_code_bytes were read before
};

struct RleLineRead {
  RleLineEnd end = RleLineEnd::kFull;
  std::size_t consumed = 0;  // code bytes read
  std::size_t filled = 0;    // bytes of the line, from its start, that the codes reached
};

// Decodes one line or plane line into `line`, reading code bytes from `next_code()` (an
// std::optional<uint8_t>, empty when the codes end). Like the viewer it reads whole codes
// until the line's positions are passed, at least one code: a run passing the line's end is
// cut there (its rest is dropped), and a run of count 0 (C0h) consumes its two bytes and
// outputs nothing. A run whose value byte is missing consumes its code byte only. After each
// code it stops once `max_code_bytes` were read. Bytes the codes do not reach are left as
// they are.
//
// `Position` counts the positions: std::size_t for a line of any length, or int16_t to count
// in the viewer's signed word, which a run passing position 32,767 turns negative; the line
// then fills again from its start once the count is back at 0 (the viewer writes outside the
// line meanwhile; this keeps to it).
template <typename Position = std::size_t, typename NextCode>
RleLineRead DecodeRleCodes(NextCode&& next_code, std::span<uint8_t> line,
                           std::size_t max_code_bytes = std::numeric_limits<std::size_t>::max()) {
  const auto end = static_cast<Position>(line.size());
  Position position = 0;
  RleLineRead read;
  auto in_line = [&] {
    if constexpr (std::is_signed_v<Position>) {
      if (position < 0) return false;
    }
    return position < end;
  };
  auto put = [&](uint8_t value) {
    if (in_line()) line[static_cast<std::size_t>(position)] = value;
    position = static_cast<Position>(position + 1);
  };
  auto finish = [&](RleLineEnd how) {
    read.end = how;
    read.filled = how == RleLineEnd::kFull ? line.size()
                  : in_line()              ? static_cast<std::size_t>(position)
                                           : 0;
    return read;
  };
  for (;;) {
    const std::optional<uint8_t> code = next_code();
    if (!code) return finish(RleLineEnd::kCodesEnded);
    ++read.consumed;
    if (showpic::IsRunCode(*code)) {
      const std::optional<uint8_t> value = next_code();
      if (!value) return finish(RleLineEnd::kCodesEnded);
      ++read.consumed;
      for (int i = 0; i < showpic::RunCount(*code); ++i) put(*value);
    } else {
      put(*code);
    }
    if (!(position < end)) return finish(RleLineEnd::kFull);
    if (read.consumed >= max_code_bytes) return finish(RleLineEnd::kCodeLimit);
  }
}

// Code bytes from a span for DecodeRleCodes, read one after the other across lines; the
// codes end with the span.
class SpanCodes {
 public:
  explicit SpanCodes(std::span<const uint8_t> coded) : coded_(coded) {}
  std::optional<uint8_t> operator()() {
    if (at_ >= coded_.size()) return std::nullopt;
    return coded_[at_++];
  }
  bool ended() const { return at_ >= coded_.size(); }

 private:
  std::span<const uint8_t> coded_;
  std::size_t at_ = 0;
};

struct DecodedLine {
  std::vector<uint8_t> bytes;  // line_bytes of them, fewer when the codes ran out
  std::size_t consumed = 0;    // code bytes read
};

// Decodes one line or plane line of `line_bytes` bytes from the start of `coded`.
DecodedLine DecodeRleLine(std::span<const uint8_t> coded, std::size_t line_bytes);

// Decodes `pieces` lines or plane lines of `piece_bytes` each, one after the other.
DecodedLine DecodeRleLines(std::span<const uint8_t> coded, std::size_t piece_bytes,
                           std::size_t pieces);

}  // namespace formats
