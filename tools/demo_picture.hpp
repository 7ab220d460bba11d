#pragma once
// The built-in picture that `showpic` shows without a file: the built-in intro's picture
// (our own), as a showpic file.

#include "platform/video/text_font.hpp"
#include "tools/showpic_builder.hpp"

namespace tools {

ShowpicBuilder DemoPictureBuilder(const pc::TextFont* font);

}  // namespace tools
