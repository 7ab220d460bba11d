// Where a window goes on its display and how big it is: FitWindow, case by case.

#include "host/window/window_fit.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <ostream>

#include "host/window/window.hpp"

namespace host {

// GoogleTest finds this by argument-dependent lookup when an expectation on a WindowFit fails, so
// it has to stay in namespace host; inside the unnamed namespace below, the lookup would miss it.
void PrintTo(const WindowFit& fit, std::ostream* out) {
  *out << "factor " << fit.factor << ", " << fit.window.width << "x" << fit.window.height << " at "
       << fit.window.x << "," << fit.window.y;
}

namespace {

struct FitCase {
  const char* name;
  // Its corner need not be 0,0, and the expected window is in the same coordinates: a display that
  // starts at x 1280 gives a 960 wide window x = 1280 + (1024 - 960) / 2 = 1312.
  ScreenRect area;
  // The scale is an upper limit on the factor; 0 asks for a 4:3 window, and the frame size then
  // plays no part and may be 0x0.
  int frame_width, frame_height, scale;
  // Where the window's middle should stay; without it the window is centred in the area.
  std::optional<ScreenPoint> centre;
  // Factor 0 stands for a 4:3 window instead of a whole multiple of the frame.
  WindowFit expected;
};

TEST(WindowFitTest, FitsTheWindowInsideTheArea) {
  const ScreenRect screen{0, 0, 1280, 1024};
  // In "the height decides", 2000 / 320 allows 6 and 700 / 200 allows 3, so the 4 asked for drops
  // to 3: 960x600 at (2000 - 960) / 2 = 520 and (700 - 600) / 2 = 50. Near the corner, a middle at
  // 1200,1000 would put 640x400 at 880,800; the last place inside is 1280 - 640 = 640 and 1024 -
  // 400 = 624.
  const FitCase cases[] = {
      {"scale 2 of text mode on a 1280-wide screen: 1",
       screen,
       720,
       400,
       2,
       {},
       {1, {280, 312, 720, 400}}},
      {"scale 2 of mode 13h fits", screen, 320, 200, 2, {}, {2, {320, 312, 640, 400}}},
      {"exactly the area fits", {0, 0, 1440, 800}, 720, 400, 2, {}, {2, {0, 0, 1440, 800}}},
      {"a row short: the factor drops",
       {0, 0, 1440, 799},
       720,
       400,
       2,
       {},
       {1, {360, 199, 720, 400}}},
      {"the height decides", {0, 0, 2000, 700}, 320, 200, 4, {}, {3, {520, 50, 960, 600}}},
      {"a panel above: below it", {0, 40, 800, 560}, 320, 200, 3, {}, {2, {80, 120, 640, 400}}},
      {"a second display", {1280, 0, 1024, 768}, 320, 200, 3, {}, {3, {1312, 84, 960, 600}}},
      {"a huge scale", screen, 320, 200, INT_MAX, {}, {4, {0, 112, 1280, 800}}},
      {"not even 1 fits: 4:3", {0, 0, 700, 300}, 720, 400, 1, {}, {0, {150, 0, 400, 300}}},
      {"a one-pixel area", {0, 0, 1, 1}, 320, 200, 1, {}, {0, {0, 0, 1, 1}}},
      {"no scale: 960x720", screen, 0, 0, 0, {}, {0, {160, 152, 960, 720}}},
      {"no scale ignores the frame", screen, 320, 200, 0, {}, {0, {160, 152, 960, 720}}},
      {"no scale, 800x600: all of it", {0, 0, 800, 600}, 0, 0, 0, {}, {0, {0, 0, 800, 600}}},
      {"no scale, wide and low: 4:3", {0, 40, 1024, 560}, 0, 0, 0, {}, {0, {139, 40, 746, 560}}},
      {"no scale, narrow and tall: 4:3", {0, 0, 600, 1000}, 0, 0, 0, {}, {0, {0, 275, 600, 450}}},
      {"the middle kept", screen, 320, 200, 2, ScreenPoint{400, 300}, {2, {80, 100, 640, 400}}},
      {"kept near a corner: pushed in",
       screen,
       320,
       200,
       2,
       ScreenPoint{1200, 1000},
       {2, {640, 624, 640, 400}}},
      {"half off the left edge: back in",
       screen,
       320,
       200,
       2,
       ScreenPoint{282, 352},
       {2, {0, 152, 640, 400}}},
      {"on another display now: onto this one",
       {1280, 0, 1024, 768},
       320,
       200,
       2,
       ScreenPoint{100, 100},
       {2, {1280, 0, 640, 400}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto fit = FitWindow(c.area, c.frame_width, c.frame_height, c.scale, c.centre);
    // Ends the whole test on an empty result, because the lines after it dereference it.
    ASSERT_TRUE(fit.has_value());
    EXPECT_EQ(*fit, c.expected);
    // At a whole factor the picture fills the window, at that factor.
    if (fit->factor > 0) {
      // The content is relative to the window, so it starts at 0,0 wherever the window is on the
      // display.
      EXPECT_EQ(PlaceContent(fit->window.width, fit->window.height, c.frame_width, c.frame_height,
                             c.scale),
                (ContentRect{0, 0, fit->window.width, fit->window.height}));
    }
  }
}

TEST(WindowFitTest, NothingToFitWithoutAnAreaOrAFrame) {
  struct Case {
    const char* name;
    ScreenRect area;
    int frame_width, frame_height, scale;
  };
  // The bad frames come with a scale above 0, since at scale 0 a 0x0 frame is accepted.
  const Case cases[] = {
      {"no width", {0, 0, 0, 768}, 320, 200, 2},
      {"no height", {0, 0, 1024, 0}, 320, 200, 0},
      {"a negative area", {100, 100, -5, 400}, 320, 200, 1},
      {"a frame without width", {0, 0, 1024, 768}, 0, 200, 2},
      {"a frame without height", {0, 0, 1024, 768}, 320, -1, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FitWindow(c.area, c.frame_width, c.frame_height, c.scale), std::nullopt) << c.name;
}

}  // namespace
}  // namespace host
