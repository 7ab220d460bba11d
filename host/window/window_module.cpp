// Loads the window module the first time a window is wanted (see window.hpp and
// program_module.hpp).

#include <dlfcn.h>

#include <future>
#include <string>

#include "host/program_module.hpp"
#include "host/window/window.hpp"

namespace host {
namespace {

constexpr const char* kModuleName = "pcwindow.so";

struct LoadedModule {
  PrepareDisplayFunction prepare = nullptr;
  OpenWindowFunction open = nullptr;
  std::string error;  // why there is none
};

LoadedModule Load() {
  LoadedModule loaded;
  // Kept loaded for the rest of the process: windows made by it may live until exit.
  void* module = LoadProgramModule(kModuleName, "the window module", loaded.error);
  if (module == nullptr) return loaded;
  loaded.prepare = reinterpret_cast<PrepareDisplayFunction>(::dlsym(module, kPrepareDisplaySymbol));
  loaded.open = reinterpret_cast<OpenWindowFunction>(::dlsym(module, kOpenWindowSymbol));
  if (loaded.prepare == nullptr || loaded.open == nullptr) {
    loaded = {};
    loaded.error = std::string(kModuleName) + " is no window module";
  }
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
