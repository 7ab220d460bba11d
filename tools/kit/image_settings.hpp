#pragma once
// The settings every picture of a folder may carry for being brought down to a palette:
// `dither = "none" | "floyd-steinberg" | "ordered"`, and a PNG's pixels as true colour.

#include <string_view>

#include "host/stop.hpp"
#include "tools/kit/kit_error.hpp"
#include "tools/kit/png_file.hpp"
#include "tools/kit/quantise.hpp"
#include "tools/kit/settings_file.hpp"

namespace tools::kit {

Result<Dither> DitherSetting(SettingsFile& settings, std::string_view section);

// The picture's colours, 4 bytes a pixel; an indexed one through its palette (an index past
// the palette is black). The second takes an RGBA picture's pixels over rather than copying.
RgbaImage TrueColourOf(const PngPicture& png);
RgbaImage TrueColourOf(PngPicture&& png);

}  // namespace tools::kit
