// The viewer's run, and the drawing: every picture line (or plane line, through the map
// mask) goes from the picture data straight into display memory, copied or run-length
// decoded, clipped at the screen's width. The source pointer is normalised after every
// line, so the picture data may pass 64 KiB.

#include <algorithm>

#include "showpic/viewer.hpp"

namespace showpic {

namespace f = field;

namespace {

bool IsBytePerPixelLine(int16_t depth) {
  return depth == 1 || depth > 4;
}

uint8_t Next(Viewer& viewer, pc::FarPtr& source) {
  const uint8_t b = viewer.memory().Read8(source);
  source = source.Plus(1);
  return b;
}

}  // namespace

void DecodeRleLine(Viewer& viewer, pc::FarPtr& source, pc::FarPtr destination) {
  pc::Memory& memory = viewer.memory();
  const int16_t copy_width = viewer.SignedWord(f::kCopyWidth);
  const int16_t line_bytes = viewer.SignedWord(f::kLineBytes);
  uint16_t advance = viewer.Word(f::kSourceAdvance);
  int16_t position = 0;
  uint32_t consumed = 0;
  auto put = [&](uint8_t value) {
    if (position < copy_width)
      memory.Write8(destination.Plus(static_cast<uint16_t>(position)), value);
    position = static_cast<int16_t>(position + 1);
  };
  const uint32_t most_codes = MaxCodeBytesForLine(line_bytes);
  for (;;) {
    const uint8_t code = Next(viewer, source);
    ++advance;
    ++consumed;
    if (IsRunCode(code)) {
      // A count of 0 (C0h) takes its value byte like any run and stands for nothing.
      const uint8_t value = Next(viewer, source);
      ++advance;
      ++consumed;
      for (int i = 0; i < RunCount(code); ++i) put(value);
    } else {
      put(code);
    }
    if (!(position < line_bytes)) break;
    if (consumed >= most_codes) {
      viewer.pc().Warn("endless-line",
                       "a picture line's codes run on past twice its length without reaching "
                       "its end; the line is cut there");
      break;
    }
  }
  viewer.SetWord(f::kSourceAdvance, advance);
}

void CopyLine(Viewer& viewer, pc::FarPtr& source, pc::FarPtr destination) {
  if (viewer.Word(f::kCompression) == kCompressionRle) {
    DecodeRleLine(viewer, source, destination);
    return;
  }
  const int16_t copy_width = viewer.SignedWord(f::kCopyWidth);
  for (int16_t i = 0; i < copy_width; ++i)
    viewer.memory().Write8(destination.Plus(static_cast<uint16_t>(i)),
                           viewer.memory().Read8(source.Plus(static_cast<uint16_t>(i))));
  source = source.Plus(viewer.Word(f::kLineBytes));
}

void RenderPicture(Viewer& viewer) {
  pc::Pc& pc = viewer.pc();
  const int16_t depth = viewer.SignedWord(f::kDepth);
  const int16_t screen_bytes = viewer.SignedWord(f::kScreenBytesPerLine);
  uint16_t remaining = viewer.Word(f::kHeight);
  // A picture of no lines shows none (the loop would otherwise take 0 as 65,536 lines).
  if (remaining == 0) return;

  viewer.SetWord(f::kSourceOffset, viewer.Word(f::kDataOffset));
  viewer.SetWord(f::kSourceSegment, viewer.segment());
  viewer.SetWord(f::kLineIndex, 0);
  const uint16_t bytes_per_line = viewer.Word(f::kBytesPerLine);
  viewer.SetWord(f::kLineBytes, bytes_per_line);
  viewer.SetWord(f::kSourceAdvance, bytes_per_line);
  viewer.SetWord(f::kCopyWidth, static_cast<uint16_t>(std::min<int16_t>(
                                    static_cast<int16_t>(bytes_per_line), screen_bytes)));
  if (!IsBytePerPixelLine(depth)) {
    const uint16_t line_bytes =
        static_cast<uint16_t>(static_cast<uint16_t>(viewer.Word(f::kWidth) + 7) >> 3);
    viewer.SetWord(f::kLineBytes, line_bytes);
    viewer.SetWord(f::kCopyWidth, static_cast<uint16_t>(std::min<int16_t>(
                                      static_cast<int16_t>(line_bytes), screen_bytes)));
    // A depth below 1 is drawn as four planes (the masks go 1, 2, 4, 8); its stored lines
    // advance by four plane lines, not by a negative count of them. The hosts' check of the
    // file says so before the run.
    const int planes = depth < 1 ? 4 : depth;
    viewer.SetWord(f::kSourceAdvance, static_cast<uint16_t>(planes * line_bytes));
  }

  for (;;) {
    const uint16_t line = viewer.Word(f::kLineIndex);
    if (line >= viewer.Word(f::kScreenLines)) return;
    pc::FarPtr source{viewer.Word(f::kSourceSegment), viewer.Word(f::kSourceOffset)};
    const pc::FarPtr destination{viewer.Word(f::kVideoSegment), viewer.Word(f::kLineTable, line)};
    if (viewer.Word(f::kCompression) == kCompressionRle) viewer.SetWord(f::kSourceAdvance, 0);
    if (IsBytePerPixelLine(depth)) {
      CopyLine(viewer, source, destination);
    } else {
      pc.SetMapMask(1);
      CopyLine(viewer, source, destination);
      pc.SetMapMask(2);
      CopyLine(viewer, source, destination);
      if (depth != 2) {
        pc.SetMapMask(4);
        CopyLine(viewer, source, destination);
        if (depth != 3) {
          pc.SetMapMask(8);
          CopyLine(viewer, source, destination);
        }
      }
      pc.SetMapMask(0x0F);
    }
    const uint16_t offset = viewer.Word(f::kSourceOffset);
    viewer.SetWord(f::kSourceSegment,
                   static_cast<uint16_t>(viewer.Word(f::kSourceSegment) + (offset >> 4)));
    viewer.SetWord(f::kSourceOffset,
                   static_cast<uint16_t>((offset & 0x0F) + viewer.Word(f::kSourceAdvance)));
    viewer.SetWord(f::kLineIndex, static_cast<uint16_t>(line + 1));
    if (--remaining == 0) return;
  }
}

void ViewerMain(Viewer& viewer) {
  SelectAdapter(viewer);
  if (!SetDisplayMode(viewer)) {
    viewer.Print(f::kWrongAdapterMessage);
    viewer.pc().ExitProgram(2);
  }
  RenderPicture(viewer);
  viewer.pc().ReadKey();
  RestoreTextMode(viewer);
  viewer.pc().ExitProgram(0);
}

}  // namespace showpic
