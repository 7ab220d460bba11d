#pragma once
// A real window under test, opened and driven as the programs drive it, and found on the X
// display by its title so that tools can look at it from outside.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>

#include "host/window/window.hpp"
#include "tests/support/x_window.hpp"

namespace host {

class WindowFixture : public ::testing::Test {
 protected:
  // Replaces the window with one opened with `options` (under a title of the test's own;
  // F12 saves into the current folder).
  void OpenWindow(WindowOptions options) {
    window_.reset();
    static int serial = 0;
    options.title = "window-test-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
    options.save_screenshot = SaveScreenshotInCurrentFolder;
    std::string error;
    window_ = Window::Open(options, error);
    ASSERT_NE(window_, nullptr) << error;
    window_id_ = testing_support::FindWindow(options.title);
    ASSERT_FALSE(window_id_.empty());
  }

  void Show(const pc::Frame& frame) { window_->Present(frame, Window::Clock::now()); }

  // Handles window events until `done` holds; gives up after a while (long enough for a
  // loaded machine: an X server shared with a whole test run can take seconds to redraw).
  template <typename Done>
  bool PumpUntil(Done done) {
    const auto give_up = Window::Clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (Window::Clock::now() > give_up) return false;
      window_->PollHoldEnd(Window::Clock::now() + std::chrono::milliseconds(20));
    }
    return true;
  }

  std::string window_id_;
  std::unique_ptr<Window> window_;
};

}  // namespace host
