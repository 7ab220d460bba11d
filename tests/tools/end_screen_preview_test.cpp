// The end screen preview: the PNG, read back with libpng, shows what a whole-frame render of
// mode 03h shows, blinking cells in their foreground.

#include "tools/kit/end_screen_preview.hpp"

#include <gtest/gtest.h>

#include "platform/video/display_model.hpp"
#include "platform/video/text_font.hpp"
#include "platform/video/video_adapter.hpp"
#include "tests/support/png_decode.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using formats::TextScreen;

// Every character and attribute somewhere, blinking cells among them.
TextScreen EveryCell() {
  TextScreen screen;
  for (std::size_t cell = 0; cell < formats::kTextScreenBytes / 2; ++cell) {
    screen.cells[2 * cell] = static_cast<uint8_t>(cell);
    screen.cells[2 * cell + 1] = static_cast<uint8_t>(cell * 7 + cell / 256);
  }
  screen.Set(0, 0, 0xDB, 0x9E);  // a full block, blinking yellow on blue
  return screen;
}

// Mode 03h as a run shows it, at a refresh with the blink shown and the cursor not.
pc::Frame ModeThreeFrame(const TextScreen& screen) {
  pc::VideoAdapter adapter;
  EXPECT_TRUE(adapter.SetMode(0x03));
  for (std::size_t at = 0; at < screen.cells.size(); ++at)
    adapter.WriteWindow(0xB8000 + static_cast<uint32_t>(at), screen.cells[at]);
  pc::Frame frame;
  pc::DisplayModel(&pc::TextFont::BuiltIn()).Render(adapter, 8, frame);
  return frame;
}

TEST(EndScreenPreview, ShowsWhatModeThreeShows) {
  testing_support::TempDir dir;
  const TextScreen screen = EveryCell();
  const auto path = dir.path() / "endscreen.png";
  const auto written = tools::kit::WriteEndScreenPreview(screen, path);
  ASSERT_TRUE(written.has_value()) << written.error().message;

  const testing_support::DecodedImage png = testing_support::DecodePng(path);
  ASSERT_EQ(png.width, 720u) << png.error;
  ASSERT_EQ(png.height, 400u);
  const pc::Frame frame = ModeThreeFrame(screen);
  int differing = 0;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 720; ++x) {
      const pc::Rgb want = frame.colours[frame.ScanLine(y)[x]];
      const uint8_t* got = &png.rgba[4 * (static_cast<std::size_t>(y) * 720 + x)];
      differing += got[0] != want.red || got[1] != want.green || got[2] != want.blue;
    }
  EXPECT_EQ(differing, 0);
  const uint8_t* blinking = &png.rgba[4 * (5 * 720 + 4)];  // inside the block
  EXPECT_EQ((pc::Rgb{blinking[0], blinking[1], blinking[2]}), (pc::Rgb{0xFF, 0xFF, 0x55}));
}

TEST(EndScreenPreview, AnUnwritableTargetIsAnErrorNamingIt) {
  testing_support::TempDir dir;
  const auto path = dir.path() / "missing" / "endscreen.png";
  const auto written = tools::kit::WriteEndScreenPreview(TextScreen::Blank(), path);
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error().message.rfind(path.string(), 0), 0u) << written.error().message;
}

}  // namespace
