/*
 * Copies the 80x25 text screen out of the emulated video adapter and renders it as a string for a
 * terminal. SnapshotTextScreen resolves start address, palette and blink setting once, so drawing
 * needs no adapter afterwards. The two Choose functions turn environment and locale strings into a
 * colour mode and a character set. DrawEndScreen then builds each row with DrawColourLine or
 * DrawPlainLine, which share AppendCell for the characters, and finishes by moving the cursor back
 * up.
 */
#include "host/intro/terminal_end_screen.hpp"

#include <strings.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "formats/text_screen/ansi_codes.hpp"
#include "platform/video/cp437.hpp"

namespace host {

namespace {

constexpr uint32_t kTextMemoryMask = 0x7FFF;

pc::Rgb ShowDac(pc::DacEntry entry) {
  return {pc::DacLevelTo8Bit(entry.red), pc::DacLevelTo8Bit(entry.green),
          pc::DacLevelTo8Bit(entry.blue)};
}

// AppendCell draws these as spaces and DrawPlainLine trims them at line ends; sharing one test
// keeps the two in agreement.
bool IsBlank(uint8_t character) {
  return character == 0x00 || character == 0x20 || character == 0xFF;
}

// Bit 3 (intensity) selects the bright ANSI range.
int AnsiColourCode(int pc_colour, bool background) {
  namespace ansi = formats::ansi;
  // The PC has blue in bit 0 and red in bit 2, ANSI the reverse, so the low three bits need
  // reordering. Yellow on blue, attribute 1Eh, becomes 93 for the foreground (14 is bright 6, ANSI
  // 3) and 44 for the background (1, ANSI 4).
  const int ansi_colour = ansi::AnsiColourOrder(pc_colour & 7);
  if (pc_colour & 8)
    return (background ? ansi::kSgrBrightBackground : ansi::kSgrBrightForeground) + ansi_colour;
  return (background ? ansi::kSgrBackground : ansi::kSgrForeground) + ansi_colour;
}

std::string TrueColourCode(const pc::Rgb& rgb, bool background) {
  return std::string(background ? "48;2;" : "38;2;") + std::to_string(rgb.red) + ';' +
         std::to_string(rgb.green) + ';' + std::to_string(rgb.blue);
}

// Returns only the SGR parameters, without escape or final letter, so that DrawColourLine can
// compare them with the previous cell's and join two in one sequence.
std::string ColourCode(const TextScreenSnapshot& screen, TerminalColours colours, int pc_colour,
                       bool background) {
  if (colours == TerminalColours::kTrueColour)
    return TrueColourCode(screen.colours[static_cast<std::size_t>(pc_colour)], background);
  return std::to_string(AnsiColourCode(pc_colour, background));
}

void AppendCell(std::string& out, uint8_t character, TerminalCharset charset) {
  if (IsBlank(character)) {
    out += ' ';
  } else if (charset == TerminalCharset::kAscii) {
    out += pc::Cp437ToAscii(character);
  } else {
    pc::AppendUtf8(out, pc::Cp437ToUnicode(character));
  }
}

void DrawColourLine(const TextScreenSnapshot& screen, TerminalColours colours,
                    TerminalCharset charset, int row, std::string& out) {
  // After the SGR 0 that ends every line the terminal's own colours are in force, so the
  // first cell of a line always sets both.
  std::string foreground, background;
  for (int column = 0; column < kEndScreenColumns; ++column) {
    const std::size_t byte = 2 * static_cast<std::size_t>(row * kEndScreenColumns + column);
    const uint8_t character = screen.cells[byte];
    const uint8_t attribute = screen.cells[byte + 1];
    const int fg = attribute & 0x0F;
    // With blinking on, bit 7 is no part of the colour: attribute 9Fh has background 1 then, and
    // background 9 with blinking off.
    const int bg = (attribute >> 4) & (screen.blink_enabled ? 0x07 : 0x0F);
    std::string fg_code = ColourCode(screen, colours, fg, false);
    std::string bg_code = ColourCode(screen, colours, bg, true);
    std::string parameters;
    // Codes are compared, not colour numbers, so in true colour two palette entries with the same
    // RGB value cause no new sequence between them.
    if (fg_code != foreground) parameters = fg_code;
    if (bg_code != background) {
      if (!parameters.empty()) parameters += ';';
      parameters += bg_code;
    }
    if (!parameters.empty()) out += "\x1b[" + parameters + 'm';
    foreground = std::move(fg_code);
    background = std::move(bg_code);
    AppendCell(out, character, charset);
  }
  // Resetting before the line break keeps the last cell's background from spreading into the rest
  // of the terminal's line.
  out += "\x1b[0m";
}

void DrawPlainLine(const TextScreenSnapshot& screen, TerminalCharset charset, int row,
                   std::string& out) {
  const std::size_t first = 2 * static_cast<std::size_t>(row * kEndScreenColumns);
  // Finds the end of the text from the right, so blanks between words stay and a wholly blank row
  // becomes an empty line. Attributes are not read here.
  int end = kEndScreenColumns;
  while (end > 0 && IsBlank(screen.cells[first + 2 * static_cast<std::size_t>(end - 1)])) --end;
  for (int column = 0; column < end; ++column)
    AppendCell(out, screen.cells[first + 2 * static_cast<std::size_t>(column)], charset);
}

}  // namespace

std::optional<TextScreenSnapshot> SnapshotTextScreen(const pc::VideoAdapter& adapter) {
  const pc::VideoModeInfo& mode = adapter.mode();
  const bool text = mode.kind == pc::ModeKind::kColourText || mode.kind == pc::ModeKind::kMonoText;
  // The snapshot's array has room for exactly this size, so other modes must be turned away before
  // the copy loop.
  if (!text || mode.text_columns != kEndScreenColumns || mode.text_rows != kEndScreenRows)
    return std::nullopt;

  TextScreenSnapshot screen;
  const std::vector<uint8_t>& memory = adapter.video_memory();
  const uint32_t start = adapter.StartAddress();
  for (uint32_t cell = 0; cell < kEndScreenColumns * kEndScreenRows; ++cell) {
    // The start address counts cells, hence the doubling after the sum. From start 3FFFh, cell 0
    // is read at 7FFEh and cell 1 wraps to 0. The offset is even, so the attribute at byte + 1
    // stays within the 32 KiB too.
    const uint32_t byte = (2 * (start + cell)) & kTextMemoryMask;
    screen.cells[2 * cell] = memory[byte];
    screen.cells[2 * cell + 1] = memory[byte + 1];
  }
  // Follows the adapter's own lookup: attribute colour to palette register, masked by the pel
  // mask, to DAC entry. If register 6 holds 14h and the mask is FFh, colour 6 shows DAC entry 14h.
  for (int colour = 0; colour < 16; ++colour)
    screen.colours[static_cast<std::size_t>(colour)] =
        ShowDac(adapter.dac(adapter.palette_register(colour) & adapter.pel_mask()));
  screen.blink_enabled = adapter.blink_enabled();
  return screen;
}

TerminalColours ChooseTerminalColours(const char* colorterm, const char* no_color,
                                      const char* term) {
  // The refusals come first, so NO_COLOR=1 wins over COLORTERM=truecolor. An empty NO_COLOR counts
  // as unset.
  if (no_color != nullptr && no_color[0] != '\0') return TerminalColours::kNone;
  if (term != nullptr && std::strcmp(term, "dumb") == 0) return TerminalColours::kNone;
  if (colorterm != nullptr &&
      (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0))
    return TerminalColours::kTrueColour;
  return TerminalColours::kStandard16;
}

TerminalCharset ChooseTerminalCharset(const char* codeset) {
  // Case is ignored and the hyphen optional, as systems spell the name differently. A null codeset
  // falls through to ASCII.
  if (codeset != nullptr && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0))
    return TerminalCharset::kUtf8;
  return TerminalCharset::kAscii;
}

std::string DrawEndScreen(const TextScreenSnapshot& screen, TerminalColours colours,
                          TerminalCharset charset) {
  std::string out;
  out.reserve(colours == TerminalColours::kNone ? 2048 : 8192);
  for (int row = 0; row < kEndScreenRows; ++row) {
    if (row > 0) out += '\n';
    if (colours == TerminalColours::kNone) {
      DrawPlainLine(screen, charset, row, out);
    } else {
      DrawColourLine(screen, colours, charset, row, out);
    }
  }
  // No newline follows the last row, so 24 steps up, not 25, reach the first. The carriage return
  // is needed because cursor up keeps the column.
  out += "\r\x1b[" + std::to_string(kEndScreenRows - 1) + 'A';
  return out;
}

}  // namespace host
