/*
 * Draws a text screen by loading it into an emulated video adapter and letting the display model
 * render one frame, then writes that frame as a PNG. The adapter is set up in order: the mode, the
 * cells, the cursor. The path overload only opens the file and hands it to the other, which
 * renders, streams the rows and commits last.
 */
#include "tools/kit/end_screen_preview.hpp"

#include <span>

#include "host/output/output_image.hpp"
#include "host/output/png_writer.hpp"
#include "platform/video/display_model.hpp"
#include "platform/video/text_font.hpp"
#include "platform/video/video_adapter.hpp"

namespace tools::kit {

namespace {

constexpr uint8_t kColourTextMode = 0x03;
constexpr uint32_t kColourTextWindow = 0xB8000;
constexpr int kCursorStartRegister = 0x0A;
// Bit 5 of the cursor start register turns the text cursor off.
constexpr uint8_t kCursorOff = 0x20;
// Refresh 0 begins the half of the blink cycle in which blinking cells show.
constexpr uint64_t kBlinkShownRefresh = 0;

}  // namespace

pc::Frame RenderEndScreen(const formats::TextScreen& screen) {
  pc::VideoAdapter adapter;
  adapter.SetMode(kColourTextMode);
  for (std::size_t at = 0; at < screen.cells.size(); ++at)
    adapter.WriteWindow(kColourTextWindow + static_cast<uint32_t>(at), screen.cells[at]);
  // Only the off bit is added, so the start scan line in the low bits stays as the mode set it.
  adapter.SetCrtc(kCursorStartRegister, adapter.crtc(kCursorStartRegister) | kCursorOff);
  pc::Frame frame;
  pc::DisplayModel(&pc::TextFont::BuiltIn()).Render(adapter, kBlinkShownRefresh, frame);
  return frame;
}

pc::Expected<void> WriteEndScreenPreview(const formats::TextScreen& screen,
                                         const std::filesystem::path& png) {
  host::OutputFile file;
  // A path that cannot be opened ends here, before any rendering.
  if (auto opened = file.Open(png); !opened) return opened;
  return WriteEndScreenPreview(screen, std::move(file));
}

pc::Expected<void> WriteEndScreenPreview(const formats::TextScreen& screen, host::OutputFile png) {
  const pc::Frame frame = RenderEndScreen(screen);
  // The PNG's palette stops at the highest index in use: with 7 as the highest, 8 colours are
  // written. A shorter palette can allow fewer bits a pixel.
  const std::size_t colours = std::size_t{host::HighestIndexIn(frame.pixels)} + 1;
  host::PngRowWriter writer;
  auto written = writer.Open(std::move(png),
                             {frame.width, frame.height, std::span(frame.colours).first(colours),
                              frame.NativePixelAspect(), host::PngPacking::kSmallest});
  // The first failed row ends the loop, and its error is what the function returns.
  for (int row = 0; written && row < frame.height; ++row)
    written = writer.WriteRow(frame.NativeRow(row));
  if (written) written = writer.Commit();
  return written;
}

}  // namespace tools::kit
