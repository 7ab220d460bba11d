#pragma once
// The text screen a DOS program leaves behind, drawn on the user's terminal with ANSI colours
// (in UTF-8, or in ASCII where the locale has no UTF-8), so that the end of a run looks as it
// did on the PC.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "formats/text_screen/text_screen.hpp"
#include "platform/video/frame.hpp"
#include "platform/video/video_adapter.hpp"

namespace host {

inline constexpr int kEndScreenColumns = formats::kTextColumns;
inline constexpr int kEndScreenRows = formats::kTextRows;

struct TextScreenSnapshot {
  // Row by row, a character byte (code page 437) then an attribute byte for every cell.
  std::array<uint8_t, 2 * kEndScreenColumns * kEndScreenRows> cells{};
  // What each of the 16 attribute colours shows: the DAC entry of its palette register
  // seen through the pel mask.
  std::array<pc::Rgb, 16> colours{};
  // Attribute bit 7 blinks when set; otherwise it is background bit 3.
  bool blink_enabled = true;
};

// The 80x25 cells the adapter shows from its start address (wrapping within the 32 KiB of
// text memory), with the colours and blink setting in force. Nullopt unless the current
// mode is a text mode of 80 columns and 25 rows (03h or 07h); graphics modes have no cells.
std::optional<TextScreenSnapshot> SnapshotTextScreen(const pc::VideoAdapter& adapter);

enum class TerminalColours { kNone, kStandard16, kTrueColour };

// From the environment variables NO_COLOR, TERM and COLORTERM (null when unset): NO_COLOR
// present and not empty (no-color.org), or TERM "dumb", gives kNone; COLORTERM "truecolor"
// or "24bit" gives kTrueColour; anything else kStandard16.
TerminalColours ChooseTerminalColours(const char* colorterm, const char* no_color,
                                      const char* term = nullptr);

enum class TerminalCharset { kUtf8, kAscii };

// From the locale's character set (nl_langinfo(CODESET)): UTF-8 draws the shapes, any other
// set their nearest ASCII characters.
TerminalCharset ChooseTerminalCharset(const char* codeset);

// The screen as 25 lines of text separated by "\n" (none after the last), the cursor then
// sent back to the start of the first line ("\r" and cursor up 24) so that text the program
// prints afterwards lands where DOS put it. Characters 00h, 20h and FFh are blanks; the
// others are their code page 437 shapes, control codes included, so no cell ever reaches
// the terminal as a control character.
//
// Colour modes write all 80 cells of a line, so backgrounds show, with an SGR sequence only
// where the foreground or background changes (only the one that changed), and SGR 0 at the
// end of every line. kStandard16 maps each attribute colour to the ANSI colour of the same
// name (30-37/90-97, 40-47/100-107) whatever the palette holds; kTrueColour writes the
// snapshot's colours. A blinking cell is drawn in its foreground, as in the visible half
// of the blink, without SGR 5 (terminals treat it too differently).
//
// kNone writes no escape sequence but the final cursor movement and leaves out the blank
// cells at the end of each line, as no background shows there.
std::string DrawEndScreen(const TextScreenSnapshot& screen, TerminalColours colours,
                          TerminalCharset charset = TerminalCharset::kUtf8);

}  // namespace host
