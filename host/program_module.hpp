#pragma once
// The programs' optional parts (the window, the video encoders) live in modules of their own,
// loaded only when a run needs them, so that a run without them never loads the libraries
// they bring. A module is looked for beside the file this code is linked into (the program,
// or the Python module that embeds the host) and in the programs' library folder relative to
// it once installed; only there, so nothing in the environment can choose the code that is
// loaded.

#include <string>
#include <string_view>

namespace host {

// The loaded module `file_name` ("pcwindow.so"), kept for the rest of the process; null with
// a one-line `error` when it is not installed, cannot be loaded or was built from another
// version of the interface between it and the programs. `what` names it in the error ("the
// window module").
void* LoadProgramModule(const char* file_name, const char* what, std::string& error);

// The table of functions `symbol` that the module `file_name` exports; null with a one-line
// `error` when the module cannot be loaded or has no such table. `kind` names the module in
// messages ("PNG": "the PNG module").
const void* FindModuleTable(const char* file_name, std::string_view kind, const char* symbol,
                            std::string& error);

// The same, loaded by the first caller (of any thread) and kept for the rest of the process:
// for a module that exports one table of type `Table`.
template <typename Table>
const Table* LoadModuleTable(const char* file_name, std::string_view kind, const char* symbol,
                             std::string& error) {
  struct Loaded {
    const void* table = nullptr;
    std::string error;  // why there is none
  };
  static const Loaded loaded = [&] {
    Loaded found;
    found.table = FindModuleTable(file_name, kind, symbol, found.error);
    return found;
  }();
  if (loaded.table == nullptr) error = loaded.error;
  return static_cast<const Table*>(loaded.table);
}

// What every module exports, so that the programs see which interface it was built for.
inline constexpr const char* kModuleInterfaceSymbol = "pc_module_interface";
#define PC_MODULE_EXPORTS_ITS_INTERFACE                                                \
  extern "C" __attribute__((visibility("default"))) const char pc_module_interface[] = \
      MODULE_INTERFACE;

}  // namespace host
