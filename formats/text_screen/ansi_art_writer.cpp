// WriteAnsiArt: the cells as ANSI art (ansi_art.hpp describes the form).

#include <array>
#include <optional>
#include <string>

#include "formats/text_screen/ansi_art.hpp"
#include "formats/text_screen/ansi_codes.hpp"

namespace formats {

namespace {

constexpr uint8_t kBrightForegroundBit = 0x08;

// Bytes a viewer acts on instead of showing, each with a byte of similar shape that it shows
// in both of the cell's colours where the byte has both.
struct StandIn {
  uint8_t code, shown;
};
constexpr std::array<StandIn, 8> kStandIns = {{
    {0x00, 0x20},  // blank: the same look
    {0x07, 0xF9},  // bullet: small bullet
    {0x08, 0xB2},  // inverse bullet: dark shade
    {0x09, 'o'},   // circle
    {0x0A, 0xB2},  // inverse circle: dark shade
    {0x0D, 0x0E},  // note: two notes
    {0x1A, 0x10},  // arrow right: triangle right
    {0x1B, 0x11},  // arrow left: triangle left
}};

std::optional<uint8_t> StandInFor(uint8_t code) {
  for (const StandIn& entry : kStandIns)
    if (entry.code == code) return entry.shown;
  return std::nullopt;
}

bool IsUnwritten(const TextScreen& screen, int row, int column) {
  return screen.character(row, column) == kBlankCharacter &&
         screen.attribute(row, column) == kDefaultAttribute;
}

void AddParameter(std::string& parameters, int value) {
  if (!parameters.empty()) parameters += ';';
  parameters += std::to_string(value);
}

std::string Sequence(const std::string& parameters, char final_byte) {
  return std::string{ansi::kEscape, ansi::kIntroducer} + parameters + final_byte;
}

// The SGR sequence that changes attribute `from` into `to`: the shorter of the changes alone
// and a reset followed by what differs from 07h, the reset being needed where brightness or
// bit 7 goes off.
std::string SgrChange(uint8_t from, uint8_t to) {
  if (from == to) return {};
  const auto foreground = [](uint8_t a) { return a & 0x07; };
  const auto background = [](uint8_t a) { return (a >> 4) & 0x07; };
  const auto bright = [](uint8_t a) { return (a & kBrightForegroundBit) != 0; };
  const auto bit7 = [](uint8_t a) { return (a & kBlinkBit) != 0; };

  auto changes = [&](uint8_t old_attribute, std::string parameters) {
    if (bright(to) && !bright(old_attribute)) AddParameter(parameters, ansi::kSgrBright);
    if (bit7(to) && !bit7(old_attribute)) AddParameter(parameters, ansi::kSgrBlink);
    if (foreground(to) != foreground(old_attribute))
      AddParameter(parameters, ansi::kSgrForeground + ansi::AnsiColourOrder(foreground(to)));
    if (background(to) != background(old_attribute))
      AddParameter(parameters, ansi::kSgrBackground + ansi::AnsiColourOrder(background(to)));
    return Sequence(parameters, 'm');
  };
  std::string reset = changes(kDefaultAttribute, std::to_string(ansi::kSgrReset));
  if ((bright(from) && !bright(to)) || (bit7(from) && !bit7(to))) return reset;
  std::string alone = changes(from, {});
  return alone.size() <= reset.size() ? alone : reset;
}

std::string CursorForward(int columns) {
  return Sequence(columns == 1 ? std::string() : std::to_string(columns), 'C');
}

class ArtWriter {
 public:
  explicit ArtWriter(const TextScreen& screen) : screen_(screen) {}

  std::string Write() {
    out_ = Sequence(std::to_string(ansi::kSgrReset), 'm');
    int last_row = kTextRows - 1;
    while (last_row >= 0 && RowEnd(last_row) == 0) --last_row;
    for (int row = 0; row <= last_row; ++row) {
      const int end = RowEnd(row);
      for (int column = 0; column < end;) column = WriteFrom(row, column);
      // A full row wraps by itself.
      if (end < kTextColumns && row < last_row) out_ += "\r\n";
    }
    out_ += SgrChange(attribute_, kDefaultAttribute);
    return std::move(out_);
  }

 private:
  // One past the last cell of `row` that is not an unwritten blank.
  int RowEnd(int row) const {
    int end = kTextColumns;
    while (end > 0 && IsUnwritten(screen_, row, end - 1)) --end;
    return end;
  }

  // Writes the cell at `column`, or skips the unwritten blanks from there when a cursor move
  // is shorter; returns the next column to write. Some cell after them is written.
  int WriteFrom(int row, int column) {
    if (IsUnwritten(screen_, row, column)) {
      int run_end = column;
      while (IsUnwritten(screen_, row, run_end)) ++run_end;
      const uint8_t next = screen_.attribute(row, run_end);
      const std::size_t as_blanks = static_cast<std::size_t>(run_end - column) +
                                    SgrChange(attribute_, kDefaultAttribute).size() +
                                    SgrChange(kDefaultAttribute, next).size();
      const std::string move = CursorForward(run_end - column);
      if (move.size() + SgrChange(attribute_, next).size() < as_blanks) {
        out_ += move;
        return run_end;
      }
    }
    WriteCell(screen_.character(row, column), screen_.attribute(row, column));
    return column + 1;
  }

  void WriteCell(uint8_t character, uint8_t attribute) {
    out_ += SgrChange(attribute_, attribute);
    attribute_ = attribute;
    if (const auto shown = StandInFor(character)) {
      out_ += Sequence(ansi::kLiteralMarker + std::to_string(ansi::kLiteralBase + character),
                       ansi::kLiteralFinal);
      out_ += static_cast<char>(*shown);
    } else {
      out_ += static_cast<char>(character);
    }
  }

  const TextScreen& screen_;
  std::string out_;
  uint8_t attribute_ = kDefaultAttribute;
};

}  // namespace

pc::Expected<std::vector<uint8_t>> WriteAnsiArt(const TextScreen& screen,
                                                const SauceRecord& sauce) {
  const std::string art = ArtWriter(screen).Write();
  auto record = EncodeSauce(sauce, static_cast<uint32_t>(art.size()));
  if (!record) return tl::unexpected(record.error());
  std::vector<uint8_t> file(art.begin(), art.end());
  file.push_back(static_cast<uint8_t>(ansi::kEndOfFile));
  file.insert(file.end(), record->begin(), record->end());
  return file;
}

}  // namespace formats
