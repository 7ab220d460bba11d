// The intro in a real window on an X display (the test command runs these under Xvfb):
// it opens, shows the picture, ends on Esc, holds its end screen until a key.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string Capture(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

bool HaveTool(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

class IntroWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (run under xvfb-run)";
    for (const char* tool : {"xdotool", "xwd", "xwdtopnm"})
      if (!HaveTool(tool)) GTEST_SKIP() << tool << " missing";
    folder_ = fs::temp_directory_path() / ("intro-window-" + std::to_string(getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    fs::remove_all(folder_);
  }

  // Starts the intro in `folder_` (F12 screenshots land there) and waits for its window.
  std::string Start(std::vector<std::string> args) {
    const std::string program = std::string(TEST_BINARY_DIR) + "/bin/intro";
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, folder_.c_str());
    const int failed = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return "";
    std::string id =
        Capture("timeout 10 xdotool search --sync --name 'built-in intro' | head -n 1");
    while (!id.empty() && (id.back() == '\n')) id.pop_back();
    if (!id.empty()) Capture("xdotool windowfocus --sync " + id + " 2>/dev/null");
    return id;
  }

  void Key(const std::string& key) { Capture("xdotool key " + key); }

  // The exit code once the program has ended, or -1 if it still runs after `limit`.
  int WaitForExit(std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(20ms);
    }
    return -1;
  }

  // Share of the screen's pixels that are not black.
  double LitShare() {
    const std::string ppm =
        Capture("xwd -root -silent | xwdtopnm 2>/dev/null | pnmdepth 255 2>/dev/null");
    // P6 header: magic, width, height, maxval, then RGB bytes.
    int width = 0, height = 0, maxval = 0, consumed = 0;
    if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &width, &height, &maxval, &consumed) != 3)
      return -1;
    const std::size_t start = static_cast<std::size_t>(consumed) + 1;
    std::size_t lit = 0, total = static_cast<std::size_t>(width) * height;
    for (std::size_t i = 0; i < total && start + 3 * i + 2 < ppm.size(); ++i)
      if (ppm[start + 3 * i] || ppm[start + 3 * i + 1] || ppm[start + 3 * i + 2]) ++lit;
    return total ? static_cast<double>(lit) / static_cast<double>(total) : -1;
  }

  fs::path folder_;
  pid_t pid_ = -1;
};

TEST_F(IntroWindow, ShowsThePictureEndsOnEscAndHoldsTheEndScreenUntilAKey) {
  ASSERT_FALSE(Start({}).empty()) << "no window appeared";
  // The window is 960x720 on a 1280x1024 screen: once the fades are through, the picture
  // fills much of it. A loaded machine may take a while to get there.
  double lit = 0;
  for (int tries = 0; tries < 50 && lit <= 0.3; ++tries) {
    std::this_thread::sleep_for(100ms);
    lit = LitShare();
  }
  EXPECT_GT(lit, 0.3);

  Key("F12");
  bool screenshot = false;
  for (int tries = 0; tries < 50 && !screenshot; ++tries) {
    std::this_thread::sleep_for(100ms);
    for (const auto& entry : fs::directory_iterator(folder_))
      screenshot |= entry.path().filename().string().starts_with("screenshot-");
  }
  EXPECT_TRUE(screenshot) << "F12 saves a screenshot in the current folder";
  EXPECT_EQ(WaitForExit(200ms), -1) << "F12 is the window's: the intro goes on";

  Key("Escape");
  EXPECT_EQ(WaitForExit(1500ms), -1) << "the end screen is held";
  Key("space");
  EXPECT_EQ(WaitForExit(3s), 0);
}

TEST_F(IntroWindow, NoHoldClosesWhenTheIntroEnds) {
  ASSERT_FALSE(Start({"--no-hold"}).empty()) << "no window appeared";
  std::this_thread::sleep_for(300ms);
  Key("Escape");
  EXPECT_EQ(WaitForExit(3s), 0);
}

}  // namespace
