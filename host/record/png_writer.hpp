#pragma once
// Indexed PNG files (colour type 3 with a PLTE of the used palette length), written
// through a temporary file that is renamed into place, so no half-written file is left.

#include <filesystem>
#include <optional>
#include <string>

#include "host/record/output_image.hpp"
#include "platform/error.hpp"
#include "platform/video/frame.hpp"

namespace host {

// How the pixels are stored. Recordings and screenshots keep 8 bits a pixel and deflate, so
// that their files stay as they have always been; a picture taken out of its file is stored
// in the fewest bits that hold its colours (1, 2, 4 or 8) and deflated at zlib's best: one
// file, written once, as small as it goes.
enum class PngPacking { kRecording, kSmallest };

// pixel_aspect, when given, goes into a pHYs chunk (unit unknown) so viewers can show the
// pixels at the shape the monitor gave them. An error starts with the path.
pc::Expected<void> WritePng(const std::filesystem::path& path, const IndexedImage& image,
                            std::optional<pc::Frame::PixelAspect> pixel_aspect,
                            PngPacking packing = PngPacking::kRecording);

}  // namespace host
