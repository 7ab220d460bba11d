// Real windows on a screen too small for what they ask: an X server of the test's own
// (Xvfb, 800x600) with a panel's worth of the screen kept from windows, or with a window
// manager framing them. They run where the other window suites do (DISPLAY set) and skip
// elsewhere.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "host/window/window.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/x_window.hpp"
#include "tests/window/window_fixture.hpp"

extern char** environ;

namespace host {
namespace {

using testing_support::RunCommand;
using testing_support::WindowGeometry;

constexpr int kScreenWidth = 800, kScreenHeight = 600;

// Starts `args` with no terminal input or output, the write end of a new pipe as its
// descriptor `tell_fd`, and reads lines from the pipe until one that starts with `answer`;
// gives the pid (or -1) and that line (empty when the program ends first or cannot start).
std::pair<pid_t, std::string> SpawnAndWaitFor(std::vector<std::string> args, int tell_fd,
                                              const std::string& answer) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return {-1, ""};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd : {0, 1, 2})
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], tell_fd);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string line;
  bool answered = false;
  for (char c = 0; pid > 0 && !answered && read(fds[0], &c, 1) == 1;) {
    if (c != '\n')
      line += c;
    else if (line.starts_with(answer))
      answered = true;
    else
      line.clear();
  }
  close(fds[0]);
  return {pid, answered ? line : std::string()};
}

void Stop(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

// An 800x600 X server that is DISPLAY while it lives.
class SmallScreen {
 public:
  SmallScreen() = default;
  SmallScreen(const SmallScreen&) = delete;
  SmallScreen& operator=(const SmallScreen&) = delete;
  ~SmallScreen() {
    Stop(window_manager_);
    Stop(server_);
    if (saved_display_)
      setenv("DISPLAY", saved_display_->c_str(), 1);
    else
      unsetenv("DISPLAY");
  }

  // The server tells its display number on the pipe once it takes connections. It keeps
  // the root window's properties when its last client goes (-noreset).
  void Start() {
    std::string number;
    std::tie(server_, number) = SpawnAndWaitFor(
        {"Xvfb", "-displayfd", "3", "-noreset", "-nolisten", "tcp", "-screen", "0",
         std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24"},
        3, "");
    ASSERT_GT(server_, 0) << "cannot start Xvfb";
    ASSERT_FALSE(number.empty()) << "Xvfb told no display number";
    if (const char* display = std::getenv("DISPLAY")) saved_display_ = display;
    setenv("DISPLAY", (":" + number).c_str(), 1);
  }

  // Keeps a band across the top from windows, as a panel does: SDL's usable bounds.
  void KeepTopFromWindows(int rows) {
    const std::string area = "0," + std::to_string(rows) + "," + std::to_string(kScreenWidth) +
                             "," + std::to_string(kScreenHeight - rows);
    ASSERT_EQ(std::system(("xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA " + area).c_str()),
              0);
  }

  // Starts openbox and waits until it has started up: its start-up command, which it runs
  // once it manages the screen, answers on its standard output. (A window mapped while it
  // was still starting up was seen left unmanaged, never shown.)
  void StartWindowManager() {
    std::string said;
    std::tie(window_manager_, said) =
        SpawnAndWaitFor({"openbox", "--startup", "echo window-manager-up"}, 1, "window-manager-up");
    ASSERT_GT(window_manager_, 0) << "cannot start openbox";
    ASSERT_FALSE(said.empty()) << "openbox did not start up";
  }

 private:
  pid_t server_ = -1, window_manager_ = -1;
  std::optional<std::string> saved_display_;
};

// A frame of the given native size, all one colour.
pc::Frame SolidFrame(int width, int height) {
  pc::Frame frame;
  frame.mode = 0x13;
  frame.width = width;
  frame.height = height;
  frame.scan_lines = height;
  frame.pixels.assign(static_cast<std::size_t>(width) * height, 1);
  frame.colours[1] = {0, 128, 255};
  return frame;
}

class SmallScreenTest : public WindowFixture {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display (xvfb-run -a)";
    ASSERT_EQ(std::system("command -v Xvfb xprop xwininfo xdotool >/dev/null"), 0)
        << "Xvfb, xprop, xwininfo and xdotool are needed";
    ASSERT_NO_FATAL_FAILURE(screen_.Start());
  }
  void TearDown() override { window_.reset(); }  // before the screen it is on goes

  std::optional<WindowGeometry> Geometry() const {
    return testing_support::GetWindowGeometry(window_id_);
  }

  SmallScreen screen_;
};

struct Step {
  int frame_width, frame_height;
  WindowGeometry expected;
};

struct SequenceCase {
  const char* name;
  int scale;
  std::vector<Step> steps;
  std::string told;  // on stderr
};

// The usable area is 800x560 below a 40-row band: 720x400 centred in it is at 40,120.
TEST_F(SmallScreenTest, WindowsFitTheUsableAreaThroughModeChanges) {
  ASSERT_NO_FATAL_FAILURE(screen_.KeepTopFromWindows(40));
  const SequenceCase cases[] = {
      {"scale 2: text mode at 1, mode 13h at 2 in the same middle, text mode again",
       2,
       {{720, 400, {40, 120, 720, 400}},
        {320, 200, {80, 120, 640, 400}},
        {720, 400, {40, 120, 720, 400}}},
       "scale 2 does not fit 720x400 frames on a 800x560 screen; 1 is used\n"},
      {"scale 3 of mode 13h: 2",
       3,
       {{320, 200, {80, 120, 640, 400}}},
       "scale 3 does not fit 320x200 frames on a 800x560 screen; 2 is used\n"},
      {"scale 1 fits as asked", 1, {{320, 200, {240, 220, 320, 200}}}, ""},
      {"wider than the screen at 1: a 4:3 window",
       1,
       {{900, 300, {27, 40, 746, 560}}},
       "scale 1 does not fit 900x300 frames on a 800x560 screen; they fill a 4:3 window "
       "instead\n"},
      {"no integer scale: the largest 4:3 window", 0, {{320, 200, {27, 40, 746, 560}}}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStderr();
    ASSERT_NO_FATAL_FAILURE(OpenWindow({.title = "", .integer_scale = c.scale}));
    for (const Step& step : c.steps) {
      SCOPED_TRACE(std::to_string(step.frame_width) + "x" + std::to_string(step.frame_height));
      Show(SolidFrame(step.frame_width, step.frame_height));
      PumpUntil([&] { return Geometry() == step.expected; });
      EXPECT_EQ(Geometry(), step.expected);
    }
    window_.reset();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.told);
  }
}

// Where users meet it: the intro at --scale 3 says, once for each mode, what it uses instead.
TEST_F(SmallScreenTest, TheIntroSaysWhichScaleItUses) {
  ASSERT_NO_FATAL_FAILURE(screen_.KeepTopFromWindows(40));
  const auto run = testing_support::RunProgram("intro", {"--scale", "3", "--max-frames", "50"});
  EXPECT_EQ(run.exit_code, 75);  // stopped by --max-frames, past the switch to mode 13h
  EXPECT_TRUE(
      run.err.starts_with("scale 3 does not fit 720x400 frames on a 800x560 screen; 1 is used\n"
                          "scale 3 does not fit 320x200 frames on a 800x560 screen; 2 is used\n"
                          "intro: "))
      << run.err;
}

TEST_F(SmallScreenTest, AWindowMovedPartlyOffComesBackWhenItsFrameSizeChanges) {
  ASSERT_NO_FATAL_FAILURE(OpenWindow({.title = "", .integer_scale = 1}));
  Show(SolidFrame(320, 200));
  ASSERT_TRUE(PumpUntil([&] { return Geometry() == WindowGeometry{240, 200, 320, 200}; }));
  // The user drags it over the bottom right corner; a larger mode comes.
  ASSERT_EQ(std::system(("xdotool windowmove --sync " + window_id_ + " 600 450").c_str()), 0);
  window_->PollHoldEnd(Window::Clock::now() + std::chrono::milliseconds(100));
  Show(SolidFrame(720, 400));
  // Its middle would be at 760,550: as close to that as the screen allows.
  PumpUntil([&] { return Geometry() == WindowGeometry{80, 200, 720, 400}; });
  EXPECT_EQ(Geometry(), (WindowGeometry{80, 200, 720, 400}));
}

// The window and the frame openbox draws around it, from the server's own account
// (xdotool's is off by the frame under a reparenting window manager).
struct Framed {
  WindowGeometry inside, outside;
};
std::optional<Framed> FramedGeometry(const std::string& window_id) {
  const std::string info = RunCommand("xwininfo -id " + window_id);
  const std::string extents = RunCommand("xprop -id " + window_id + " _NET_FRAME_EXTENTS");
  int left = 0, right = 0, top = 0, bottom = 0;
  if (std::sscanf(extents.c_str(), "_NET_FRAME_EXTENTS(CARDINAL) = %d, %d, %d, %d", &left, &right,
                  &top, &bottom) != 4)
    return std::nullopt;
  Framed framed;
  WindowGeometry& in = framed.inside;
  const auto field = [&](const char* label, int& value) {
    const auto at = info.find(label);
    return at != std::string::npos &&
           std::sscanf(info.c_str() + at + std::strlen(label), "%d", &value) == 1;
  };
  if (!field("Absolute upper-left X:", in.x) || !field("Absolute upper-left Y:", in.y) ||
      !field("Width:", in.width) || !field("Height:", in.height))
    return std::nullopt;
  framed.outside = {in.x - left, in.y - top, in.width + left + right, in.height + top + bottom};
  return framed;
}

bool OnScreen(const WindowGeometry& g) {
  return g.x >= 0 && g.y >= 0 && g.x + g.width <= kScreenWidth && g.y + g.height <= kScreenHeight;
}

TEST_F(SmallScreenTest, AFramedWindowFitsWithItsFrame) {
  ASSERT_EQ(std::system("command -v openbox >/dev/null"), 0) << "openbox is needed";
  ASSERT_NO_FATAL_FAILURE(screen_.StartWindowManager());
  struct FramedStep {
    int frame_width, frame_height;
    int width, height;  // the window's inside; 0: 4:3, as high as the frame leaves room for
  };
  struct Case {
    const char* name;
    int scale;
    std::vector<FramedStep> steps;
  };
  const Case cases[] = {
      {"scale 2: text mode at 1, then mode 13h at 2",
       2,
       {{720, 400, 720, 400}, {320, 200, 640, 400}}},
      {"no integer scale", 0, {{320, 200, 0, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(OpenWindow({.title = "", .integer_scale = c.scale}));
    for (const FramedStep& step : c.steps) {
      Show(SolidFrame(step.frame_width, step.frame_height));
      const auto fits = [&] {
        const auto framed = FramedGeometry(window_id_);
        if (!framed || !OnScreen(framed->outside)) return false;
        const WindowGeometry& in = framed->inside;
        if (step.width > 0) return in.width == step.width && in.height == step.height;
        return in.height == kScreenHeight - (framed->outside.height - in.height) &&
               in.width == in.height * 4 / 3;
      };
      PumpUntil(fits);
      EXPECT_TRUE(fits()) << RunCommand("xwininfo -id " + window_id_)
                          << RunCommand("xprop -id " + window_id_ + " _NET_FRAME_EXTENTS");
    }
  }
}

}  // namespace
}  // namespace host
