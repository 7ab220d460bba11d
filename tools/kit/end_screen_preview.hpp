#pragma once
// The end screen as a picture beside its ANSI art: what the emulated VGA shows in mode 03h,
// drawn by the display model from the BIOS's font and colours, so that the preview and a run
// of the intro look the same.

#include <filesystem>

#include "formats/text_screen/text_screen.hpp"
#include "host/output/output_file.hpp"
#include "platform/error.hpp"
#include "platform/video/frame.hpp"

namespace tools::kit {

// The 720x400 frame of mode 03h showing `screen`: blinking cells in the half of the blink
// that shows their foreground, and no cursor.
pc::Frame RenderEndScreen(const formats::TextScreen& screen);

// That frame as an indexed PNG at 720x400, its pHYs saying how the monitor stretched it to
// 4:3. The error names the path.
pc::Expected<void> WriteEndScreenPreview(const formats::TextScreen& screen,
                                         const std::filesystem::path& png);
// Into an output already open (a file of a folder being written).
pc::Expected<void> WriteEndScreenPreview(const formats::TextScreen& screen, host::OutputFile png);

}  // namespace tools::kit
