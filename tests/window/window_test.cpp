// The window's pure parts (key table, placement, screenshot names) run anywhere; the suites
// named WindowDisplay* need an X display (DISPLAY set, e.g. under xvfb-run -a) and skip
// without one. They look at the window from outside: xwd grabs it, xdotool types and resizes.

#include "host/window/window.hpp"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "host/window/window_keymap.hpp"
#include "tests/support/x_window.hpp"
#include "tests/window/window_fixture.hpp"

namespace host {
namespace {

using testing_support::RunCommand;
using Bytes = std::vector<uint8_t>;

// ---- key translation -------------------------------------------------------------------

struct KeyEvent {
  SDL_Scancode scancode;
  bool pressed;
  bool repeat = false;
  Uint16 modifiers = KMOD_NONE;
};

struct KeyCase {
  const char* name;
  std::vector<KeyEvent> events;
  Bytes codes;
  int presses;  // fresh presses that end a hold
};

TEST(WindowKeymapTest, TranslatesEventSequences) {
  const SDL_Scancode kEsc = SDL_SCANCODE_ESCAPE, kA = SDL_SCANCODE_A, kUp = SDL_SCANCODE_UP,
                     kEnter = SDL_SCANCODE_RETURN, kAlt = SDL_SCANCODE_LALT;
  const std::vector<KeyCase> cases = {
      {"escape", {{kEsc, true}, {kEsc, false}}, {0x01, 0x81}, 1},
      {"repeat sends make again",
       {{kA, true}, {kA, true, true}, {kA, false}},
       {0x1E, 0x1E, 0x9E},
       1},
      {"extended up", {{kUp, true}, {kUp, false}}, {0xE0, 0x48, 0xE0, 0xC8}, 1},
      {"keypad enter",
       {{SDL_SCANCODE_KP_ENTER, true}, {SDL_SCANCODE_KP_ENTER, false}},
       {0xE0, 0x1C, 0xE0, 0x9C},
       1},
      {"right alt is extended, no press",
       {{SDL_SCANCODE_RALT, true}, {SDL_SCANCODE_RALT, false}},
       {0xE0, 0x38, 0xE0, 0xB8},
       0},
      {"shift alone is no press",
       {{SDL_SCANCODE_LSHIFT, true}, {SDL_SCANCODE_LSHIFT, false}},
       {0x2A, 0xAA},
       0},
      {"plain enter", {{kEnter, true}, {kEnter, false}}, {0x1C, 0x9C}, 1},
      {"f12 is the host's",
       {{SDL_SCANCODE_F12, true}, {SDL_SCANCODE_F12, true, true}, {SDL_SCANCODE_F12, false}},
       {},
       0},
      {"alt+enter keeps enter",
       {{kAlt, true},
        {kEnter, true, false, KMOD_LALT},
        {kEnter, true, true, KMOD_LALT},
        {kEnter, false, false, KMOD_LALT},
        {kAlt, false}},
       {0x38, 0xB8},
       0},
      {"alt let go before enter",
       {{kAlt, true}, {kEnter, true, false, KMOD_LALT}, {kAlt, false}, {kEnter, false}},
       {0x38, 0xB8},
       0},
      {"enter held, then alt",
       {{kEnter, true}, {kEnter, true, true, KMOD_LALT}, {kEnter, false}},
       {0x1C, 0x1C, 0x9C},
       1},
      {"key the pc lacks", {{SDL_SCANCODE_LGUI, true}, {SDL_SCANCODE_LGUI, false}}, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KeyTranslator translator;
    Bytes codes;
    int presses = 0;
    for (const auto& e : c.events) {
      const KeyOutcome outcome =
          translator.Translate(e.scancode, e.pressed, e.repeat, e.modifiers, codes);
      presses += outcome.key_press ? 1 : 0;
    }
    EXPECT_EQ(codes, c.codes);
    EXPECT_EQ(presses, c.presses);
  }
}

TEST(WindowKeymapTest, EveryPcKeyHasAPosition) {
  for (const auto& key : pc::kKeys) {
    bool found = false;
    for (int s = 0; s < SDL_NUM_SCANCODES && !found; ++s)
      found = PcKeyForScancode(static_cast<SDL_Scancode>(s)) == &key;
    EXPECT_TRUE(found) << key.name;
  }
}

TEST(WindowKeymapTest, HostKeysTriggerTheirActions) {
  KeyTranslator translator;
  Bytes codes;
  EXPECT_EQ(translator.Translate(SDL_SCANCODE_F12, true, false, KMOD_NONE, codes).action,
            HostAction::kScreenshot);
  EXPECT_EQ(translator.Translate(SDL_SCANCODE_F12, true, true, KMOD_NONE, codes).action,
            HostAction::kNone);
  EXPECT_EQ(translator.Translate(SDL_SCANCODE_RETURN, true, false, KMOD_RALT, codes).action,
            HostAction::kToggleFullscreen);
  EXPECT_TRUE(codes.empty());
}

// ---- placement and file names ----------------------------------------------------------

TEST(WindowPlacementTest, PlacesContent) {
  struct Case {
    int window_width, window_height, frame_width, frame_height, scale;
    ContentRect expected;
  };
  const Case cases[] = {
      {960, 720, 320, 200, 0, {0, 0, 960, 720}},     // default window, exactly 4:3
      {1000, 600, 320, 200, 0, {100, 0, 800, 600}},  // wide: bars left and right
      {800, 800, 720, 400, 0, {0, 100, 800, 600}},   // tall: bars above and below
      {640, 400, 320, 200, 2, {0, 0, 640, 400}},     // integer scale: pixels 2x2
      {1000, 650, 320, 200, 1, {20, 25, 960, 600}},  // largest whole factor that fits: 3
      {1440, 800, 720, 400, 2, {0, 0, 1440, 800}},
      {700, 300, 720, 400, 1, {150, 0, 400, 300}},  // not even 1 fits: 4:3 instead
      {0, 0, 320, 200, 0, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PlaceContent(c.window_width, c.window_height, c.frame_width, c.frame_height, c.scale),
              c.expected)
        << c.window_width << "x" << c.window_height << " scale " << c.scale;
}

std::filesystem::path MakeTempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "window-test-XXXXXX").string();
  const char* made = mkdtemp(pattern.data());
  EXPECT_NE(made, nullptr);
  return made ? std::filesystem::path(made) : std::filesystem::path();
}

TEST(WindowScreenshotTest, NamesNewFilesAfterTheTime) {
  const auto folder = MakeTempFolder();
  const std::time_t when = 1700000000;
  const auto first = ScreenshotPath(folder, when);
  EXPECT_EQ(first.parent_path(), folder);
  EXPECT_TRUE(
      std::regex_match(first.filename().string(), std::regex(R"(screenshot-\d{8}-\d{6}\.png)")))
      << first;
  std::ofstream(first).put('x');
  const auto second = ScreenshotPath(folder, when);
  EXPECT_EQ(second.filename().string(), first.stem().string() + "-1.png");
  std::ofstream(second).put('x');
  EXPECT_EQ(ScreenshotPath(folder, when).filename().string(), first.stem().string() + "-2.png");
  std::filesystem::remove_all(folder);
}

TEST(WindowOpenTest, FailsWithAOneLineReasonWithoutADisplay) {
  struct SavedVariable {
    const char* name;
    std::optional<std::string> value;
  };
  std::vector<SavedVariable> saved;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* value = std::getenv(name);
    saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
  }
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  setenv("SDL_VIDEODRIVER", "x11", 1);

  std::string error;
  const auto window = Window::Open(WindowOptions{"no display"}, error);
  EXPECT_EQ(window, nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;

  for (const auto& variable : saved) {
    if (variable.value)
      setenv(variable.name, variable.value->c_str(), 1);
    else
      unsetenv(variable.name);
  }
}

// ---- a real window under X -------------------------------------------------------------

struct Rgb8 {
  uint8_t r, g, b;
  bool operator==(const Rgb8&) const = default;
};

struct Capture {
  int width = 0, height = 0;
  std::vector<Rgb8> pixels;
  Rgb8 At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The window's pixels as the screen shows them: the root window grabbed by xwd, cut to the
// window's place. (Grabbing the window itself goes through its own colormap, which SDL's
// DirectColor visual makes unreliable to read.) xwdtopnm gives 8- or 16-bit samples.
std::optional<Capture> CaptureWindow(const std::string& window_id) {
  const auto geometry = testing_support::GetWindowGeometry(window_id);
  if (!geometry) {
    ADD_FAILURE() << "no geometry for window " << window_id;
    return std::nullopt;
  }
  const int left = geometry->x, top = geometry->y, width = geometry->width,
            height = geometry->height;
  const std::string ppm = RunCommand("xwd -silent -root | xwdtopnm 2>/dev/null");
  int screen_width = 0, screen_height = 0, max_value = 0, header = 0;
  if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &screen_width, &screen_height, &max_value,
                  &header) != 3 ||
      (max_value != 255 && max_value != 65535))
    return std::nullopt;
  const std::size_t bytes = max_value == 255 ? 1 : 2;
  const std::size_t start = static_cast<std::size_t>(header) + 1;
  if (ppm.size() < start + 3 * bytes * static_cast<std::size_t>(screen_width) * screen_height)
    return std::nullopt;
  if (left < 0 || top < 0 || width <= 0 || height <= 0 || left + width > screen_width ||
      top + height > screen_height) {
    ADD_FAILURE() << "window not wholly on the screen: " << width << "x" << height << " at " << left
                  << "," << top;
    return std::nullopt;
  }
  const auto sample = [&](std::size_t i) {
    const auto* p = reinterpret_cast<const unsigned char*>(ppm.data()) + start + i * bytes;
    return bytes == 1 ? p[0] : static_cast<uint8_t>(((p[0] << 8 | p[1]) * 255 + 32767) / 65535);
  };
  Capture capture{width, height, std::vector<Rgb8>(static_cast<std::size_t>(width) * height)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::size_t i = static_cast<std::size_t>(top + y) * screen_width + (left + x);
      capture.pixels[static_cast<std::size_t>(y) * width + x] = {sample(3 * i), sample(3 * i + 1),
                                                                 sample(3 * i + 2)};
    }
  }
  return capture;
}

constexpr std::array<pc::Rgb, 7> kColours = {{{0, 0, 0},
                                              {255, 0, 0},
                                              {0, 255, 0},
                                              {0, 0, 255},
                                              {255, 255, 0},
                                              {0, 255, 255},
                                              {255, 0, 255}}};

// Mode 13h, 400 scan lines. Left half: red on even scan lines, green on odd ones, so only a
// picture sampled from the scan lines (not the 200 rows) shows green. Right half: stripes 16
// pixels wide, blue/yellow in the upper half and cyan/magenta in the lower one.
pc::Frame MakeFrame() {
  pc::Frame frame;
  frame.mode = 0x13;
  frame.width = 320;
  frame.height = 200;
  frame.scan_lines = 400;
  frame.pixels.resize(320 * 400);
  for (int line = 0; line < 400; ++line)
    for (int x = 0; x < 320; ++x)
      frame.pixels[static_cast<std::size_t>(line) * 320 + x] =
          static_cast<uint8_t>(x < 160 ? 1 + line % 2 : 3 + (line >= 200 ? 2 : 0) + (x / 16) % 2);
  for (std::size_t i = 0; i < kColours.size(); ++i) frame.colours[i] = kColours[i];
  return frame;
}

// What the window should show: the frame sampled nearest-neighbour into `content`, black
// around it. Returns the number of mismatching pixels (and notes the first).
int CountMismatches(const Capture& capture, const pc::Frame& frame, const ContentRect& content) {
  int mismatches = 0;
  for (int y = 0; y < capture.height; ++y) {
    for (int x = 0; x < capture.width; ++x) {
      pc::Rgb expected{};
      if (x >= content.x && x < content.x + content.width && y >= content.y &&
          y < content.y + content.height) {
        const int column = (x - content.x) * frame.width / content.width;
        const int line = (y - content.y) * frame.scan_lines / content.height;
        expected = frame.colours[frame.ScanLine(line)[static_cast<std::size_t>(column)]];
      }
      const Rgb8 got = capture.At(x, y);
      if (got != Rgb8{expected.red, expected.green, expected.blue}) {
        if (mismatches == 0)
          ADD_FAILURE() << "first mismatch at " << x << "," << y << ": got " << int{got.r} << " "
                        << int{got.g} << " " << int{got.b};
        ++mismatches;
      }
    }
  }
  return mismatches;
}

class WindowDisplayTest : public WindowFixture {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display (xvfb-run -a)";
    ASSERT_EQ(std::system("command -v xdotool xwd xwdtopnm >/dev/null"), 0)
        << "xdotool, xwd and xwdtopnm are needed";
    ASSERT_NO_FATAL_FAILURE(OpenWindow({}));
  }
};

TEST_F(WindowDisplayTest, ShowsTheFrameInEveryPresentation) {
  struct Case {
    const char* name;
    WindowOptions options;
    ContentRect content;  // also the window's size
  };
  const Case cases[] = {
      {"fit 4:3, every scan line sampled", {}, {0, 0, 960, 720}},
      {"through the vsync renderer", {.title = "", .vsync = true}, {0, 0, 960, 720}},
      {"integer scale 2: 640x400, each scan line once",
       {.title = "", .integer_scale = 2},
       {0, 0, 640, 400}},
      {"integer scale 1: even scan lines", {.title = "", .integer_scale = 1}, {0, 0, 320, 200}},
  };
  const pc::Frame frame = MakeFrame();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(OpenWindow(c.options));
    Show(frame);
    // An integer-scaled window takes the frame's size; wait until it has redrawn the frame at
    // it (on a loaded machine the size can come a while before the picture).
    EXPECT_TRUE(PumpUntil([&] {
      const auto capture = CaptureWindow(window_id_);
      return capture && capture->width == c.content.width && capture->height == c.content.height &&
             CountMismatches(*capture, frame, c.content) == 0;
    }));
    const auto capture = CaptureWindow(window_id_);
    ASSERT_TRUE(capture.has_value());
    ASSERT_EQ(capture->width, c.content.width);
    ASSERT_EQ(capture->height, c.content.height);
    EXPECT_EQ(CountMismatches(*capture, frame, c.content), 0);
  }
}

TEST_F(WindowDisplayTest, LetterboxesAfterAResize) {
  const pc::Frame frame = MakeFrame();
  Show(frame);
  ASSERT_EQ(std::system(("xdotool windowsize --sync " + window_id_ + " 1000 600").c_str()), 0);
  ASSERT_TRUE(PumpUntil([&] { return window_->rows_drawn_last() == 600; }));
  const auto capture = CaptureWindow(window_id_);
  ASSERT_TRUE(capture.has_value());
  ASSERT_EQ(capture->width, 1000);
  ASSERT_EQ(capture->height, 600);
  EXPECT_EQ(CountMismatches(*capture, frame, {100, 0, 800, 600}), 0);
}

// The window draws the scan lines an update names, and all of them for a frame that does
// not follow the one on screen.
TEST_F(WindowDisplayTest, RedrawsOnlyTheLinesAnUpdateNames) {
  pc::Frame frame = MakeFrame();
  frame.serial = 7;
  Show(frame);
  EXPECT_EQ(window_->rows_drawn_last(), 720) << "the first frame";
  Show(frame);
  EXPECT_EQ(window_->rows_drawn_last(), 0) << "the same update again";

  // The next update: scan line 101 goes white; at 720 rows for 400 lines it owns rows 182
  // and 183.
  frame.serial = 8;
  frame.colours[7] = {255, 255, 255};
  std::fill_n(frame.pixels.begin() + 101 * 320, 320, uint8_t{7});
  frame.changed_lines.assign(400, 0);
  frame.changed_lines[101] = 1;
  Show(frame);
  EXPECT_EQ(window_->rows_drawn_last(), 2);

  // Scan lines 0..199 but 101 named (rows 0..359 but the white one's).
  frame.serial = 9;
  frame.colours[4] = {128, 64, 32};
  std::fill_n(frame.changed_lines.begin(), 200, uint8_t{1});
  frame.changed_lines[101] = 0;
  Show(frame);
  EXPECT_EQ(window_->rows_drawn_last(), 358);
  const auto capture = CaptureWindow(window_id_);
  ASSERT_TRUE(capture.has_value());
  ASSERT_EQ(capture->width, 960);
  EXPECT_EQ(CountMismatches(*capture, frame, {0, 0, 960, 720}), 0);

  // An update skipped (or a frame rendered whole): everything.
  frame.serial = 11;
  Show(frame);
  EXPECT_EQ(window_->rows_drawn_last(), 720);
  pc::Frame whole = MakeFrame();
  Show(whole);
  EXPECT_EQ(window_->rows_drawn_last(), 720);
}

TEST_F(WindowDisplayTest, TypedKeysBecomeScanCodes) {
  Show(MakeFrame());
  const auto folder = MakeTempFolder();
  struct BackOut {  // to the folder before, on any exit
    std::filesystem::path previous, made;
    ~BackOut() {
      std::filesystem::current_path(previous);
      std::filesystem::remove_all(made);
    }
  } back_out{std::filesystem::current_path(), folder};
  std::filesystem::current_path(folder);  // where the screenshot lands
  // F12 saves a screenshot here and sends nothing; Escape reaches the PC and ends a hold.
  EXPECT_FALSE(window_->PollHoldEnd(Window::Clock::now()));
  ASSERT_EQ(std::system(("xdotool windowfocus --sync " + window_id_ + " && xdotool key F12 && " +
                         "xdotool key Escape")
                            .c_str()),
            0);
  Bytes codes;
  bool hold_over = false;
  const auto give_up = Window::Clock::now() + std::chrono::seconds(5);
  while (codes.size() < 2 && Window::Clock::now() < give_up) {
    hold_over |= window_->PollHoldEnd(Window::Clock::now() + std::chrono::milliseconds(20));
    const Bytes more = window_->TakeScanCodes();
    codes.insert(codes.end(), more.begin(), more.end());
  }
  EXPECT_EQ(codes, (Bytes{0x01, 0x81}));
  EXPECT_TRUE(hold_over);  // the Escape press ended the hold
  EXPECT_FALSE(window_->close_requested());

  std::vector<std::filesystem::path> shots;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) shots.push_back(entry);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_TRUE(
      std::regex_match(shots[0].filename().string(), std::regex(R"(screenshot-\d{8}-\d{6}\.png)")));
  // The PNG is at native size: IHDR width and height, big-endian, at bytes 16..23.
  std::ifstream png(shots[0], std::ios::binary);
  std::vector<unsigned char> head(24);
  png.read(reinterpret_cast<char*>(head.data()), 24);
  ASSERT_TRUE(png);
  EXPECT_EQ((head[16] << 24) | (head[17] << 16) | (head[18] << 8) | head[19], 320);
  EXPECT_EQ((head[20] << 24) | (head[21] << 16) | (head[22] << 8) | head[23], 200);
}

}  // namespace
}  // namespace host
