#pragma once
// The built-in picture that `showpic` shows without a file: one of our own for each depth,
// as large as the largest screen that depth is shown on, so that every screen is filled
// (the viewer draws from the top left and leaves out what lies past the screen):
//   8  320x200 in 256 colours (VGA mode 13h): a sky, a sun and a floor in long colour ramps
//   4  640x480 in the 16 colours the EGA shows alike (VGA mode 12h; an EGA shows the top
//      350 lines): a test card of colour bars, a grid and a circle
//   1  720x480 in black and white (Hercules 720x348, VGA 640x480, EGA 640x350, CGA 640x200,
//      each its top-left part): a grey ramp in an ordered dither, a grid and a circle
// Each carries its title in the built-in text font where every screen shows it.

#include "formats/showpic/showpic_builder.hpp"
#include "platform/video/text_font.hpp"

namespace formats {

// `font` may be null: the picture without its text.
ShowpicBuilder DemoPictureBuilder(const pc::TextFont* font, int16_t depth = 8);

}  // namespace formats
