#pragma once
// The screen each adapter shows a picture on, by the picture's depth: what the viewer's mode
// switch chooses (showpic/display_mode.cpp does the switching; a test holds the two together).
// The picture is drawn from the top left; what lies past the screen's width or lines is not
// shown.

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/video/video_modes.hpp"

namespace showpic {

struct ViewerScreen {
  std::string_view adapter;
  int16_t lowest_depth, highest_depth;
  uint8_t mode;  // a pc::kVideoModes number

  constexpr const pc::VideoModeInfo& info() const { return *pc::FindVideoMode(mode); }
};

inline constexpr std::array kViewerScreens = {
    ViewerScreen{"CGA", 1, 1, 0x06},
    ViewerScreen{"EGA", 1, 4, 0x10},
    ViewerScreen{"VGA", 1, 4, 0x12},
    ViewerScreen{"VGA", 5, INT16_MAX, 0x13},
    ViewerScreen{"Hercules", 1, 1, pc::kHerculesGraphicsMode},
};

}  // namespace showpic
