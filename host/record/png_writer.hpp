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

// pixel_aspect, when given, goes into a pHYs chunk (unit unknown) so viewers can show the
// pixels at the shape the monitor gave them. An error starts with the path.
pc::Expected<void> WritePng(const std::filesystem::path& path, const IndexedImage& image,
                            std::optional<pc::Frame::PixelAspect> pixel_aspect);

}  // namespace host
