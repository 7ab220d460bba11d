// ReadAnsiArt: ANSI art from this kit or from other editors into the cells (ansi_art.hpp
// says what each byte and sequence does).

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "formats/text_screen/ansi_art.hpp"
#include "formats/text_screen/ansi_codes.hpp"
#include "platform/video/cp437.hpp"

namespace formats {

namespace {

constexpr int kTabStop = 8;
constexpr int kLargestParameter = 65535;
constexpr int kMostParameters = 32;
// Below the screen the cursor may go this far, so that moves stay small numbers.
constexpr int kLowestRow = kLargestParameter;

constexpr uint8_t kAsciiFile = 0, kAnsiFile = 1, kAnsimationFile = 2;
constexpr uint8_t kNoDataType = 0, kCharacterData = 1;

enum class Warning {
  kWide,
  kLong,
  kBrightBackground,
  kIceColours,
  kUnknownSgr,
  kUnknownSequence,
  kBrokenSequence,
  kCount
};

struct Place {
  int line = 1, column = 1;
  std::string Describe() const {
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
  }
};

struct ControlSequence {
  char marker = 0;  // a private parameter marker (< = > ?), or 0
  std::vector<std::optional<int>> parameters;
  char final_byte = 0;

  int Parameter(std::size_t index, int if_missing) const {
    return index < parameters.size() && parameters[index] ? *parameters[index] : if_missing;
  }
  // A count: missing or 0 mean 1.
  int Count() const { return std::max(1, Parameter(0, 1)); }
};

class ArtReader {
 public:
  ArtReader(std::span<const uint8_t> data, int wrap_columns, bool ice_colours)
      : data_(data), wrap_columns_(wrap_columns), ice_colours_(ice_colours) {}

  pc::Expected<void> Read() {
    while (at_ < data_.size()) {
      const Place place = PlaceOf(at_);
      const uint8_t byte = data_[at_++];
      switch (byte) {
        case ansi::kEndOfFile:
          return Finish();
        case ansi::kEscape:
          if (auto done = Escape(place); !done) return done;
          break;
        case '\r':
          column_ = 0;
          break;
        case '\n':
          column_ = 0;
          row_ = std::min(row_ + 1, kLowestRow);
          break;
        case '\t':
          column_ = std::min((column_ / kTabStop + 1) * kTabStop, wrap_columns_ - 1);
          break;
        case '\b':
          column_ = std::max(column_ - 1, 0);
          break;
        case '\a':
          break;
        default:
          Put(byte, place);
      }
    }
    return Finish();
  }

  TextScreen& screen() { return screen_; }
  std::vector<std::string>& warnings() { return warnings_; }

 private:
  // Where byte `index` lies, counting lines by their LF; found by walking on from the last
  // place asked for, as places are asked for in order.
  Place PlaceOf(std::size_t index) {
    for (; scanned_ < index; ++scanned_) {
      if (data_[scanned_] == '\n') {
        ++place_.line;
        place_.column = 1;
      } else {
        ++place_.column;
      }
    }
    return place_;
  }

  bool Warned(Warning kind) const { return warned_[static_cast<std::size_t>(kind)]; }
  void Warn(Warning kind, const std::string& message) {
    if (Warned(kind)) return;
    warned_[static_cast<std::size_t>(kind)] = true;
    warnings_.push_back(message);
  }

  uint8_t Attribute() const {
    int foreground = foreground_ | (bright_ ? 0x08 : 0);
    int background = background_ & 0x07;
    const bool bit7 = blink_ || (background_ & 0x08) != 0;
    if (reverse_) {
      const int colour = foreground & 0x07;
      foreground = (foreground & 0x08) | background;
      background = colour;
    }
    return static_cast<uint8_t>(foreground | background << 4 | (bit7 ? kBlinkBit : 0));
  }

  void Put(uint8_t character, const Place& place) {
    if (literal_) character = *std::exchange(literal_, std::nullopt);
    // The messages are made only for the first cell left out.
    if (row_ >= kTextRows) {
      if (!Warned(Warning::kLong))
        Warn(Warning::kLong, place.Describe() + ": the art is longer than " +
                                 std::to_string(kTextRows) +
                                 " lines; the lines below are left out");
    } else if (column_ >= kTextColumns) {
      if (!Warned(Warning::kWide))
        Warn(Warning::kWide, place.Describe() + ": the art is wider than " +
                                 std::to_string(kTextColumns) +
                                 " columns; the columns beyond are left out");
    } else {
      screen_.Set(row_, column_, character, Attribute());
    }
    if (++column_ >= wrap_columns_) {
      column_ = 0;
      row_ = std::min(row_ + 1, kLowestRow);
    }
  }

  // Blanks in the current attribute over the cells from `first` up to `last` (row-major
  // indices, both included), within the screen.
  void Clear(int first, int last) {
    first = std::max(first, 0);
    last = std::min(last, kTextColumns * kTextRows - 1);
    for (int cell = first; cell <= last; ++cell)
      screen_.Set(cell / kTextColumns, cell % kTextColumns, kBlankCharacter, Attribute());
  }

  // The cell under the cursor as a row-major index; beyond the screen's last column (wide
  // art), the row's last cell and, for a clear that starts there, the next row's first.
  int CursorCell() const { return row_ * kTextColumns + std::min(column_, kTextColumns - 1); }
  int FirstCellFromCursor() const { return CursorCell() + (column_ >= kTextColumns ? 1 : 0); }

  pc::Expected<void> Escape(const Place& place) {
    if (at_ >= data_.size()) {
      Warn(Warning::kBrokenSequence, place.Describe() + ": the art ends inside an escape sequence");
      return {};
    }
    if (data_[at_] != ansi::kIntroducer) {
      // ESC, intermediate bytes and a final byte (character sets, resets): nothing on the
      // text screen.
      while (at_ < data_.size() && data_[at_] >= 0x20 && data_[at_] <= 0x2F) ++at_;
      if (at_ < data_.size() && data_[at_] >= 0x30 && data_[at_] <= 0x7E) ++at_;
      Warn(Warning::kUnknownSequence,
           place.Describe() + ": an escape sequence without \"[\" is skipped");
      return {};
    }
    ++at_;
    auto sequence = ReadControlSequence(place);
    if (!sequence) return {};
    return Perform(*sequence, place);
  }

  // The sequence after ESC [; nullopt (with a warning) when another byte cuts it short, the
  // byte then read as if the sequence had not begun.
  std::optional<ControlSequence> ReadControlSequence(const Place& place) {
    ControlSequence sequence;
    if (at_ < data_.size() && data_[at_] >= '<' && data_[at_] <= '?')
      sequence.marker = static_cast<char>(data_[at_++]);
    std::optional<int> parameter;
    bool any = false;
    while (at_ < data_.size()) {
      const uint8_t byte = data_[at_];
      if (byte >= '0' && byte <= '9') {
        parameter = std::min(parameter.value_or(0) * 10 + (byte - '0'), kLargestParameter);
        any = true;
      } else if (byte == ';' || byte == ':') {
        if (sequence.parameters.size() < kMostParameters) sequence.parameters.push_back(parameter);
        parameter.reset();
        any = true;
      } else if (byte >= 0x20 && byte <= 0x3F) {
        // Intermediate bytes and stray parameter bytes: no sequence read here uses them.
      } else if (byte >= 0x40 && byte <= 0x7E) {
        ++at_;
        if (any && sequence.parameters.size() < kMostParameters)
          sequence.parameters.push_back(parameter);
        sequence.final_byte = static_cast<char>(byte);
        return sequence;
      } else {
        break;
      }
      ++at_;
    }
    Warn(Warning::kBrokenSequence,
         place.Describe() + (at_ < data_.size() ? ": an escape sequence is cut short and skipped"
                                                : ": the art ends inside an escape sequence"));
    return std::nullopt;
  }

  std::string Text(const ControlSequence& sequence) const {
    std::string text = "ESC[";
    if (sequence.marker) text += sequence.marker;
    for (std::size_t i = 0; i < sequence.parameters.size(); ++i) {
      if (i > 0) text += ';';
      if (sequence.parameters[i]) text += std::to_string(*sequence.parameters[i]);
    }
    return text + sequence.final_byte;
  }

  pc::Expected<void> Perform(const ControlSequence& sequence, const Place& place) {
    const int literal = sequence.Parameter(0, 0) - ansi::kLiteralBase;
    if (sequence.marker == ansi::kLiteralMarker && sequence.final_byte == ansi::kLiteralFinal &&
        sequence.parameters.size() == 1 && literal >= 0 && literal <= 0xFF) {
      literal_ = static_cast<uint8_t>(literal);
      return {};
    }
    if (sequence.final_byte == 'h' || sequence.final_byte == 'l') return {};  // modes
    if (sequence.marker != 0) return Unknown(sequence, place);
    switch (sequence.final_byte) {
      case 'm':
        return SelectGraphicRendition(sequence, place);
      case 'A':
        row_ = std::max(row_ - sequence.Count(), 0);
        break;
      case 'B':
        row_ = std::min(row_ + sequence.Count(), kLowestRow);
        break;
      case 'C':
        column_ = std::min(column_ + sequence.Count(), wrap_columns_ - 1);
        break;
      case 'D':
        column_ = std::max(column_ - sequence.Count(), 0);
        break;
      case 'H':
      case 'f':
        row_ = std::clamp(sequence.Parameter(0, 1), 1, kLowestRow) - 1;
        column_ = std::clamp(sequence.Parameter(1, 1), 1, wrap_columns_) - 1;
        break;
      case 's':
        saved_row_ = row_;
        saved_column_ = column_;
        break;
      case 'u':
        row_ = saved_row_;
        column_ = saved_column_;
        break;
      case 'J':
        EraseInDisplay(sequence.Parameter(0, 0));
        break;
      case 'K':
        EraseInLine(sequence.Parameter(0, 0));
        break;
      case 't':
        return pc::Fail(place.Describe() + ": " + Text(sequence) +
                        " gives a 24-bit colour, which the 16-colour text screen cannot show; "
                        "save the art in the 16 PC colours");
      default:
        return Unknown(sequence, place);
    }
    return {};
  }

  pc::Expected<void> Unknown(const ControlSequence& sequence, const Place& place) {
    Warn(Warning::kUnknownSequence, place.Describe() + ": " + Text(sequence) +
                                        " does nothing on the text screen and is skipped");
    return {};
  }

  void EraseInDisplay(int extent) {
    const int last = kTextColumns * kTextRows - 1;
    if (extent == 0) Clear(FirstCellFromCursor(), last);
    if (extent == 1) Clear(0, CursorCell());
    if (extent == 2) {
      Clear(0, last);
      row_ = column_ = 0;
    }
  }

  void EraseInLine(int extent) {
    if (row_ >= kTextRows) return;
    const int start = row_ * kTextColumns, end = start + kTextColumns - 1;
    if (extent == 0) Clear(FirstCellFromCursor(), end);
    if (extent == 1) Clear(start, CursorCell());
    if (extent == 2) Clear(start, end);
  }

  pc::Expected<void> SelectGraphicRendition(const ControlSequence& sequence, const Place& place) {
    const std::size_t count = std::max<std::size_t>(sequence.parameters.size(), 1);
    for (std::size_t i = 0; i < count; ++i) {
      const int value = sequence.Parameter(i, ansi::kSgrReset);
      if (value == ansi::kSgrReset) {
        foreground_ = kDefaultAttribute;
        background_ = 0;
        bright_ = blink_ = reverse_ = false;
      } else if (value == ansi::kSgrBright) {
        bright_ = true;
      } else if (value == ansi::kSgrFaint || value == ansi::kSgrNormalIntensity) {
        bright_ = false;
      } else if (value == ansi::kSgrBlink || value == ansi::kSgrRapidBlink) {
        blink_ = true;
      } else if (value == ansi::kSgrBlinkOff) {
        blink_ = false;
      } else if (value == ansi::kSgrReverse) {
        reverse_ = true;
      } else if (value == ansi::kSgrReverseOff) {
        reverse_ = false;
      } else if (value >= ansi::kSgrForeground && value < ansi::kSgrForeground + 8) {
        foreground_ = ansi::AnsiColourOrder(value - ansi::kSgrForeground);
      } else if (value == ansi::kSgrDefaultForeground) {
        foreground_ = kDefaultAttribute;
      } else if (value >= ansi::kSgrBackground && value < ansi::kSgrBackground + 8) {
        background_ = ansi::AnsiColourOrder(value - ansi::kSgrBackground);
      } else if (value == ansi::kSgrDefaultBackground) {
        background_ = 0;
      } else if (value >= ansi::kSgrBrightForeground && value < ansi::kSgrBrightForeground + 8) {
        foreground_ = 0x08 | ansi::AnsiColourOrder(value - ansi::kSgrBrightForeground);
      } else if (value >= ansi::kSgrBrightBackground && value < ansi::kSgrBrightBackground + 8) {
        background_ = 0x08 | ansi::AnsiColourOrder(value - ansi::kSgrBrightBackground);
        if (!ice_colours_)
          Warn(Warning::kBrightBackground,
               place.Describe() + ": SGR " + std::to_string(value) +
                   " gives a bright background, which the DOS screen shows blinking");
      } else if (value == ansi::kSgrExtendedForeground || value == ansi::kSgrExtendedBackground) {
        return pc::Fail(place.Describe() + ": " + Text(sequence) +
                        " gives a 256-colour or 24-bit colour, which the 16-colour text screen "
                        "cannot show; save the art in the 16 PC colours");
      } else {
        Warn(Warning::kUnknownSgr, place.Describe() + ": SGR " + std::to_string(value) +
                                       " has no form on the text screen and is skipped");
      }
    }
    return {};
  }

  pc::Expected<void> Finish() {
    if (ice_colours_) {
      int bright = 0;
      for (int row = 0; row < kTextRows; ++row)
        for (int column = 0; column < kTextColumns; ++column)
          bright += (screen_.attribute(row, column) & kBlinkBit) != 0;
      if (bright > 0)
        Warn(Warning::kIceColours, "iCE colours (SAUCE): " + std::to_string(bright) +
                                       (bright == 1 ? " cell has" : " cells have") +
                                       " a bright background, which the DOS screen shows blinking");
    }
    return {};
  }

  std::span<const uint8_t> data_;
  const int wrap_columns_;
  const bool ice_colours_;
  std::size_t at_ = 0, scanned_ = 0;
  Place place_;
  TextScreen screen_ = TextScreen::Blank();
  int row_ = 0, column_ = 0, saved_row_ = 0, saved_column_ = 0;
  int foreground_ = kDefaultAttribute, background_ = 0;  // 0-15, in the PC's bit order
  bool bright_ = false, blink_ = false, reverse_ = false;
  std::optional<uint8_t> literal_;
  std::vector<std::string> warnings_;
  std::array<bool, static_cast<std::size_t>(Warning::kCount)> warned_{};
};

bool IsTextArt(const FoundSauce& sauce) {
  if (sauce.data_type == kNoDataType) return true;
  return sauce.data_type == kCharacterData &&
         (sauce.file_type == kAsciiFile || sauce.file_type == kAnsiFile ||
          sauce.file_type == kAnsimationFile);
}

}  // namespace

pc::Expected<AnsiArt> ReadAnsiArt(std::span<const uint8_t> file) {
  AnsiArt art;
  std::span<const uint8_t> data = file;
  int wrap_columns = kTextColumns;
  std::vector<std::string> notes;
  if (const auto sauce = FindSauce(file)) {
    if (!IsTextArt(*sauce))
      return pc::Fail("SAUCE: data type " + std::to_string(sauce->data_type) + ", file type " +
                      std::to_string(sauce->file_type) + " is not ASCII or ANSI text");
    if (sauce->data_type == kCharacterData && sauce->columns > 0) wrap_columns = sauce->columns;
    if (sauce->data_type == kCharacterData && sauce->file_type == kAnsimationFile)
      notes.push_back("SAUCE: an ANSI animation; the screen is read as the animation leaves it");
    art.sauce = sauce->record;
    data = file.first(sauce->start);
  }
  // An editor of today may have saved the art as UTF-8. Without a SAUCE record (which the
  // art editors keep, in code page 437), text that reads as UTF-8 with characters beyond
  // ASCII, every one of them in code page 437, is taken that way: a file in code page 437
  // whose high bytes all happen to pair up so is rare.
  std::vector<uint8_t> from_utf8;
  if (!art.sauce) {
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    const auto decoded = pc::DecodeUtf8(text);
    const bool beyond_ascii = decoded && std::any_of(decoded->begin(), decoded->end(),
                                                     [](char32_t c) { return c >= 0x80; });
    if (beyond_ascii && std::all_of(decoded->begin(), decoded->end(), [](char32_t c) {
          return c < 0x80 || pc::UnicodeToCp437(c).has_value();
        })) {
      for (char32_t c : *decoded)
        from_utf8.push_back(c < 0x80 ? static_cast<uint8_t>(c) : *pc::UnicodeToCp437(c));
      data = from_utf8;
      notes.push_back("the art is saved as UTF-8; it is read as such, and kept in code page 437");
    }
  }
  ArtReader reader(data, wrap_columns, art.ice_colours());
  if (auto read = reader.Read(); !read) return tl::unexpected(read.error());
  art.screen = reader.screen();
  art.warnings = std::move(notes);
  for (std::string& warning : reader.warnings()) art.warnings.push_back(std::move(warning));
  return art;
}

}  // namespace formats
