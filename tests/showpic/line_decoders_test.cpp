// The two line decoders agree: the viewer's, which writes into emulated memory, and the shared
// one in formats/ that the tools and the extract use, run over the same coded lines.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "formats/showpic/line_coding.hpp"
#include "tests/support/viewer_run.hpp"

namespace {

namespace f = showpic::field;
using Bytes = std::vector<uint8_t>;
using testing_support::ViewerRun;

struct Decoded {
  Bytes lines;                  // every line's bytes, one after the other
  std::vector<uint16_t> codes;  // code bytes each line read, 16 bits wide as the viewer counts
};

// The viewer's decoder, line after line from the start of the picture data, each line written
// at its own place in free memory.
Decoded ByTheViewer(const Bytes& coded, uint16_t line_bytes, int lines) {
  formats::ShowpicBuilder builder;
  builder.SetPictureData(coded);
  ViewerRun run(" /VGA", "vga", builder);
  showpic::Viewer& viewer = *run.viewer;
  viewer.SetWord(f::kLineBytes, line_bytes);
  viewer.SetWord(f::kCopyWidth, line_bytes);
  // The data from offset 0 of their own segment, so that 64 KiB of codes do not wrap.
  pc::FarPtr source{static_cast<uint16_t>(viewer.segment() + showpic::kPictureDataOffset / 16), 0};
  constexpr uint16_t kFreeSegment = 0x9000;
  Decoded out;
  for (int y = 0; y < lines; ++y) {
    const pc::FarPtr destination{kFreeSegment, static_cast<uint16_t>(y * line_bytes)};
    viewer.SetWord(f::kSourceAdvance, 0);
    const uint16_t before = source.offset;
    showpic::DecodeRleLine(viewer, source, destination);
    EXPECT_EQ(viewer.Word(f::kSourceAdvance), static_cast<uint16_t>(source.offset - before))
        << "line " << y << ": sourceAdvance counts the code bytes";
    out.codes.push_back(static_cast<uint16_t>(source.offset - before));
    for (uint16_t x = 0; x < line_bytes; ++x)
      out.lines.push_back(run.machine->memory().Read8(destination.Plus(x)));
  }
  return out;
}

template <typename Position>
Decoded ByTheSharedDecoder(const Bytes& coded, uint16_t line_bytes, int lines) {
  formats::SpanCodes codes(coded);
  Decoded out;
  for (int y = 0; y < lines; ++y) {
    Bytes line(line_bytes, 0);
    const formats::RleLineRead read =
        formats::DecodeRleCodes<Position>(codes, line, showpic::MaxCodeBytesForLine(line_bytes));
    EXPECT_NE(read.end, formats::RleLineEnd::kCodesEnded) << "line " << y << ": the case is short";
    out.codes.push_back(static_cast<uint16_t>(read.consumed));
    out.lines.insert(out.lines.end(), line.begin(), line.end());
  }
  return out;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// A line of 4 whose codes reach its end only after 80 bytes of count-0 runs, past what any
// real line of 4 needs (twice its length and the spare): both cut it at the same code.
Bytes Endless() {
  Bytes codes;
  for (int i = 0; i < 40; ++i) codes.insert(codes.end(), {0xC0, 0x77});
  return Join({codes, {0xC1, 0x05, 0x06, 0x07, 0x08}});
}

TEST(LineDecoders, TheViewerAndTheSharedDecoderReadCodesAlike) {
  struct Case {
    std::string name;
    Bytes coded;
    uint16_t line_bytes;
    int lines;
  };
  const Case cases[] = {
      {"literals", {1, 2, 3, 4, 5, 6}, 3, 2},
      {"run ending on the line's end", {0xC3, 7, 0xC2, 8, 9}, 3, 2},
      {"run cut at the line's end; the next line starts after its value",
       {1, 2, 0xFF, 0x77, 0xC3, 0x11, 5},
       4,
       2},
      {"run of 63 filling its line", {0xFF, 0x42, 0xFF, 0x43}, 63, 2},
      {"run of 63 in a line of 1", {0xFF, 0x42, 0xC1, 0xC9}, 1, 2},
      {"high bytes as runs of one", {0xC1, 0xC5, 0xC1, 0xFF, 0xC2, 0xC0}, 2, 2},
      {"count 0 stands for nothing, at a line's start and inside it",
       {0xC0, 0x99, 1, 0xC0, 0x55, 2, 0xC0, 0x00, 0xC2, 3},
       2,
       2},
      {"a line of 0 bytes reads one code: a literal or a whole run",
       {0x10, 0xC5, 0x20, 0xC0, 0x30, 0x40},
       0,
       4},
      {"count 0 before a line of 0 ends", {0xC0, 0x30, 0xC0, 0x31}, 0, 2},
      {"codes after a run cut in the line before",
       {0xC9, 0xA5, 0x11, 0xC3, 0x80, 0x42, 0x42},
       2,
       3},
      {"codes past twice the line's length and the spare: cut there", Endless(), 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Decoded viewer = ByTheViewer(c.coded, c.line_bytes, c.lines);
    for (const Decoded& shared : {ByTheSharedDecoder<std::size_t>(c.coded, c.line_bytes, c.lines),
                                  ByTheSharedDecoder<int16_t>(c.coded, c.line_bytes, c.lines)}) {
      EXPECT_EQ(shared.lines, viewer.lines);
      EXPECT_EQ(shared.codes, viewer.codes);
    }
  }
  EXPECT_EQ(ByTheViewer(Endless(), 4, 1).codes,
            std::vector<uint16_t>{showpic::MaxCodeBytesForLine(4)});
}

}  // namespace
