#pragma once
// The built-in intro that `intro` plays without a file: a picture, palette and end screen
// of our own making over the builder's standard image.

#include <cstdint>
#include <vector>

#include "formats/intro/intro_builder.hpp"
#include "platform/video/text_font.hpp"

namespace formats {

// `font` draws the title into the picture; without one the picture has no title.
IntroBuilder DemoIntroBuilder(const pc::TextFont* font);
std::vector<uint8_t> BuildDemoIntro(const pc::TextFont* font);

}  // namespace formats
