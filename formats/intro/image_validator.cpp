/*
 * Reads an intro's fields and collects every broken limit as a problem instead of stopping at the
 * first. ValidateIntroImage makes a Checker for one run. The geometry is read first, because the
 * glyph and script checks calculate with its rows, width and buffer size. The script is then
 * walked as a small simulation of speed and range count, and problems found there carry the script
 * byte they arose at. The effect and exit checks come last and carry no script byte.
 */
#include "formats/intro/image_validator.hpp"

#include <algorithm>
#include <cstdlib>

#include "formats/field_view.hpp"
#include "formats/intro/effects.hpp"
#include "formats/intro/intro_layout.hpp"
#include "formats/intro/script_commands.hpp"
#include "platform/hex.hpp"

namespace intro {

namespace f = field;

namespace {

std::string N(long value) {
  return std::to_string(value);
}

class Checker {
 public:
  explicit Checker(std::span<const uint8_t> module) : image_(formats::ViewModule(module)) {}

  // Meant for one call per Checker: the problem list is moved out at the end, and the glyph marks
  // stay set.
  std::vector<ImageProblem> Run() {
    CheckGeometry();
    CheckScript();
    // From here on problems belong to no script byte; without the reset they would carry the last
    // one read.
    script_byte_.reset();
    CheckEffects();
    CheckEndOfRun();
    return std::move(problems_);
  }

 private:
  void Problem(const Field& fld, std::string message) {
    problems_.push_back({std::string(fld.name), std::move(message), script_byte_});
  }

  // Both ends are allowed. A value outside is reported but not corrected, so later checks still
  // meet it and must cope.
  void InRange(const Field& fld, long value, long low, long high) {
    if (value < low || value > high)
      Problem(fld, std::string(fld.name) + " is " + N(value) + "; it must lie in " + N(low) + ".." +
                       N(high));
  }

  void CheckGeometry() {
    rows_ = image_.Word(f::kScrollRows);
    width_ = image_.Word(f::kGlyphWidth);
    columns_ = image_.Word(f::kScrollColumns);
    InRange(f::kScrollRows, rows_, 1, kMaxScrollRows);
    InRange(f::kGlyphWidth, width_, 1, kMaxGlyphWidth);
    InRange(f::kScrollColumns, columns_, 1, 8001);
    // Also the upper limit for the scroll speed below. One column of 18-pixel glyphs in 17 rows
    // needs (1 + 18) x 17 = 323 bytes.
    buffer_bytes_ = (columns_ + width_) * rows_;
    if (buffer_bytes_ > 32000)
      Problem(f::kScrollBuffer, "the scroller needs (scrollColumns + glyphWidth) x scrollRows = " +
                                    N(buffer_bytes_) + " bytes of scrollBuffer; it has 32000");
  }

  // Each glyph is checked at its first use only, so a letter used a hundred times gives one
  // problem at most, naming the first script byte that draws it.
  void CheckGlyph(uint8_t glyph, uint32_t at) {
    if (glyph_checked_[glyph]) return;
    glyph_checked_[glyph] = true;
    // Offset of the glyph's bottom-right pixel. In 17 rows of 18 pixels, a glyph at 11973 ends at
    // 11973 + 320 x 16 + 17 = 17110. Rows and width count as at least 1, so a zero already
    // reported by the geometry check does not pull the end before the glyph's start.
    const long last = image_.Word(f::kGlyphOffsets, glyph) + 320L * (std::max(rows_, 1L) - 1) +
                      std::max(width_, 1L) - 1;
    const long sheet = AreaOf(Area::kGlyphSheet).size_bytes;
    if (last >= sheet)
      Problem(f::kGlyphOffsets, "glyph " + N(glyph) + " (script byte " + N(at) +
                                    ") at glyphOffsets " + N(image_.Word(f::kGlyphOffsets, glyph)) +
                                    " reaches sheet offset " + N(last) + ", past the sheet's " +
                                    N(sheet) + " bytes");
  }

  // One pass from byte 0 to the first Restart, keeping speed and range count as the engine
  // would.
  void CheckScript() {
    using enum ScriptCommand;
    long speed = image_.SignedWord(f::kScrollSpeed);
    // The field holds the index of the last range, so -1 means none and the count is one more.
    long ranges = image_.SignedWord(f::kLastRange) + 1L;
    InRange(f::kScrollSpeed, speed, 0, buffer_bytes_);
    InRange(f::kLastRange, ranges - 1, -1, kMaxRanges - 1);
    const long start_speed = speed, start_ranges = ranges;
    const uint32_t size = f::kScrollScript.size_bytes();
    bool glyph_seen = false;
    uint32_t pos = 0;
    // Past the end it clears ok and gives 0 instead of reading outside the field. Only the command
    // byte can meet that case, since operands are tested as a group before they are read.
    auto read = [&](uint32_t at, bool& ok) -> uint8_t {
      if (at >= size) {
        ok = false;
        return 0;
      }
      return image_.Byte(f::kScrollScript, at);
    };
    for (;; ++pos) {
      script_byte_ = pos;
      bool ok = true;
      const uint8_t b = read(pos, ok);
      if (!ok) {
        // A missing Restart concerns the script as a whole, so the problem names no byte.
        script_byte_.reset();
        Problem(f::kScrollScript, "the scroll script has no Restart (" +
                                      pc::Hex(Byte(kRestart), 2) + ") within its " + N(size) +
                                      " bytes");
        return;
      }
      if (IsGlyphByte(b)) {
        glyph_seen = true;
        CheckGlyph(b, pos);
        continue;
      }
      // The result is used without a null test: every byte that IsGlyphByte turns down must have
      // an entry in the command table.
      const ScriptCommandInfo& command = *FindScriptCommand(b);
      const std::string where = " at script byte " + N(pos);
      // The last operand sits at pos + operand_bytes and must lie inside. With three operands a
      // command may start at byte 3996 of 4000, but not at 3997. The walk ends here, as no later
      // byte can be placed.
      if (pos + command.operand_bytes >= size) {
        Problem(f::kScrollScript,
                "the command" + where + " runs past the script's " + N(size) + " bytes");
        return;
      }
      switch (command.command) {
        case kRestart:
          if (!glyph_seen)
            Problem(f::kScrollScript,
                    "the scroll script has no glyph byte before its first Restart (byte " + N(pos) +
                        ")");
          // Each says what makes every pass end as it began.
          if (speed != start_speed)
            Problem(f::kScrollSpeed,
                    "one pass of the scroll script changes scrollSpeed from " + N(start_speed) +
                        " to " + N(speed) + "; later passes leave 0.." + N(buffer_bytes_) +
                        ": add " + N(std::labs(speed - start_speed)) +
                        (speed > start_speed ? " SpeedDown" : " SpeedUp") + " before the Restart");
          if (ranges != start_ranges)
            Problem(
                f::kLastRange,
                "one pass of the scroll script changes the number of colour ranges from " +
                    N(start_ranges) + " to " + N(ranges) + "; later passes leave 0.." +
                    N(kMaxRanges) +
                    (ranges > start_ranges ? ": add " + N(ranges - start_ranges) + " RemoveRange"
                                           : ": add " + N(start_ranges - ranges) + " DefineRange") +
                    " before the Restart");
          return;
        case kSpeedUp:
        case kSpeedDown: {
          // Like the player, a change that would leave 0..T is not made.
          const long changed = speed + (command.command == kSpeedUp ? 1 : -1);
          // At speed 0 a SpeedDown is reported and the speed stays 0. If the speed started outside
          // the range, which was reported before the walk, changes are followed without a further
          // problem for each.
          if (speed >= 0 && speed <= buffer_bytes_ && (changed < 0 || changed > buffer_bytes_)) {
            Problem(f::kScrollSpeed, std::string(command.name) + where + " takes scrollSpeed to " +
                                         N(changed) + ", outside 0.." + N(buffer_bytes_));
          } else {
            speed = changed;
          }
          break;
        }
        case kRemoveRangeRestore:
        case kRemoveRange:
          // The count stays at 0 after the report, so one removal too many does not distort the
          // rest of the walk.
          if (ranges == 0) {
            Problem(f::kLastRange, "a colour range is removed" + where + " while none is defined");
          } else {
            --ranges;
          }
          break;
        case kDefineRange:
        case kCopyPalette: {
          const uint8_t a = read(pos + 1, ok), e = read(pos + 2, ok), c = read(pos + 3, ok);
          const std::string entries = " from entry " + N(a) + " to " + N(e);
          if (command.command == kDefineRange) {
            // A definition beyond the twentieth is reported and not counted, as the range arrays
            // have no element for it.
            if (ranges == kMaxRanges)
              Problem(f::kLastRange, "a " + N(kMaxRanges + 1) + "st colour range is defined" +
                                         where + "; at most " + N(kMaxRanges) + " exist at once");
            else
              ++ranges;
            // The end entry is exclusive: 10 to 20 covers entries 10 to 19, and 10 to 10 covers
            // nothing.
            if (a >= e)
              Problem(f::kRangeDacStart, "the colour range" + where + entries + " covers no entry");
          } else {
            // Entries 10 to 20 copied to 246 fill up to entry 255 and pass; copied to 250 they
            // would need 260 entries and are reported. The sum is formed as int, so it does not
            // wrap at 256.
            if (a >= e)
              Problem(f::kCopyDest, "the palette copy" + where + entries + " copies no entry");
            else if (c + (e - a) > 256)
              Problem(f::kCopyDest, "the palette copy" + where + " puts " + N(e - a) +
                                        " entries at entry " + N(c) + ", past entry 255");
          }
          break;
        }
      }
      // Steps over the operands, so that their values are not taken for glyphs or commands; the
      // loop's own step passes the command byte.
      pos += command.operand_bytes;
    }
  }

  // The effects' data matter only where the selectors choose the effect.
  void CheckEffects() {
    const uint8_t entry = image_.Byte(f::kEntryEffect), exit = image_.Byte(f::kExitEffect);
    if (entry == kEntryTiles) CheckTileOrder(f::kEntryTileOrder);
    if (exit == kExitTiles) CheckTileOrder(f::kExitTileOrder);
    if (entry == kEntrySlideUp) {
      const long speed = image_.Word(f::kEntrySlideSpeed);
      // The test for 0 must stand before the division. A speed of 16 reaches 400 in 25 steps; 3
      // does not divide it and is reported.
      if (speed < 1 || speed > 400 || 400 % speed != 0)
        Problem(f::kEntrySlideSpeed, "entrySlideSpeed is " + N(speed) +
                                         "; the slide ends only on a divisor of 400 (the player " +
                                         (speed == 0    ? "moves it as 1)"
                                          : speed > 400 ? "moves it as 400)"
                                                        : "sets 0 last)"));
    }
    if (exit == kExitSlideDown) {
      // Read as signed, so words from 8000h up count as negative and are reported too.
      const long speed = image_.SignedWord(f::kExitSlideSpeed);
      if (speed < 1)
        Problem(f::kExitSlideSpeed,
                "exitSlideSpeed is " + N(speed) +
                    "; the slide only ends with a speed of at least 1 (the player moves it as 1)");
    }
  }

  // The high nibble is the tile's row, and rows 0 to 9 are on the screen: 9Fh passes, A0h is
  // counted. A table gives one problem with the count and the first place, not one for each tile.
  void CheckTileOrder(const Field& table) {
    int outside = 0, first = -1;
    for (uint32_t i = 0; i < table.size_bytes(); ++i)
      if ((image_.Byte(table, i) >> 4) >= 10) {
        ++outside;
        if (first < 0) first = static_cast<int>(i);
      }
    if (outside > 0)
      Problem(table, std::string(table.name) + " names " + N(outside) + " tile" +
                         (outside == 1 ? "" : "s") + " below the screen (first at byte " +
                         N(first) + ", row nibble 10-15); they are not drawn");
  }

  void CheckEndOfRun() {
    bool dollar = false;
    // A "$" anywhere in the field is enough, since it is the mark that ends a DOS string.
    for (uint32_t i = 0; i < f::kExitText.size_bytes(); ++i)
      dollar |= image_.Byte(f::kExitText, i) == '$';
    if (!dollar) Problem(f::kExitText, "exitText has no \"$\" in its 50 bytes");
    const long count = image_.Word(f::kEndScreenBytes);
    // 4000 bytes are 80 x 25 cells of a character and an attribute.
    if (count > 4000)
      Problem(f::kEndScreenBytes, "endScreenBytes is " + N(count) + "; a text screen has 4000");
  }

  formats::ModuleView image_;
  std::vector<ImageProblem> problems_;
  std::optional<uint32_t> script_byte_;  // while the script is read
  long rows_ = 0, width_ = 0, columns_ = 0, buffer_bytes_ = 0;
  bool glyph_checked_[256] = {};
};

}  // namespace

std::vector<ImageProblem> ValidateIntroImage(std::span<const uint8_t> load_module) {
  return Checker(load_module).Run();
}

}  // namespace intro
