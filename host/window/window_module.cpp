// Loads the window module the first time a window is wanted (see window.hpp): beside the
// program in a build, in the program's library folder once installed. Only those two places
// are looked in, so nothing in the environment can choose the code that is loaded.

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <string>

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

struct LoadedModule {
  PrepareDisplayFunction prepare = nullptr;
  OpenWindowFunction open = nullptr;
  std::string error;  // why there is none
};

LoadedModule Load() {
  LoadedModule loaded;
  const std::filesystem::path folder = ProgramFolder();
  for (const std::filesystem::path& candidate :
       {folder / kModuleName, folder / WINDOW_MODULE_FROM_PROGRAMS / kModuleName}) {
    std::error_code ignored;
    if (!std::filesystem::exists(candidate, ignored)) continue;
    // Kept loaded for the rest of the process: windows made by it may live until exit.
    void* module = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      loaded.error = std::string("cannot load the window module: ") + ::dlerror();
      return loaded;
    }
    loaded.prepare =
        reinterpret_cast<PrepareDisplayFunction>(::dlsym(module, kPrepareDisplaySymbol));
    loaded.open = reinterpret_cast<OpenWindowFunction>(::dlsym(module, kOpenWindowSymbol));
    if (loaded.prepare == nullptr || loaded.open == nullptr) {
      loaded = {};
      loaded.error = candidate.string() + " is no window module";
    }
    return loaded;
  }
  loaded.error = std::string("the window module ") + kModuleName + " is not installed beside " +
                 folder.string();
  return loaded;
}

// Loaded once, by whichever thread asks first.
const LoadedModule& Module() {
  static const LoadedModule module = Load();
  return module;
}

// The preparation under way or done: its error, empty when the display is ready.
std::future<std::string>& Preparation() {
  static std::future<std::string> preparation;
  return preparation;
}

}  // namespace

void Window::PrepareInBackground() {
  std::future<std::string>& preparation = Preparation();
  if (preparation.valid()) return;
  preparation = std::async(std::launch::async, [] {
    const LoadedModule& module = Module();
    if (module.prepare == nullptr) return module.error;
    std::string error;
    return module.prepare(error) ? std::string() : error;
  });
}

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
  if (std::future<std::string>& preparation = Preparation(); preparation.valid()) {
    error = preparation.get();
    if (!error.empty()) return nullptr;
  }
  const LoadedModule& module = Module();
  if (module.open == nullptr) {
    error = module.error;
    return nullptr;
  }
  return std::unique_ptr<Window>(module.open(options, error));
}

}  // namespace host
