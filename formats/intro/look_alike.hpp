#pragma once
// Plain characters that look like one a glyph sheet or code page 437 may lack: a letter
// without its accent, straight quotes for curly ones, "EUR" for the euro sign. What pack
// suggests when a character of the scroll text has no byte or no glyph.

#include <array>
#include <optional>
#include <string_view>

namespace formats {

struct LookAlike {
  char32_t character;
  std::string_view plain;  // ASCII
};

// clang-format off
inline constexpr std::array kLookAlikes = {
    // Punctuation and signs code page 437 lacks.
    LookAlike{U'\u2018', "'"}, LookAlike{U'\u2019', "'"}, LookAlike{U'\u201A', "'"},
    LookAlike{U'\u201C', "\""}, LookAlike{U'\u201D', "\""}, LookAlike{U'\u201E', "\""},
    LookAlike{U'\u2013', "-"}, LookAlike{U'\u2014', "-"}, LookAlike{U'\u2026', "..."},
    LookAlike{U'\u20AC', "EUR"}, LookAlike{U'\u00A9', "(C)"}, LookAlike{U'\u00AE', "(R)"},
    LookAlike{U'\u2122', "TM"}, LookAlike{U'\u00D7', "x"},
    // Letters with an accent, in code page 437 or not.
    LookAlike{U'\u00C0', "A"}, LookAlike{U'\u00C1', "A"}, LookAlike{U'\u00C2', "A"},
    LookAlike{U'\u00C3', "A"}, LookAlike{U'\u00C4', "A"}, LookAlike{U'\u00C5', "A"},
    LookAlike{U'\u00C6', "AE"}, LookAlike{U'\u00C7', "C"}, LookAlike{U'\u00C8', "E"},
    LookAlike{U'\u00C9', "E"}, LookAlike{U'\u00CA', "E"}, LookAlike{U'\u00CB', "E"},
    LookAlike{U'\u00CC', "I"}, LookAlike{U'\u00CD', "I"}, LookAlike{U'\u00CE', "I"},
    LookAlike{U'\u00CF', "I"}, LookAlike{U'\u00D1', "N"}, LookAlike{U'\u00D2', "O"},
    LookAlike{U'\u00D3', "O"}, LookAlike{U'\u00D4', "O"}, LookAlike{U'\u00D5', "O"},
    LookAlike{U'\u00D6', "O"}, LookAlike{U'\u00D8', "O"}, LookAlike{U'\u00D9', "U"},
    LookAlike{U'\u00DA', "U"}, LookAlike{U'\u00DB', "U"}, LookAlike{U'\u00DC', "U"},
    LookAlike{U'\u00DD', "Y"}, LookAlike{U'\u00DF', "ss"}, LookAlike{U'\u00E0', "a"},
    LookAlike{U'\u00E1', "a"}, LookAlike{U'\u00E2', "a"}, LookAlike{U'\u00E3', "a"},
    LookAlike{U'\u00E4', "a"}, LookAlike{U'\u00E5', "a"}, LookAlike{U'\u00E6', "ae"},
    LookAlike{U'\u00E7', "c"}, LookAlike{U'\u00E8', "e"}, LookAlike{U'\u00E9', "e"},
    LookAlike{U'\u00EA', "e"}, LookAlike{U'\u00EB', "e"}, LookAlike{U'\u00EC', "i"},
    LookAlike{U'\u00ED', "i"}, LookAlike{U'\u00EE', "i"}, LookAlike{U'\u00EF', "i"},
    LookAlike{U'\u00F1', "n"}, LookAlike{U'\u00F2', "o"}, LookAlike{U'\u00F3', "o"},
    LookAlike{U'\u00F4', "o"}, LookAlike{U'\u00F5', "o"}, LookAlike{U'\u00F6', "o"},
    LookAlike{U'\u00F8', "o"}, LookAlike{U'\u00F9', "u"}, LookAlike{U'\u00FA', "u"},
    LookAlike{U'\u00FB', "u"}, LookAlike{U'\u00FC', "u"}, LookAlike{U'\u00FD', "y"},
    LookAlike{U'\u00FF', "y"}, LookAlike{U'\u0105', "a"}, LookAlike{U'\u0107', "c"},
    LookAlike{U'\u010D', "c"}, LookAlike{U'\u0119', "e"}, LookAlike{U'\u011B', "e"},
    LookAlike{U'\u0142', "l"}, LookAlike{U'\u0144', "n"}, LookAlike{U'\u0148', "n"},
    LookAlike{U'\u0151', "o"}, LookAlike{U'\u0159', "r"}, LookAlike{U'\u015B', "s"},
    LookAlike{U'\u0161', "s"}, LookAlike{U'\u0171', "u"}, LookAlike{U'\u017A', "z"},
    LookAlike{U'\u017C', "z"}, LookAlike{U'\u017E', "z"}, LookAlike{U'\u0141', "L"},
    LookAlike{U'\u0160', "S"}, LookAlike{U'\u017D', "Z"}, LookAlike{U'\u010C', "C"},
    LookAlike{U'\u0158', "R"},
};
// clang-format on

constexpr std::optional<std::string_view> LookAlikeOf(char32_t character) {
  for (const LookAlike& look : kLookAlikes)
    if (look.character == character) return look.plain;
  return std::nullopt;
}

}  // namespace formats
