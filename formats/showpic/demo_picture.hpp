#pragma once
// The built-in picture that `showpic` shows without a file: the built-in intro's picture
// (our own), as a showpic file.

#include "formats/showpic/showpic_builder.hpp"
#include "platform/video/text_font.hpp"

namespace formats {

// depth 8 keeps the 256 colours; 4 maps them to 16 (entries 0-15 of the palette, the
// nearest colours), 1 to black and white.
ShowpicBuilder DemoPictureBuilder(const pc::TextFont* font, int16_t depth = 8);

}  // namespace formats
