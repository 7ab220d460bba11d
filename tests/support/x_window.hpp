#pragma once
// Windows on an X display seen from outside, through the tools a user has (xdotool).

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>

namespace testing_support {

// What `command` printed on standard output.
inline std::string RunCommand(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  std::array<char, 65536> chunk;
  std::size_t n;
  while ((n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0) out.append(chunk.data(), n);
  pclose(pipe);
  return out;
}

// The id of the first window titled exactly `title`, waiting for it to appear; empty when
// the search fails.
inline std::string FindWindow(const std::string& title) {
  std::string id = RunCommand("xdotool search --sync --name '^" + title + "$' | head -n 1");
  while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
  return id;
}

struct WindowGeometry {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const WindowGeometry&) const = default;
};
inline void PrintTo(const WindowGeometry& g, std::ostream* out) {
  *out << g.width << "x" << g.height << " at " << g.x << "," << g.y;
}

// Where the window's inside is on the screen, as `xdotool getwindowgeometry` tells it.
inline std::optional<WindowGeometry> GetWindowGeometry(const std::string& window_id) {
  const std::string shell = RunCommand("xdotool getwindowgeometry --shell " + window_id);
  std::optional<int> x, y, width, height;
  for (std::size_t at = 0; at < shell.size();) {
    const std::size_t end = std::min(shell.find('\n', at), shell.size());
    const std::string line = shell.substr(at, end - at);
    int value = 0;
    if (std::sscanf(line.c_str(), "X=%d", &value) == 1) x = value;
    if (std::sscanf(line.c_str(), "Y=%d", &value) == 1) y = value;
    if (std::sscanf(line.c_str(), "WIDTH=%d", &value) == 1) width = value;
    if (std::sscanf(line.c_str(), "HEIGHT=%d", &value) == 1) height = value;
    at = end + 1;
  }
  if (!x || !y || !width || !height) return std::nullopt;
  return WindowGeometry{*x, *y, *width, *height};
}

}  // namespace testing_support
