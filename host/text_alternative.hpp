#pragma once
// What a file shows in words, for people who cannot see the screen: the gallery's pages and
// the web player's text panel read it. An intro: what its scroller says (the script's glyphs
// in order, once, without its commands), the text of its end screen and the text it prints
// at the exit. A picture: its name (the file's) and the creator text of its header. Glyphs
// are read as the code page 437 characters of their bytes, as the kit's script text does.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "formats/program_kind.hpp"

namespace host {

struct TextAlternative {
  formats::ProgramKind kind = formats::ProgramKind::kOther;
  std::string scroller;      // one line, runs of blanks as one space
  std::string end_screen;    // its rows, blanks at the ends of rows and screen left out
  std::string exit_text;     // up to its "$", lines as printed, blank lines at the ends left out
  std::string picture_name;  // a picture's file name
  std::string creator;       // up to its first NUL

  bool empty() const;
};

// `load_module` from the file's first byte of the module; bytes past its end read as zero.
TextAlternative DescribeInWords(formats::ProgramKind kind, std::span<const uint8_t> load_module,
                                std::string_view file_name);

// All of it as plain text with a heading line for each part present ("Scroller: ...").
std::string TextAlternativeAsText(const TextAlternative& text);

}  // namespace host
