#pragma once
// The showpic line coding: PCX run-length codes applied to each line, or each plane line, on
// its own. A code byte C0h-FFh is a run (count = low 6 bits, the next byte is the value); any
// other byte stands for itself. No run crosses the end of a line or plane line.
//
// The encoder writes runs for every stretch of two or more equal bytes, at most 63 a code, and
// for every byte of C0h or more (a run of 1 when it stands alone); the other single bytes are
// literals. The decoder reads as the viewer does and is meant for tests and tools.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace formats {

inline constexpr int kMaxRunLength = 63;

// Codes one line or plane line.
std::vector<uint8_t> EncodeRleLine(std::span<const uint8_t> line);

// Codes `data` cut into pieces of `piece_bytes` each (lines, or plane lines), every piece on
// its own; a shorter last piece is coded as it is. A `piece_bytes` of 0 codes nothing.
std::vector<uint8_t> EncodeRleLines(std::span<const uint8_t> data, std::size_t piece_bytes);

struct DecodedLine {
  std::vector<uint8_t> bytes;  // line_bytes of them, fewer when the codes ran out
  std::size_t consumed = 0;    // code bytes read
};

// Decodes one line or plane line of `line_bytes` bytes from the start of `coded`. Like the
// viewer it reads whole codes until the line is full, at least one code: a run passing the
// line's end is cut there (its rest is dropped), and a run of count 0 (C0h) consumes its two
// bytes and outputs nothing. A run whose value byte is missing consumes its code byte only.
DecodedLine DecodeRleLine(std::span<const uint8_t> coded, std::size_t line_bytes);

// Decodes `pieces` lines or plane lines of `piece_bytes` each, one after the other.
DecodedLine DecodeRleLines(std::span<const uint8_t> coded, std::size_t piece_bytes,
                           std::size_t pieces);

}  // namespace formats
