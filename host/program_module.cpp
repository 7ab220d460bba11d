/*
 * Finds a shared object in one of two folders, loads it, and accepts it only when the interface
 * string it exports equals the MODULE_INTERFACE compiled in here. FindModuleTable builds on
 * LoadProgramModule and then looks up one symbol. An accepted module is not closed again, so
 * pointers into it stay valid.
 */
#include "host/program_module.hpp"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

namespace host {
namespace {

// The folder of the program or shared object this code was linked into.
std::filesystem::path ProgramFolder() {
  Dl_info info{};
  // Asking for the object that holds this function's address finds an embedding shared object,
  // where /proc/self/exe would name the interpreter. A name without a slash would be resolved
  // against the current directory, so it is passed over.
  if (::dladdr(reinterpret_cast<void*>(&LoadProgramModule), &info) != 0 &&
      info.dli_fname != nullptr && std::strchr(info.dli_fname, '/') != nullptr) {
    std::error_code ignored;
    const auto path = std::filesystem::canonical(info.dli_fname, ignored);
    if (!path.empty()) return path.parent_path();
  }
  char path[PATH_MAX];
  // readlink adds no terminator; one byte is held back for it.
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  path[length] = '\0';
  return std::filesystem::path(path).parent_path();
}

}  // namespace

void* LoadProgramModule(const char* file_name, const char* what, std::string& error) {
  const std::filesystem::path folder = ProgramFolder();
  for (const std::filesystem::path& candidate :
       {folder / file_name, folder / MODULES_FROM_PROGRAMS / file_name}) {
    std::error_code ignored;
    // Only an absent candidate leads to the next folder. One that exists but fails to load or
    // match ends the search with its own error.
    if (!std::filesystem::exists(candidate, ignored)) continue;
    // RTLD_NOW makes an unresolved function fail here, not in the middle of a run.
    void* module = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      error = std::string("cannot load ") + what + ": " + ::dlerror();
      return nullptr;
    }
    const auto* interface = static_cast<const char*>(::dlsym(module, kModuleInterfaceSymbol));
    if (interface == nullptr || std::strcmp(interface, MODULE_INTERFACE) != 0) {
      ::dlclose(module);
      error = candidate.string() + " was built for other programs than these; install the " +
              "programs and their modules together";
      return nullptr;
    }
    return module;
  }
  error = std::string(what) + " " + file_name + " is not installed beside " + folder.string();
  return nullptr;
}

const void* FindModuleTable(const char* file_name, std::string_view kind, const char* symbol,
                            std::string& error) {
  const std::string what = "the " + std::string(kind) + " module";
  void* module = LoadProgramModule(file_name, what.c_str(), error);
  if (module == nullptr) return nullptr;
  const void* table = ::dlsym(module, symbol);
  if (table == nullptr) error = std::string(file_name) + " is no " + std::string(kind) + " module";
  return table;
}

}  // namespace host
