#pragma once
// PCX files of every form DecodePcx reads made into showpic pictures: palette pictures as
// formats::PaletteToShowpic makes them, and 24-bit colour brought down to the palette of the
// depth asked (quantise.hpp).

#include <cstdint>
#include <span>

#include "formats/showpic/pcx_convert.hpp"
#include "formats/showpic/showpic_builder.hpp"
#include "platform/error.hpp"
#include "tools/kit/quantise.hpp"

namespace tools::kit {

// `depth` as for formats::PcxToShowpic. A 24-bit picture takes 256 colours at depth 8 and
// for kDepthFromPcx, 2 to the depth at 2 to 4, and black and white at 1, with `dither`
// (a palette picture keeps its own colours and ignores it). Fails as DecodePcx and
// PaletteToShowpic do, or when the quantiser does.
pc::Expected<formats::ShowpicBuilder> ShowpicFromPcx(std::span<const uint8_t> pcx, int16_t depth,
                                                     Dither dither);

}  // namespace tools::kit
