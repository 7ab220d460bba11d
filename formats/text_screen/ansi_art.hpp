#pragma once
// The text screen as ANSI art: code page 437 text with ANSI escape sequences, as DOS showed
// it through ANSI.SYS and as ANSI art editors and viewers read it, then the end-of-file byte
// 1Ah and a SAUCE record (sauce.hpp).
//
// Writing. The cells go out row by row in an 80-column grid that wraps by itself after the
// 80th cell, so a full row is followed by the next one with no line break; a row whose last
// cells are blanks in attribute 07h (what an unwritten cell shows) ends early with CR LF, and
// such blanks inside a row become a cursor move (ESC[nC) where that is shorter. Rows of such
// blanks at the end are left out. Colours are SGR sequences, only where the attribute
// changes: 1 for the bright foreground, 5 for attribute bit 7, 30-37 and 40-47; SGR 0 where
// brightness or bit 7 goes off. The file starts and, when the last attribute is not 07h,
// ends with SGR 0.
//   A viewer treats a few bytes as controls, not characters: 00h, 07h (bell), 08h
// (backspace), 09h (tab), 0Ah, 0Dh, 1Ah and 1Bh (escape). A cell holding one of them is
// written as ESC[?<200 + byte>h, a private mode that terminals and viewers skip, then a
// stand-in of similar shape that they show (a space for 00h, which looks the same);
// ReadAnsiArt puts the byte itself in the cell.
//
// Reading. Art without a SAUCE record that reads as UTF-8 (an editor of today saved it so),
// with characters beyond ASCII that code page 437 all has, is read in their bytes, with a
// warning. Cells start as blanks in attribute 07h and the cursor at the top left. Text
// wraps after the last column: the SAUCE width, 80 when not given. CR returns to column 1,
// LF goes to the start of the next line, so CR LF and LF lines read alike; TAB moves to the
// next multiple of 8, BS one column left, BEL does nothing, 1Ah ends the art, and every
// other byte (00h included) is a character.
//   SGR 0 resets to 07h; 1 and 22 turn the bright foreground on and off, 2 (faint) off as
// well; 5 (and 6) and 25 attribute bit 7; 7 and 27 reverse video, which swaps the two
// colours and leaves brightness and bit 7 in place; 30-37, 39, 90-97 the foreground; 40-47,
// 49, 100-107 the background, 100-107 by setting bit 7. Cursor moves: A, B, C, D (C stops at
// the last column), H and f, s and u; J (0, 1, 2: 2 also moves home) and K (0, 1, 2) clear
// to blanks in the current attribute. Modes (ESC[?7h and the like) are skipped; so are other
// SGR values and sequences, with a warning for the first of each.
//   Refused, naming the file's line and column: 256-colour and 24-bit colours (SGR 38 and 48,
// ESC[...t), which the text screen cannot show: save the art in the 16 PC colours. A SAUCE
// that says the file is something else than ASCII or ANSI text.
//   Kept as far as it fits, with a warning: art wider than 80 columns (the columns beyond
// are left out) or longer than 25 lines (the lines below are left out; the screen never
// scrolls). With iCE colours (SAUCE), and wherever SGR 100-107 sets it, bit 7 means a bright
// background; the DOS screen shows those cells blinking instead, and the art reads with a
// warning.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/text_screen/sauce.hpp"
#include "formats/text_screen/text_screen.hpp"
#include "platform/error.hpp"

namespace formats {

// Fails only for a SAUCE field EncodeSauce refuses.
pc::Expected<std::vector<uint8_t>> WriteAnsiArt(const TextScreen& screen, const SauceRecord& sauce);

struct AnsiArt {
  TextScreen screen;
  std::optional<SauceRecord> sauce;
  std::vector<std::string> warnings;  // each starting with its place in the file

  bool ice_colours() const { return sauce && sauce->ice_colours; }
};

pc::Expected<AnsiArt> ReadAnsiArt(std::span<const uint8_t> file);

}  // namespace formats
