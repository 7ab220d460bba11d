// The scroller: reads the scroll script up to its next glyph, puts that glyph in the
// buffer's margin, shifts the buffer as one flat run of bytes, and after the retrace wait
// draws the visible part along the row and column tables and streams the colour ranges.
//
// Arithmetic widths are those of the data: 8-bit pixelCount and threshold, 16-bit
// scriptPos, signed 16-bit scrollSpeed and lastRange, a 16-bit buffer size T.

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "formats/intro/script_commands.hpp"
#include "intro/intro.hpp"

namespace intro {

namespace f = field;

namespace {

constexpr uint32_t kMaxReadsForOneGlyph = 65536;
constexpr pc::FarPtr kScreen{0xA000, 0x0000};

// Every byte the script gives, command, parameter or glyph, counts against the limit.
class ScriptReader {
 public:
  explicit ScriptReader(Intro& intro) : intro_(intro) {}
  uint8_t Next() {
    if (++reads_ > kMaxReadsForOneGlyph)
      intro_.pc().HaltOnBadData("the scroll script gave no glyph byte in " +
                                std::to_string(kMaxReadsForOneGlyph) +
                                " reads; the intro cannot go on");
    const uint16_t pos = static_cast<uint16_t>(intro_.Word(f::kScriptPos) + 1);
    intro_.SetWord(f::kScriptPos, pos);
    return intro_.Byte(f::kScrollScript, pos);
  }

 private:
  Intro& intro_;
  uint32_t reads_ = 0;
};

uint16_t BufferBytesInUse(Intro& intro) {
  const uint32_t w = intro.Word(f::kScrollColumns), g = intro.Word(f::kGlyphWidth);
  return static_cast<uint16_t>((w + g) * intro.Word(f::kScrollRows));
}

// A scroller geometry far outside the format would make every frame do billions of steps.
// The screen and the buffer are 64 KiB each, so a frame that draws, or a glyph that puts,
// more than 65,536 bytes only goes over the same bytes again: rows beyond that are not
// drawn. Within the format a frame draws at most 32,000.
constexpr uint32_t kMaxDrawnPixels = 65536;
constexpr uint32_t kMaxGlyphBytes = 65536;

// Columns c..c+count-1 that the screen holds side by side from `offset` on.
struct ColumnRun {
  uint16_t offset, first, count;
};
// Tables broken into more runs than this are drawn a pixel at a time.
constexpr std::size_t kMostColumnRuns = 256;

uint16_t Word(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// The runs of side-by-side columns in the column offset table, in column order: how many,
// or 0 when they do not fit in `runs`.
std::size_t FindColumnRuns(std::span<const uint8_t> offsets,
                           std::array<ColumnRun, kMostColumnRuns>& runs) {
  const std::size_t columns = offsets.size() / 2;
  std::size_t found = 0;
  for (std::size_t c = 0; c < columns;) {
    if (found == runs.size()) return 0;
    const uint16_t start = Word(&offsets[2 * c]);
    std::size_t end = c + 1;
    while (end < columns && Word(&offsets[2 * end]) == static_cast<uint16_t>(start + (end - c)))
      ++end;
    runs[found++] = {start, static_cast<uint16_t>(c), static_cast<uint16_t>(end - c)};
    c = end;
  }
  return found;
}

uint16_t RowsWithin(Intro& intro, uint16_t rows, uint16_t row_bytes, uint32_t budget) {
  if (row_bytes == 0) return 0;  // rows of no bytes move nothing: skipping them is the same
  if (uint32_t{rows} * row_bytes <= budget) return rows;
  const auto held = static_cast<uint16_t>(std::max<uint32_t>(1, budget / row_bytes));
  intro.pc().Warn("scroller-size", "the scroller is " + std::to_string(row_bytes) +
                                       " pixels wide and " + std::to_string(rows) +
                                       " rows high, far outside the format; " +
                                       std::to_string(held) + " rows are drawn");
  return held;
}

// A range whose end does not lie past its start covers nothing: it is neither streamed nor
// rotated (such a range only comes from data outside the format).
bool RangeIsEmpty(Intro& intro, uint32_t k) {
  return intro.Word(f::kRangeEnd3, k) <= intro.Word(f::kRangeStart3, k);
}

void ChangeSpeed(Intro& intro, int delta) {
  const int speed = intro.SignedWord(f::kScrollSpeed);
  const int limit = BufferBytesInUse(intro);
  const int changed = speed + delta;
  // A speed already outside 0..T came with the file and plays as it would have; a change
  // that would leave the range is not made.
  if (speed >= 0 && speed <= limit && (changed < 0 || changed > limit)) {
    intro.pc().Warn("scroll-speed", "the scroll script takes scrollSpeed to " +
                                        std::to_string(changed) + ", outside 0.." +
                                        std::to_string(limit) + "; kept at " +
                                        std::to_string(speed));
    return;
  }
  intro.SetWord(f::kScrollSpeed, static_cast<uint16_t>(changed));
}

void DefineRange(Intro& intro, ScriptReader& script) {
  const uint8_t a = script.Next(), b = script.Next(), c = script.Next();
  const int16_t last = intro.SignedWord(f::kLastRange);
  if (last >= kMaxRanges - 1 && last < kMaxRanges) {
    intro.pc().Warn("range-count", "the scroll script defines a " + std::to_string(kMaxRanges + 1) +
                                       "st colour range; it is ignored");
    return;
  }
  const uint16_t k = static_cast<uint16_t>(last + 1);
  intro.SetWord(f::kLastRange, k);
  intro.SetWord(f::kRangeDacStart, a, k);
  intro.SetWord(f::kRangeStart3, static_cast<uint16_t>(3 * a), k);
  intro.SetWord(f::kRangeEnd3, static_cast<uint16_t>(3 * b), k);
  intro.SetWord(f::kRangeBytes, static_cast<uint16_t>(3 * b - 3 * a), k);
  intro.SetWord(f::kRangeDelay, c, k);
  intro.SetWord(f::kRangeCountdown, 0, k);
  if (a >= b)
    intro.pc().Warn("empty-range", "the scroll script defines a colour range from entry " +
                                       std::to_string(a) + " to " + std::to_string(b) +
                                       ", which covers nothing; it stays still");
}

// Both removals: false (after a warning) when no range is defined.
bool RangeToRemove(Intro& intro) {
  if (intro.SignedWord(f::kLastRange) >= 0) return true;
  intro.pc().Warn("range-removal",
                  "the scroll script removes a colour range while none is defined; ignored");
  return false;
}

void RemoveRangeRestore(Intro& intro) {
  if (!RangeToRemove(intro)) return;
  const uint16_t k = intro.Word(f::kLastRange);
  if (!RangeIsEmpty(intro, k)) {
    const uint16_t start3 = intro.Word(f::kRangeStart3, k), bytes = intro.Word(f::kRangeBytes, k);
    intro.memory().Copy(intro.At(f::kPicturePalette, start3), intro.At(f::kCurrentPalette, start3),
                        bytes);
    intro.pc().WriteDacRun(static_cast<uint8_t>(intro.Word(f::kRangeDacStart, k)), bytes,
                           intro.At(f::kCurrentPalette, start3));
  }
  intro.SetWord(f::kLastRange, static_cast<uint16_t>(k - 1));
}

void RemoveRange(Intro& intro) {
  if (!RangeToRemove(intro)) return;
  intro.SetWord(f::kLastRange, static_cast<uint16_t>(intro.Word(f::kLastRange) - 1));
}

void CopyPalette(Intro& intro, ScriptReader& script) {
  const uint8_t a = script.Next();
  intro.SetWord(f::kCopyStart3, static_cast<uint16_t>(3 * a));
  const uint8_t b = script.Next();
  intro.SetWord(f::kCopyEnd3, static_cast<uint16_t>(3 * b));
  const uint8_t c = script.Next();
  intro.SetWord(f::kCopyDest, c);
  intro.SetWord(f::kCopyDest3, static_cast<uint16_t>(3 * c));
  intro.SetWord(f::kCopyBytes, static_cast<uint16_t>(3 * b - 3 * a));
  if (a >= b) {
    intro.pc().Warn("empty-copy", "the scroll script copies palette entries " + std::to_string(a) +
                                      " to " + std::to_string(b) +
                                      ", which is none; nothing copied");
    return;
  }
  uint16_t bytes = intro.Word(f::kCopyBytes);
  const uint16_t dest3 = intro.Word(f::kCopyDest3);
  if (dest3 + bytes > 768) {
    intro.pc().Warn("copy-past-end", "the scroll script copies " + std::to_string(b - a) +
                                         " palette entries to entry " + std::to_string(c) +
                                         ", past entry 255; the copy stops there");
    bytes = static_cast<uint16_t>(768 - dest3);
  }
  intro.memory().Copy(intro.At(f::kPicturePalette, intro.Word(f::kCopyStart3)),
                      intro.At(f::kCurrentPalette, dest3), bytes);
  intro.pc().WriteDacRun(c, bytes, intro.At(f::kCurrentPalette, dest3));
}

}  // namespace

uint8_t ReadScript(Intro& intro) {
  using enum ScriptCommand;
  ScriptReader script(intro);
  for (;;) {
    const uint8_t byte = script.Next();
    if (byte <= kLastPlainGlyph) return byte;
    switch (static_cast<ScriptCommand>(byte)) {
      case kRestart:
        intro.SetWord(f::kScriptPos, 0xFFFF);
        break;
      case kSpeedDown:
        ChangeSpeed(intro, -1);
        break;
      case kSpeedUp:
        ChangeSpeed(intro, +1);
        break;
      case kDefineRange:
        DefineRange(intro, script);
        break;
      case kRemoveRangeRestore:
        RemoveRangeRestore(intro);
        break;
      case kRemoveRange:
        RemoveRange(intro);
        break;
      case kCopyPalette:
        CopyPalette(intro, script);
        break;
      default:
        return byte;  // every other value is a glyph byte
    }
  }
}

void InsertGlyph(Intro& intro, uint8_t glyph) {
  intro.SetByte(f::kPixelCount, 0);
  const uint16_t w = intro.Word(f::kScrollColumns), g = intro.Word(f::kGlyphWidth);
  const uint16_t rows = RowsWithin(intro, intro.Word(f::kScrollRows), g, kMaxGlyphBytes);
  pc::FarPtr source = intro.GlyphSheetOrigin().Plus(intro.Word(f::kGlyphOffsets, glyph));
  pc::FarPtr target = intro.At(f::kScrollBuffer, w);
  for (uint16_t r = 0; r < rows; ++r) {
    intro.memory().Copy(source, target, g);
    target = target.Plus(static_cast<uint16_t>(g + w));
    source = source.Plus(kGlyphSheetRowBytes);
  }
}

void ShiftScrollBuffer(Intro& intro) {
  const uint16_t in_use = BufferBytesInUse(intro);
  const uint16_t speed = intro.Word(f::kScrollSpeed);
  intro.memory().Copy(intro.At(f::kScrollBuffer, speed), intro.At(f::kScrollBuffer),
                      static_cast<uint16_t>(in_use - speed));
  intro.SetByte(f::kPixelCount, static_cast<uint8_t>(intro.Byte(f::kPixelCount) + speed));
}

void DrawScroller(Intro& intro) {
  pc::Memory& memory = intro.memory();
  const uint16_t w = intro.Word(f::kScrollColumns), g = intro.Word(f::kGlyphWidth);
  const uint16_t rows = RowsWithin(intro, intro.Word(f::kScrollRows), w, kMaxDrawnPixels);
  // The draw writes only the screen, so the tables and the buffer it reads stay as they
  // are: where they lie unwrapped in memory and the screen is mapped directly, the same
  // bytes are moved without going through the address decoding for each one.
  const uint32_t buffer_span = static_cast<uint32_t>(w + g) * rows;
  const auto buffer = memory.PlainBytes(intro.At(f::kScrollBuffer), buffer_span);
  const auto columns = memory.PlainBytes(intro.At(f::kColumnOffsets), 2u * w);
  const auto steps = memory.PlainBytes(intro.At(f::kRowSteps), 2u * rows);
  pc::DirectVideoWriter screen = memory.DirectVideoSegment(kScreen.segment);
  if (!buffer.empty() && !columns.empty() && !steps.empty() && screen.available()) {
    // Neighbouring columns mostly lie side by side on the screen: each such run of columns
    // goes as one copy a row. Runs are put in column order, so where columns overlap the
    // later one wins, as pixel by pixel.
    std::array<ColumnRun, kMostColumnRuns> runs;
    const std::size_t run_count = FindColumnRuns(columns, runs);
    uint16_t row_base = 0;
    const uint8_t* read = buffer.data();
    if (run_count > 0) {
      const std::span<const ColumnRun> found(runs.data(), run_count);
      for (uint16_t r = 0; r < rows; ++r, read += w + g) {
        row_base = static_cast<uint16_t>(row_base + Word(&steps[2 * r]));
        for (const ColumnRun& run : found)
          screen.PutRun(static_cast<uint16_t>(run.offset + row_base), read + run.first, run.count);
      }
      return;
    }
    for (uint16_t r = 0; r < rows; ++r, read += w + g) {
      row_base = static_cast<uint16_t>(row_base + Word(&steps[2 * r]));
      const uint8_t* column = columns.data();
      for (uint16_t c = 0; c < w; ++c, column += 2)
        screen.Put(static_cast<uint16_t>(Word(column) + row_base), read[c]);
    }
    return;
  }
  uint16_t row_base = 0;
  pc::FarPtr read = intro.At(f::kScrollBuffer);
  for (uint16_t r = 0; r < rows; ++r) {
    row_base = static_cast<uint16_t>(row_base + intro.Word(f::kRowSteps, r));
    pc::FarPtr column_offset = intro.At(f::kColumnOffsets);
    for (uint16_t c = 0; c < w; ++c) {
      const uint16_t offset = static_cast<uint16_t>(memory.Read16(column_offset) + row_base);
      memory.Write8(kScreen.Plus(offset), memory.Read8(read));
      read = read.Plus(1);
      column_offset = column_offset.Plus(2);
    }
    read = read.Plus(g);
  }
}

int LastRangeWithinArrays(Intro& intro) {
  const int16_t last = intro.SignedWord(f::kLastRange);
  if (last < kMaxRanges) return last;
  // More than the range arrays hold would read the fields behind them, up to 32,768 times.
  const std::string held = std::to_string(kMaxRanges);
  intro.pc().Warn("range-arrays", "lastRange is " + std::to_string(last) + ", past the " + held +
                                      " colour ranges there are; the first " + held + " are used");
  return kMaxRanges - 1;
}

void StreamRanges(Intro& intro) {
  const int last = LastRangeWithinArrays(intro);
  for (int k = 0; k <= last; ++k) {
    const auto range = static_cast<uint32_t>(k);
    if (RangeIsEmpty(intro, range)) continue;
    intro.pc().WriteDacRun(static_cast<uint8_t>(intro.Word(f::kRangeDacStart, range)),
                           intro.Word(f::kRangeBytes, range),
                           intro.At(f::kCurrentPalette, intro.Word(f::kRangeStart3, range)));
  }
}

void ScrollerFrame(Intro& intro) {
  const int16_t speed = intro.SignedWord(f::kScrollSpeed);
  const uint8_t threshold = static_cast<uint8_t>(intro.Word(f::kGlyphWidth) - 1);
  if (speed == 0 || intro.Byte(f::kPixelCount) >= threshold) InsertGlyph(intro, ReadScript(intro));
  ShiftScrollBuffer(intro);
  intro.pc().WaitRetraceStart();
  DrawScroller(intro);
  StreamRanges(intro);
}

}  // namespace intro
