/*
 * Packs bytes into run-length codes and unpacks them again, a line at a time. The plural functions
 * cut their input into pieces and call the single-line ones, so a run ends with its piece.
 * Decoding goes through DecodeRleCodes, and the count of code bytes consumed tells where the next
 * piece starts.
 */
#include "formats/showpic/line_coding.hpp"

#include <algorithm>

namespace formats {

std::vector<uint8_t> EncodeRleLine(std::span<const uint8_t> line) {
  std::vector<uint8_t> coded;
  coded.reserve(line.size() + line.size() / 4 + 2);
  std::size_t at = 0;
  while (at < line.size()) {
    const uint8_t value = line[at];
    std::size_t run = 1;
    while (at + run < line.size() && line[at + run] == value && run < kMaxRunLength) ++run;
    // A lone 05h stays as it is, a lone C5h becomes C1h C5h, and 70 bytes of 05h become FFh 05h
    // C7h 05h.
    if (run == 1 && !showpic::IsRunCode(value)) {
      coded.push_back(value);
    } else {
      coded.push_back(static_cast<uint8_t>(showpic::kRunFlag | run));
      coded.push_back(value);
    }
    at += run;
  }
  return coded;
}

std::vector<uint8_t> EncodeRleLines(std::span<const uint8_t> data, std::size_t piece_bytes) {
  std::vector<uint8_t> coded;
  if (piece_bytes == 0) return coded;
  for (std::size_t at = 0; at < data.size(); at += piece_bytes) {
    const auto piece = EncodeRleLine(data.subspan(at, std::min(piece_bytes, data.size() - at)));
    coded.insert(coded.end(), piece.begin(), piece.end());
  }
  return coded;
}

DecodedLine DecodeRleLine(std::span<const uint8_t> coded, std::size_t line_bytes) {
  DecodedLine out;
  out.bytes.assign(line_bytes, 0);
  const RleLineRead read = DecodeRleCodes(SpanCodes(coded), out.bytes);
  // Cuts off the zeros the codes never reached, so a short result shows that they ran out.
  out.bytes.resize(read.filled);
  out.consumed = read.consumed;
  return out;
}

DecodedLine DecodeRleLines(std::span<const uint8_t> coded, std::size_t piece_bytes,
                           std::size_t pieces) {
  DecodedLine out;
  for (std::size_t i = 0; i < pieces; ++i) {
    const DecodedLine piece = DecodeRleLine(coded.subspan(out.consumed), piece_bytes);
    out.bytes.insert(out.bytes.end(), piece.bytes.begin(), piece.bytes.end());
    out.consumed += piece.consumed;
    if (piece.bytes.size() < piece_bytes) break;  // the codes ran out
  }
  return out;
}

}  // namespace formats
