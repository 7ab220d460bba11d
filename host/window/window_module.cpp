// Loads the window module the first time a window is wanted (see window.hpp): beside the
// program in a build, in the program's library folder once installed. Only those two places
// are looked in, so nothing in the environment can choose the code that is loaded.

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <filesystem>

#include "host/window/window.hpp"

namespace host {
namespace {

constexpr const char* kModuleName = "pcwindow.so";

std::filesystem::path ProgramFolder() {
  char path[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  path[length] = '\0';
  return std::filesystem::path(path).parent_path();
}

OpenWindowFunction LoadModule(std::string& error) {
  static OpenWindowFunction open = nullptr;
  static std::string load_error;
  static bool tried = false;
  if (!tried) {
    tried = true;
    const std::filesystem::path folder = ProgramFolder();
    for (const std::filesystem::path& candidate :
         {folder / kModuleName, folder / ".." / "lib" / WINDOW_MODULE_FOLDER / kModuleName}) {
      std::error_code ignored;
      if (!std::filesystem::exists(candidate, ignored)) continue;
      // Kept loaded for the rest of the process: windows made by it may live until exit.
      void* module = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (module == nullptr) {
        load_error = std::string("cannot load the window module: ") + ::dlerror();
        break;
      }
      open = reinterpret_cast<OpenWindowFunction>(::dlsym(module, kOpenWindowSymbol));
      if (open == nullptr) load_error = candidate.string() + " is no window module";
      break;
    }
    if (open == nullptr && load_error.empty())
      load_error = std::string("the window module ") + kModuleName + " is not installed beside " +
                   folder.string();
  }
  if (open == nullptr) error = load_error;
  return open;
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
  const OpenWindowFunction open = LoadModule(error);
  if (open == nullptr) return nullptr;
  return std::unique_ptr<Window>(open(options, error));
}

}  // namespace host
